#pragma once
// Feeds the views from every playback load: the map view gets the route (a point every
// hundred records that carry a position, and the last), the G-sensor graph its samples (five
// a second from the GPS records of a GPS-aligned recording, else every picture whose sensor
// values changed), the search panel the recording's time range, and the external records' sink
// whether the recording holds any. Headless: the views are
// reached through their sink interfaces, asked for at each load since windows come and go.
// Runs on the loading thread.

#include "roadlens/store/ILoadedIndexSink.h"

#include <functional>

class IExternalRecordsSink;
class IRouteSink;
class ISensorSink;
class ITimeRangeSink;

class CViewFeed : public ILoadedIndexSink {
public:
    // The views of the moment; any may be null.
    struct Views {
        IRouteSink* route = nullptr;
        ISensorSink* sensor = nullptr;
        ITimeRangeSink* range = nullptr;
        IExternalRecordsSink* external = nullptr;
    };
    using ViewSource = std::function<Views()>;

    explicit CViewFeed(ViewSource views);

    void OnPlaybackLoaded(const CInfoFrameIdx& index) override;

private:
    ViewSource m_views;
};
