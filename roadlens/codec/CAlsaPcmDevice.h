#pragma once
// IPcmDevice on an ALSA device ("default" reaches the desktop's sound server).

#include "IPcmDevice.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

struct _snd_pcm;

class CAlsaPcmDevice final : public IPcmDevice {
public:
    enum class Direction { Playback, Capture };

    // A device that failed to open is not tried again until `retryInterval` has passed, so
    // callers may retry on every timer tick without cost.
    explicit CAlsaPcmDevice(Direction direction, std::string name = "default",
                            std::chrono::milliseconds retryInterval = std::chrono::seconds(3));
    ~CAlsaPcmDevice() override;
    CAlsaPcmDevice(const CAlsaPcmDevice&) = delete;
    CAlsaPcmDevice& operator=(const CAlsaPcmDevice&) = delete;

    bool Open(int sampleRate, int channels, int periodFrames, int periods) override;
    bool IsOpen() const override;
    void Close() override;
    long Available() override;
    bool Write(const std::int16_t* samples, long frames) override;
    long Read(std::int16_t* samples, long frames) override;
    int Wait(int timeoutMs) override;
    void Wake() override;
    bool Pause(bool pause) override;
    void Drop() override;
    long Delay() override;

private:
    bool Configure(int sampleRate, int channels, int periodFrames, int periods);
    bool Recover(int error);
    void CloseLocked();

    const Direction m_direction;
    const std::string m_name;
    const std::chrono::milliseconds m_retryInterval;
    std::optional<std::chrono::steady_clock::time_point> m_failedAt;

    // The device is driven from two threads (a worker writes or reads, the interface thread
    // holds or drops); every library call is made under this lock.
    mutable std::mutex m_lock;
    _snd_pcm* m_pcm = nullptr;
    std::atomic<int> m_wakeFd { -1 };
    int m_channels = 1;
    long m_reserve = 0; // playback: frames of the device's buffer beyond the periods asked for
    bool m_canPause = false;
};
