#pragma once
// Where a playback load hands the G-sensor and speed samples (the G-sensor graph). Called on
// the loading thread; an implementation that owns a window queues the samples to its thread.

struct QV_FrameIdx;

class ISensorSink {
public:
    virtual ~ISensorSink() = default;

    virtual void ClearSamples() = 0;
    // One sample made from the entry's header (local time, position, acceleration, flags).
    virtual void AddSample(const QV_FrameIdx& entry) = 0;
    // All samples are in: smooth the pulse-speed series.
    virtual void SmoothPulseSpeed() = 0;
};
