#pragma once
// The sound output the playback clock starts at x1 forward and pauses or stops otherwise.
// CWaveOutSound plays through the recording's G.711 output; tests plug in fakes.
#include <cstdint>

class IAudioFrameSource;

class IPlaybackSound {
public:
    virtual ~IPlaybackSound() = default;
    // Starts the output (8000 Hz mono, 1600-byte buffers) pulling the sound of `channel` from
    // `source`; false when the device is unavailable.
    virtual bool Start(IAudioFrameSource* source, int channel) = 0;
    virtual void Restart() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsStopped() const = 0;
    // The recording time (ms) of the sound heard at this moment, the device's own delay
    // included; false when the output cannot say. The clock follows it at x1 forward.
    virtual bool HeardTime(std::int64_t& ms) const { return false; }
};
