#pragma once
// Records the default microphone (8000 samples a second, mono, 16-bit) while the screen is
// recorded, and hands it on in whole one-second blocks.

#include "IPcmDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CDSoundCapture {
public:
    // Receives each one-second block (16000 bytes of PCM) on the capture thread. The owner
    // decides there whether to keep it (a recorder whose writing is disabled drops it).
    using SoundWriter = std::function<void(const std::uint8_t* data, int bytes)>;

    static constexpr int kSampleRate = 8000;
    static constexpr int kStepFrames = 8000;  // one second
    static constexpr int kRingSteps = 16;     // the device keeps up to 16 seconds

    // Without a device the ALSA "default" capture device is used.
    explicit CDSoundCapture(std::unique_ptr<IPcmDevice> device = nullptr);
    virtual ~CDSoundCapture();
    CDSoundCapture(const CDSoundCapture&) = delete;
    CDSoundCapture& operator=(const CDSoundCapture&) = delete;

    // Opens the device, starts capturing and starts the worker. False when already started
    // or when there is no capture device; nothing is left open then.
    bool Start(SoundWriter writer);
    // Ends the worker (at once) and closes the device; harmless when not started.
    void Stop();
    bool IsStarted() const { return m_thread.joinable(); }

private:
    void CaptureWorker();

    std::unique_ptr<IPcmDevice> m_device;
    SoundWriter m_writer;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    std::vector<std::int16_t> m_block;
};
