/*
 * Parses and applies the two kinds of clock change in a run. Clock steps ("second:delta") shift
 * the recorder's clock from a given second on. Record gaps ("second:length") are seconds with no
 * records. ClockOffsetMs adds up every step already reached, so the order of the list does not
 * matter. ValidateClockChanges returns an empty string when all entries fit the run, or else the
 * first message.
 */
#include "ClockChanges.h"

#include <QStringList>

namespace cardgen {

namespace {

bool ParsePair(const QString& text, int& first, int& second)
{
    // Only exactly one colon is accepted. For example, "12:-5" parses to 12 and −5.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool okFirst = false, okSecond = false;
    // Both outputs are written even when the text is not a number (toInt then gives 0), so the
    // return value decides.
    first = parts[0].trimmed().toInt(&okFirst);
    second = parts[1].trimmed().toInt(&okSecond);
    return okFirst && okSecond;
}

} // namespace

bool ParseClockStep(const QString& text, ClockStep& out)
{
    return ParsePair(text, out.second, out.delta);
}

bool ParseRecordGap(const QString& text, RecordGap& out)
{
    return ParsePair(text, out.second, out.length);
}

qint64 ClockOffsetMs(const std::vector<ClockStep>& steps, qint64 runMs)
{
    qint64 offset = 0;
    for (const ClockStep& s : steps)
        if (runMs >= qint64(s.second) * 1000)
            offset += qint64(s.delta) * 1000;
    return offset;
}

bool InRecordGap(const std::vector<RecordGap>& gaps, qint64 runMs)
{
    for (const RecordGap& g : gaps)
        if (runMs >= qint64(g.second) * 1000 && runMs < qint64(g.second + g.length) * 1000)
            return true;
    return false;
}

QString ValidateClockChanges(const std::vector<ClockStep>& steps, const std::vector<RecordGap>& gaps,
                             int durationSeconds)
{
    for (const ClockStep& s : steps)
        if (s.second < 1 || s.second >= durationSeconds || s.delta == 0 || s.delta < -86400 || s.delta > 86400)
            return QStringLiteral("A clock step lies inside the run (from its second second on) and moves the "
                                  "clock by 1 second to a day either way");
    for (const RecordGap& g : gaps)
        if (g.second < 1 || g.length < 1 || g.second + g.length >= durationSeconds)
            return QStringLiteral("A gap of at least a second lies inside the run, with records before and after it");
    return QString();
}

} // namespace cardgen
