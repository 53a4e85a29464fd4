/*
 * Finds where an onset bit of the event word turns on between consecutive video frames, writes
 * each onset as a list line, reads a line's time back, and gives the seek point for a picked
 * event. FormatEventLine and ParseEventLineTime must place the fields alike for each DATEFORMAT.
 */
#include "EventOnsets.h"

#include "common/core/TimeBase.h"
#include "roadlens/store/RecordingLayout.h"

#include <QRegularExpression>
#include <algorithm>

std::vector<EventOnset> FindEventOnsets(const std::vector<QV_FrameIdx>& entries)
{
    std::vector<EventOnset> onsets;
    const auto isVideo = [](const QV_FrameIdx& e) { return e.header.type == FRAME_VIDEO; };
    auto i = std::find_if(entries.begin(), entries.end(), isVideo);
    while (i != entries.end()) {
        const auto j = std::find_if(i + 1, entries.end(), isVideo);
        if (j == entries.end())
            break;
        const quint16 before = i->header.eventFlags & kEventOnsetBits;
        const quint16 after = j->header.eventFlags & kEventOnsetBits;
        // Only bits newly set count: a word of 0x8 before and 0x18 after gives 0x10, so an onset
        // is added. A bit that stays set or clears gives none.
        if (after & ~before)
            onsets.push_back({j->header.UtcMs(), j->header.eventFlags});
        i = j;
    }
    return onsets;
}

QString FormatEventLine(qint64 ms, const QString& kind, int dateFormat)
{
    const SYSTEMTIME t = MsToSystemTime(ms);
    int a = t.wYear, b = t.wMonth, c = t.wDay;
    const char* format = "%d.%.2d.%.2d %.2d:%.2d:%.2d.%.3d   [%s]";
    if (dateFormat == 1 || dateFormat == 2) {
        format = "%.2d.%.2d.%d %.2d:%.2d:%.2d.%.3d   [%s]";
        a = dateFormat == 1 ? t.wMonth : t.wDay;
        b = dateFormat == 1 ? t.wDay : t.wMonth;
        c = t.wYear;
    }
    return QString::asprintf(format, a, b, c, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds,
                             kind.toUtf8().constData());
}

std::optional<qint64> ParseEventLineTime(const QString& line, int dateFormat)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d+)\\.(\\d+)\\.(\\d+) (\\d+):(\\d+):(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = pattern.match(line);
    // Text that does not start with the date and time gives no time. Trailing text such as the
    // kind is ignored.
    if (!m.hasMatch())
        return std::nullopt;
    const int f1 = m.captured(1).toInt(), f2 = m.captured(2).toInt(), f3 = m.captured(3).toInt();
    SYSTEMTIME t{};
    // Reverses FormatEventLine's field placement: the year is the third number under 1 or 2, else
    // the first.
    t.wYear = quint16(dateFormat == 1 || dateFormat == 2 ? f3 : f1);
    t.wMonth = quint16(dateFormat == 1 ? f1 : dateFormat == 2 ? f2 : f2);
    t.wDay = quint16(dateFormat == 1 ? f2 : dateFormat == 2 ? f1 : f3);
    t.wHour = quint16(m.captured(4).toInt());
    t.wMinute = quint16(m.captured(5).toInt());
    t.wSecond = quint16(m.captured(6).toInt());
    t.wMilliseconds = quint16(m.captured(7).toInt());
    return SystemTimeToMs(t);
}

qint64 EventSeekTime(qint64 eventMs, qint64 preSeconds, qint64 recordingStartMs)
{
    // Example: an event at 10000 ms with 5 s of pre-event time seeks to 5000. If the recording
    // starts at 7000, it seeks to 7000 instead.
    return std::max(eventMs - preSeconds * 1000, recordingStartMs);
}
