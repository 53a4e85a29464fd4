#pragma once
// Plays the recording's G.711 sound: a refill thread keeps three buffers of PCM queued on
// the sound device, pulling each next audio record from the source.

#include "CG711Codec.h"
#include "roadlens/store/IAudioFrameSource.h"
#include "IPcmDevice.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CAudioWaveOut {
public:
    // Expands through `codec` (shared, its gain may change while playing). Without a device
    // the ALSA "default" playback device is used.
    explicit CAudioWaveOut(const CG711Codec& codec, std::unique_ptr<IPcmDevice> device = nullptr);
    // A derived class that overrides the hook must call Stop in its own destructor.
    virtual ~CAudioWaveOut();
    CAudioWaveOut(const CAudioWaveOut&) = delete;
    CAudioWaveOut& operator=(const CAudioWaveOut&) = delete;

    // Opens the device, primes the three buffers of `bufferBytes` bytes of PCM each (the
    // recorder's sound: 8000, 1600, 1 for 100 ms buffers) and starts the refill thread.
    // Sound starts at once. Every block is read from `source` for `sourceChannel`. False (and
    // nothing left open) when the device is unavailable.
    bool Start(IAudioFrameSource* source, int sourceChannel, int sampleRate, int bufferBytes, int channels);
    // Marks the player playing and resumes a paused device.
    void Restart();
    // Marks the player not playing and holds the device (or drops what is queued when the
    // device cannot hold it).
    void Pause();
    // Ends the refill thread and closes the device; returns at once, harmless when stopped.
    void Stop();

    // Set by Restart; cleared by Pause and when the sound ran out.
    bool IsPlaying() const { return m_playing.load(); }
    bool IsStopped() const;

    // The recording time (ms) of the sound heard at this moment: the records queued, less
    // what the device reports it still holds (its own buffer and any sound server's). False
    // while not playing, when the device or the source cannot say, or when what is heard is
    // no record (the queue ran dry).
    bool HeardTime(std::int64_t& ms) const;
    // HeardTime once the device's reports are believable, for a clock to follow. Just after a
    // start a sound server may say sound is heard that is not (its clock runs from the request,
    // then stands until the sound catches up); a report is believed, and every one after it
    // until the next Start, once the device has taken a period, what it says is heard lies
    // within what it took, and it moved at real-time speed since an earlier report. `nowMs`:
    // a monotonic clock.
    bool SettledHeardTime(std::int64_t& ms, std::int64_t nowMs) const;

protected:
    // Called on the refill thread after each pass over a buffer slot (0..2).
    virtual void OnBufferRefilled(int index) {}

private:
    static constexpr int kBuffers = 3;

    void RefillThread();
    bool RefillNext();
    bool FillSlot(int slot); // false: the source has no more sound
    bool WriteSlot(int slot, long frames); // under m_mutex; notes what the slot holds
    // Under m_mutex: the frame heard now (false as HeardTime), and the record time of one.
    bool HeardFrameLocked(std::int64_t& frame) const;
    bool TimeOfFrameLocked(std::int64_t frame, std::int64_t& ms) const;
    bool ReportSettledLocked(std::int64_t frame, std::int64_t nowMs) const;

    const CG711Codec& m_codec;
    std::unique_ptr<IPcmDevice> m_device;

    mutable std::mutex m_mutex; // guards the flags below and every device call but Wait/Wake
    std::condition_variable m_wake;
    bool m_stopped = true;
    bool m_paused = false;
    std::atomic<bool> m_playing { false };

    std::thread m_thread;
    IAudioFrameSource* m_source = nullptr;
    int m_sourceChannel = -1;
    int m_sampleRate = 8000;
    int m_bufferBytes = 1;
    int m_channels = 1;
    int m_index = 0; // written by Start before the thread runs, then by the thread alone
    std::array<std::vector<std::int16_t>, kBuffers> m_pcm;
    std::array<std::vector<std::uint8_t>, kBuffers> m_muLaw;
    std::array<std::optional<std::int64_t>, kBuffers> m_slotTime; // record time of each slot

    // What was written, oldest first, so that the device's delay maps back to a record time.
    struct Queued {
        std::int64_t firstFrame;
        std::optional<std::int64_t> time;
    };
    std::deque<Queued> m_queued; // guarded by m_mutex
    std::int64_t m_written = 0;  // frames written since Start; guarded by m_mutex
    // Whether the device's reports are believed since Start, and the report that a next one
    // is held against; guarded by m_mutex.
    struct Report {
        std::int64_t atMs;
        std::int64_t frame;
    };
    mutable bool m_settled = false;
    mutable std::optional<Report> m_lastReport;
};
