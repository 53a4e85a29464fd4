#include "CardTitles.h"

#include "CardSettings.h"
#include "CardVersion.h"
#include "platform/CHeldProfile.h"

namespace {

// The first n UTF-16 units, never half of a surrogate pair.
QString Cut(const QString& text, int n)
{
    QString cut = text.left(n);
    if (!cut.isEmpty() && cut.back().isHighSurrogate() && text.size() > n)
        cut.chop(1);
    return cut;
}

CardTitles TitlesOf(const CardSettings& s)
{
    CardTitles t;
    t.camera = s.cameraTitle;
    for (int i = 0; i < 4; ++i)
        t.alarmIn[size_t(i)] = Cut(s.alarmInTitles[size_t(i)], 6);
    if (s.powerType == 1)
        t.alarmIn[0] = Cut(s.alarmIn10Title, 6);
    t.alarmOut = s.alarmOutTitles;
    for (int i = 0; i < 4; ++i)
        t.signal[size_t(i)] = Cut(s.signalTitles[size_t(i)], 7);
    t.eventPreRecordSeconds = s.eventPreSeconds;
    return t;
}

} // namespace

CardTitles ReadCardTitles(const QString& root, QString* notRead)
{
    const QString path = CardSettingsPath(root);
    if (!CardFileRead(path, root, notRead))
        return TitlesOf(CardSettings{});
    // Read once and held: each key's read would otherwise open the file on the card again.
    const platform::CHeldProfile held = platform::CHeldProfile::Read(path);
    const platform::CHeldProfile::Scope scope(held);
    return TitlesOf(ReadCardSettings(root));
}
