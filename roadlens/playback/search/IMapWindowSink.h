#pragma once
#include "roadlens/store/QV_FrameIdx.h"

// The map window, as the local search manager hands frames on (at most every second): takes a
// copy of the record and redraws later (posted).
class IMapWindowSink {
public:
    virtual ~IMapWindowSink() = default;
    virtual void UpdateRecord(const QV_FrameIdx& record) = 0;
};
