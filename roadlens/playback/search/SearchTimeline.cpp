/*
 * Converts between the file slider's whole-second positions and times, and builds the strip texts.
 */
#include "SearchTimeline.h"

#include "roadlens/app/DateTimeText.h"
#include "common/core/TimeBase.h"

SYSTEMTIME SliderSeekTime(qint64 rangeStartMs, int position, int maximum)
{
    SYSTEMTIME t = MsToSystemTime(rangeStartMs + qint64(position) * 1000);
    // Any milliseconds in the range start are overwritten. Example: position 5 of 60 gives start +
    // 5 s at .999, and position 60 gives start + 60 s at .000.
    t.wMilliseconds = position == maximum ? 0 : 999;
    return t;
}

// Division truncates toward zero, so a time up to 999 ms before the start still maps to position
// 0.
int SliderPositionFor(qint64 positionMs, qint64 rangeStartMs) { return int((positionMs - rangeStartMs) / 1000); }

namespace {

QString Clock(const SYSTEMTIME& t) { return FormatTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10, false); }

QString Distance(qint64 seconds)
{
    // Zero-padded to two digits, with minutes left unbounded. For example, 125 s gives " (02:05)"
    // and 3725 s gives " (62:05)".
    return QString::asprintf(" (%.2lld:%.2lld)", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

} // namespace

SearchStripTexts FormatSearchStrip(const SYSTEMTIME& start, const SYSTEMTIME& current, const SYSTEMTIME& end,
                                   qint64 offsetSeconds, qint64 lengthSeconds)
{
    return {Clock(start) + QStringLiteral(" (00:00)"), Clock(current) + Distance(offsetSeconds),
            Clock(end) + Distance(lengthSeconds)};
}
