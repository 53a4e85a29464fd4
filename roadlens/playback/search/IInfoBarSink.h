#pragma once
#include "roadlens/store/QV_FrameIdx.h"

// The search panel's information bar: takes a copy of the record and redraws at once.
class IInfoBarSink {
public:
    virtual ~IInfoBarSink() = default;
    virtual void ShowFrameInfo(const QV_FrameIdx& record) = 0;
};
