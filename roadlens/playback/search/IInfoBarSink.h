#pragma once
#include "roadlens/store/QV_FrameIdx.h"

#include <QString>

// The search panel's information bar: takes a copy of the record and redraws at once.
class IInfoBarSink {
public:
    virtual ~IInfoBarSink() = default;
    virtual void ShowFrameInfo(const QV_FrameIdx& record) = 0;
    // A line about the recording itself (such as that it is cut short); empty clears it.
    virtual void ShowNotice(const QString& text) = 0;
};
