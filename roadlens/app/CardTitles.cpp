/*
 * Reads the display titles of a card's camera, alarm inputs, alarm outputs and turn signals from
 * config/setting.ini under the card's root, with a default for each missing key, together with the
 * event pre-record seconds. StoreCardTitles then copies the titles into the settings.
 */
#include "CardTitles.h"

#include "CInfoSetting.h"
#include "common/UnicodeEscape.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"

namespace {

const QString kDevice = QStringLiteral("DEVICE");
const QString kEvent = QStringLiteral("EVENT");

// The first n UTF-16 units, never half of a surrogate pair.
QString Cut(const QString& text, int n)
{
    QString cut = text.left(n);
    // A trailing high surrogate is dropped only when the text went on, since only then was its low
    // half cut off: for n = 6 with a pair at units 5 and 6, 5 units are kept.
    if (!cut.isEmpty() && cut.back().isHighSurrogate() && text.size() > n)
        cut.chop(1);
    return cut;
}

class ConfigFile {
public:
    explicit ConfigFile(QString path) : m_path(std::move(path)) {}

    QString Title(const QString& section, const QString& key, const QString& def) const
    {
        // Titles pass through DecodeUnicodeEscapes; Int returns numbers as stored.
        return DecodeUnicodeEscapes(platform::GetPrivateProfileString(section, key, def, m_path));
    }
    int Int(const QString& section, const QString& key, int def) const
    {
        return platform::GetPrivateProfileInt(section, key, def, m_path);
    }

private:
    QString m_path;
};

} // namespace

CardTitles ReadCardTitles(const QString& root)
{
    const ConfigFile config(platform::JoinPath(platform::JoinPath(root, QStringLiteral("config")),
                                               QStringLiteral("setting.ini")));
    CardTitles t;
    t.camera = config.Title(kDevice, QStringLiteral("CH%1_TITLE").arg(0), QStringLiteral("CAM%1").arg(1));
    // Alarm inputs are cut to 6 units and signals to 7; outputs and the camera title keep their
    // full length.
    for (int i = 0; i < 4; ++i)
        t.alarmIn[i] = Cut(config.Title(kEvent, QStringLiteral("ALARMIN%1_TITLE").arg(i), QStringLiteral("Alarm%1").arg(i + 1)), 6);
    if (config.Int(kDevice, QStringLiteral("POWERTYPE"), 0) == 1)
        t.alarmIn[0] = Cut(config.Title(kEvent, QStringLiteral("ALARMIN10_TITLE"), QStringLiteral("Alarm1")), 6);
    for (int i = 0; i < 2; ++i)
        t.alarmOut[i] = config.Title(kEvent, QStringLiteral("ALARMOUT%1_TITLE").arg(i), QStringLiteral("AlarmOut%1").arg(i + 1));
    const char* const signalDefaults[4] = {"Left", "Right", "Brake", "Reverse"};
    for (int i = 0; i < 4; ++i)
        t.signal[i] = Cut(config.Title(kEvent, QStringLiteral("SIGNAL%1_TITLE").arg(i), QString::fromLatin1(signalDefaults[i])), 7);
    t.eventPreRecordSeconds = config.Int(QStringLiteral("RECORD"), QStringLiteral("EVTREC_PRE"), 20);
    return t;
}

void StoreCardTitles(const CardTitles& titles, CInfoSetting& settings)
{
    // Only the first camera title is set here, and eventPreRecordSeconds is not stored.
    settings.cameraTitles[0] = titles.camera;
    for (int i = 0; i < 4; ++i)
        settings.alarmInTitles[i] = titles.alarmIn[i];
    for (int i = 0; i < 2; ++i)
        settings.alarmOutTitles[i] = titles.alarmOut[i];
    for (int i = 0; i < 4; ++i)
        settings.signalTitles[i] = titles.signal[i];
}
