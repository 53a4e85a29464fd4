#pragma once
// Where a playback load hands the loaded index once its entries are final: the feed of the
// views (route, sensor samples, time range) implements it. Called on the loading thread,
// after the load's own changes to the entries and before the load returns.

class CInfoFrameIdx;

class ILoadedIndexSink {
public:
    virtual ~ILoadedIndexSink() = default;

    virtual void OnPlaybackLoaded(const CInfoFrameIdx& index) = 0;
};
