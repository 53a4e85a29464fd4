/*
 * Groups a recording's GPS entries by second and hands each second's evenly spread picks, with the
 * event bits of its records combined, to a visitor.
 */
#include "GpsSecondSamples.h"

#include "RecordingLayout.h"

void ForEachGpsSecond(const std::vector<QV_FrameIdx>& entries, const GpsSecondVisitor& visit)
{
    std::vector<int> collected;
    collected.reserve(kMaxGpsPerSecond);
    quint16 events = 0;
    quint32 second = 0;
    auto flush = [&] {
        const size_t count = collected.size();
        GpsSecondPicks picks{};
        for (size_t k = 0; k < picks.size(); ++k)
            picks[k] = collected[k * count / picks.size()];
        // The visitor may change the picked entries; the next second is counted from its own.
        const quint16 secondEvents = events;
        collected.clear();
        events = 0;
        visit(picks, secondEvents);
    };
    const int n = int(entries.size());
    for (int i = 0; i < n; ++i) {
        const QV_FrameHeader& h = entries[size_t(i)].header;
        if (h.type != FRAME_GPS)
            continue;
        if (!collected.empty() && h.seconds != second)
            flush();
        if (collected.empty())
            second = h.seconds;
        // Records past the twentieth of a second count neither for picks nor for events.
        if (collected.size() < size_t(kMaxGpsPerSecond)) {
            collected.push_back(i);
            events |= h.eventFlags | h.eventFlags2;
        }
    }
    if (!collected.empty())
        flush();
}
