// What a playback load changes in its entries before anyone reads them (the overlay and later
// readers rely on these), and the hand-off of the loaded index to the views' feed.
#include "CInfoFrameIdx.h"

#include "GpsSecondSamples.h"
#include "IFrameIndexHost.h"
#include "ILoadedIndexSink.h"
#include "RecordingLayout.h"

void CInfoFrameIdx::ApplyLoadChanges(std::vector<QV_FrameIdx>& entries) const
{
    // A GPS record carries the events of the pictures since the previous GPS record.
    std::array<quint16, CHANNEL_SLOTS> channelEvents{};
    for (QV_FrameIdx& e : entries) {
        QV_FrameHeader& h = e.header;
        if (h.IsVideo()) {
            if (h.channel < channelEvents.size())
                channelEvents[h.channel] = h.eventFlags;
        } else if (h.type == FRAME_GPS) {
            quint16 all = 0;
            for (quint16 w : channelEvents)
                all |= w;
            h.eventFlags = all;
            channelEvents = {};
        }
    }
    if (!m_gpsAligned)
        return; // the pictures carry their own sensor values and events
    // The GPS records carry the sensor values: every other record takes those of the GPS
    // record before it. The records that stand for a second on the sensor graph carry the
    // events of that second.
    qint16 gx = 0, gy = 0, gz = 0;
    for (QV_FrameIdx& e : entries) {
        QV_FrameHeader& h = e.header;
        if (h.type != FRAME_GPS) {
            h.accelX = gx;
            h.accelY = gy;
            h.accelZ = gz;
            continue;
        }
        gx = h.accelX;
        gy = h.accelY;
        gz = h.accelZ;
    }
    ForEachGpsSecond(entries, [&](const GpsSecondPicks& picks, quint16 events) {
        for (int i : picks)
            entries[size_t(i)].header.eventFlags = events;
    });
}

void CInfoFrameIdx::HandOffToViews()
{
    IFrameIndexHost* host = Host();
    if (!host)
        return;
    host->ClearExternalRecord();
    if (ILoadedIndexSink* sink = host->LoadedIndexSink())
        sink->OnPlaybackLoaded(*this);
}
