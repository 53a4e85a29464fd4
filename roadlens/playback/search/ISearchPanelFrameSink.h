#pragma once
#include "roadlens/store/QV_FrameIdx.h"

// The search panel as the local search manager sees it: its time slider follows the frame
// being shown (every frame, on the interface thread).
class ISearchPanelFrameSink {
public:
    virtual ~ISearchPanelFrameSink() = default;
    virtual void SetCurrentFrame(const QV_FrameIdx& record) = 0;
};
