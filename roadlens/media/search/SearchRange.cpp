#include "SearchRange.h"

#include "common/core/TimeBase.h"
#include "roadlens/store/CInfoFrameIdx.h"

#include <algorithm>

namespace {

// When recording i starts, in seconds, as its line in the recording lists shows it (the
// recorder's clock from its name, or with DISPLAYTIME 1 the computer's time of its header's
// start); 0 when it holds no time. A line read ahead serves without a read.
qint64 ShownStart(const SearchRangeList& list, int i, int displayTime)
{
    double number = 0;
    SYSTEMTIME t{};
    const RecordingListEntries* read = list.read;
    if (read && read->displayTime == displayTime && read->entries.size() == size_t(list.paths.size()))
        t = read->entries[size_t(i)].time;
    else
        ReadRecordingListEntry(list.paths[i], ListTextOptions{displayTime, 0}, &number, &t);
    return IsValidNameTime(t) ? SystemTimeToTime(t).value_or(0) : 0;
}

qint64 DayEnd(qint64 seconds)
{
    SYSTEMTIME t = MsToSystemTime(seconds * 1000);
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 59;
    return SystemTimeToMs(t).value_or(seconds * 1000);
}

} // namespace

SearchRange FindSearchRange(const std::vector<SearchRangeList>& lists, const FrameIndexOptions& options,
                            const std::atomic<bool>* cancel)
{
    SearchRange range;
    for (const SearchRangeList& list : lists) {
        if (list.paths.isEmpty())
            continue;
        const qint64 start = ShownStart(list, 0, options.displayTime);
        if (start > 0 && (range.fromSeconds == 0 || start < range.fromSeconds))
            range.fromSeconds = start;
    }
    if (range.fromSeconds <= 0)
        return {};
    // Each list's latest recording with pictures ends at its last picture, in that time too; the
    // range ends at the later of the lists' ends, as an event recording may start after the
    // normal recording that holds its moments and end before it. When its pictures cannot be
    // read (a password not yet given), its day's end stands for it. The last few recordings of
    // each list are tried, the latest first: a file a power loss left at a list's end need not
    // be a recording.
    constexpr int kLastTried = 4;
    qint64 latestStart = 0;
    qint64 end = 0;
    for (const SearchRangeList& list : lists) {
        const QStringList& paths = list.paths;
        for (int i = int(paths.size()) - 1; i >= 0 && i >= int(paths.size()) - kLastTried; --i) {
            if (cancel && cancel->load())
                return range;
            const qint64 start = ShownStart(list, i, options.displayTime);
            if (start <= 0)
                continue;
            latestStart = std::max(latestStart, start);
            CInfoFrameIdx index;
            if (index.LoadIndex(paths[i], 0, 1, options) == 1) {
                // Its latest picture, wherever a step back of the recorder's clock put it.
                qint64 last = index.EndTime();
                for (const QV_FrameIdxLite& e : index.LiteEntries())
                    last = std::max(last, qint64(quint32(e.localSeconds)) * 1000 + e.milliseconds);
                end = std::max(end, std::max(start, last / 1000) * 1000);
                break;
            }
            if (index.FailureReason() == CInfoFrameIdx::LoadFailure::Refused) {
                end = std::max(end, DayEnd(start));
                break;
            }
        }
    }
    if (latestStart <= 0)
        return range;
    range.toMs = end > 0 ? end : DayEnd(latestStart);
    return range;
}
