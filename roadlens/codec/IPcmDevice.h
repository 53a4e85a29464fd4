#pragma once
// One direction (playback or capture) of a PCM sound device, as the player and the
// microphone capture use it: interleaved signed 16-bit samples, moved in periods.

#include <cstdint>

class IPcmDevice {
public:
    virtual ~IPcmDevice() = default;

    // Opens the device for `periods` periods of `periodFrames` frames each.
    // False when there is no usable device.
    virtual bool Open(int sampleRate, int channels, int periodFrames, int periods) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    // Frames that can be written (playback: room left in the periods) or read (capture) now.
    // Negative when the device failed.
    virtual long Available() = 0;
    // Queues `frames` frames; false when the device did not take them all.
    virtual bool Write(const std::int16_t* samples, long frames) = 0;
    // Frames read into `samples` (0 when none are ready), negative when the device failed.
    virtual long Read(std::int16_t* samples, long frames) = 0;

    // Blocks until a period can be written or read, Wake is called, or the time-out passes.
    // 1: ready or woken; 0: time-out; -1: the device failed.
    virtual int Wait(int timeoutMs) = 0;
    // Ends the current (or the next) Wait at once; callable from any thread.
    virtual void Wake() = 0;

    // Playback: holds (true) or resumes (false) the queued sound. False when the device
    // cannot hold it; the caller then drops what is queued.
    virtual bool Pause(bool pause) = 0;
    // Discards what is queued.
    virtual void Drop() = 0;

    // Playback: frames written but not yet heard (what the device and any sound server still
    // hold); capture: frames captured but not yet read. Negative when the device cannot say.
    virtual long Delay() { return -1; }
};
