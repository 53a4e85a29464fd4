#pragma once
// Fakes of the sound device, the mixer and the recording's audio records, so the player,
// capture and volume logic can be driven step by step.

#include "roadlens/codec/CAudioWaveOut.h"
#include "roadlens/store/IAudioFrameSource.h"
#include "roadlens/codec/IMixerDevice.h"
#include "roadlens/codec/IPcmDevice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// What a fake sound device saw and holds; shared with the test after the device moved into
// its owner. Every change wakes waiters on `changed`.
struct FakePcmState {
    std::mutex mutex;
    std::condition_variable changed;

    bool openWorks = true;
    bool canPause = true;
    bool capture = false;
    bool reportsDelay = true; // playback: Delay says what is queued, plus a server's own hold
    long serverHeld = 0;

    // Read by the test while a worker drives the device.
    std::atomic<bool> open { false };
    std::atomic<int> opens { 0 }, closes { 0 }, drops { 0 };
    std::atomic<bool> paused { false };
    std::atomic<bool> overfilled { false }; // more was queued than the periods hold
    int rate = 0, channels = 0, periodFrames = 0, periods = 0;
    long queued = 0;                   // playback: frames not played yet
    std::vector<std::vector<std::int16_t>> blocks; // playback: every write, in order
    std::vector<std::int16_t> input;   // capture: samples not read yet
    bool wakePending = false;
    bool stirPending = false;          // a wake-up with nothing ready
    std::vector<int> refilled;         // indexes the player's hook reported

    // Plays out the oldest queued period.
    void PlayPeriod()
    {
        std::lock_guard lock(mutex);
        queued = std::max(0L, queued - periodFrames);
        changed.notify_all();
    }
    void Stir()
    {
        std::lock_guard lock(mutex);
        stirPending = true;
        changed.notify_all();
    }
    void Feed(const std::vector<std::int16_t>& samples)
    {
        std::lock_guard lock(mutex);
        input.insert(input.end(), samples.begin(), samples.end());
        changed.notify_all();
    }
    // Waits (at most a few seconds) until `done` holds under the lock.
    template <class Pred> bool WaitUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, done);
    }
    long ReadyLocked() const
    {
        if (capture)
            return static_cast<long>(input.size()) / std::max(channels, 1);
        return std::max(0L, static_cast<long>(periodFrames) * periods - queued);
    }
};

class FakePcmDevice final : public IPcmDevice {
public:
    explicit FakePcmDevice(std::shared_ptr<FakePcmState> state) : m_s(std::move(state)) {}

    bool Open(int sampleRate, int channels, int periodFrames, int periods) override
    {
        std::lock_guard lock(m_s->mutex);
        ++m_s->opens;
        if (!m_s->openWorks)
            return false;
        m_s->open = true;
        m_s->rate = sampleRate;
        m_s->channels = channels;
        m_s->periodFrames = periodFrames;
        m_s->periods = periods;
        m_s->queued = 0;
        m_s->paused = false;
        m_s->wakePending = m_s->stirPending = false;
        m_s->changed.notify_all();
        return true;
    }
    bool IsOpen() const override
    {
        std::lock_guard lock(m_s->mutex);
        return m_s->open;
    }
    void Close() override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->open = false;
        ++m_s->closes;
        m_s->changed.notify_all();
    }
    long Available() override
    {
        std::lock_guard lock(m_s->mutex);
        return m_s->open ? m_s->ReadyLocked() : -1;
    }
    bool Write(const std::int16_t* samples, long frames) override
    {
        std::lock_guard lock(m_s->mutex);
        if (!m_s->open)
            return false;
        m_s->blocks.emplace_back(samples, samples + frames * m_s->channels);
        m_s->queued += frames;
        if (m_s->queued > static_cast<long>(m_s->periodFrames) * m_s->periods)
            m_s->overfilled = true;
        m_s->changed.notify_all();
        return true;
    }
    long Read(std::int16_t* samples, long frames) override
    {
        std::lock_guard lock(m_s->mutex);
        if (!m_s->open)
            return -1;
        const long n = std::min(frames, static_cast<long>(m_s->input.size()));
        std::copy_n(m_s->input.begin(), n, samples);
        m_s->input.erase(m_s->input.begin(), m_s->input.begin() + n);
        return n;
    }
    int Wait(int timeoutMs) override
    {
        std::unique_lock lock(m_s->mutex);
        const bool stirred = m_s->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return m_s->wakePending || m_s->stirPending || m_s->ReadyLocked() >= m_s->periodFrames;
        });
        m_s->wakePending = m_s->stirPending = false;
        return stirred ? 1 : 0;
    }
    void Wake() override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->wakePending = true;
        m_s->changed.notify_all();
    }
    bool Pause(bool pause) override
    {
        std::lock_guard lock(m_s->mutex);
        if (!m_s->canPause && pause)
            return false;
        m_s->paused = pause;
        m_s->changed.notify_all();
        return true;
    }
    void Drop() override
    {
        std::lock_guard lock(m_s->mutex);
        ++m_s->drops;
        m_s->queued = 0;
        m_s->changed.notify_all();
    }
    long Delay() override
    {
        std::lock_guard lock(m_s->mutex);
        return m_s->open && m_s->reportsDelay ? m_s->queued + m_s->serverHeld : -1;
    }

private:
    std::shared_ptr<FakePcmState> m_s;
};

// A player whose refill hook reports into the fake device's state.
class ObservedWaveOut final : public CAudioWaveOut {
public:
    ObservedWaveOut(const CG711Codec& codec, std::shared_ptr<FakePcmState> state)
        : CAudioWaveOut(codec, std::make_unique<FakePcmDevice>(state)), m_s(std::move(state))
    {
    }
    ~ObservedWaveOut() override { Stop(); }

protected:
    void OnBufferRefilled(int index) override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->refilled.push_back(index);
        m_s->changed.notify_all();
    }

private:
    std::shared_ptr<FakePcmState> m_s;
};

// The recording's audio records, handed out in order.
class FakeAudioSource final : public IAudioFrameSource {
public:
    // `times`: each record's recording time, when the source is to tell it.
    explicit FakeAudioSource(std::vector<std::vector<std::uint8_t>> records, std::vector<std::int64_t> times = {})
        : m_records(std::move(records)), m_times(std::move(times))
    {
    }
    bool LastAudioTime(int, std::int64_t& ms) const override
    {
        std::lock_guard lock(m_mutex);
        if (m_next == 0 || m_next > m_times.size())
            return false;
        ms = m_times[m_next - 1];
        return true;
    }

    int ReadAudioFrame(int, std::uint8_t* buffer, int capacity) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls;
        m_called.notify_all();
        m_capacities.push_back(capacity);
        if (m_next >= m_records.size())
            return 0;
        const auto& record = m_records[m_next++];
        const int n = std::min(static_cast<int>(record.size()), capacity);
        std::memcpy(buffer, record.data(), static_cast<size_t>(n));
        return n;
    }
    int Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool WaitCalls(int n)
    {
        std::unique_lock lock(m_mutex);
        return m_called.wait_for(lock, std::chrono::seconds(5), [&] { return m_calls >= n; });
    }
    std::vector<int> Capacities() const
    {
        std::lock_guard lock(m_mutex);
        return m_capacities;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_called;
    std::vector<std::vector<std::uint8_t>> m_records;
    std::vector<std::int64_t> m_times;
    size_t m_next = 0;
    int m_calls = 0;
    std::vector<int> m_capacities;
};

// A mixer whose values the test changes "elsewhere"; a notice is a byte in a pipe.
struct FakeMixerState {
    bool openWorks = true;
    bool hasVolume = true;
    bool hasSwitch = true;
    bool noticesFail = false;
    long minimum = 0, maximum = 65535;
    long volume = 0;
    bool on = true;
    int takes = 0;
    int pipe[2] = { -1, -1 };

    FakeMixerState() { [[maybe_unused]] int r = ::pipe2(pipe, O_NONBLOCK); }
    ~FakeMixerState()
    {
        ::close(pipe[0]);
        ::close(pipe[1]);
    }
    void Notify()
    {
        const char c = 1;
        [[maybe_unused]] ssize_t r = ::write(pipe[1], &c, 1);
    }
};

class FakeMixerDevice final : public IMixerDevice {
public:
    explicit FakeMixerDevice(std::shared_ptr<FakeMixerState> state) : m_s(std::move(state)) {}

    bool Open() override { return m_open = m_s->openWorks; }
    void Close() override { m_open = false; }
    bool HasVolume() const override { return m_open && m_s->hasVolume; }
    bool HasSwitch() const override { return m_open && m_s->hasSwitch; }
    bool GetVolumeRange(long& minimum, long& maximum) const override
    {
        minimum = m_s->minimum;
        maximum = m_s->maximum;
        return HasVolume();
    }
    bool GetVolume(long& raw) const override
    {
        raw = m_s->volume;
        return HasVolume();
    }
    bool SetVolume(long raw) override
    {
        if (!HasVolume())
            return false;
        m_s->volume = raw;
        return true;
    }
    bool GetSwitch(bool& on) const override
    {
        on = m_s->on;
        return HasSwitch();
    }
    bool SetSwitch(bool on) override
    {
        if (!HasSwitch())
            return false;
        m_s->on = on;
        return true;
    }
    std::vector<pollfd> NoticeDescriptors() const override
    {
        return m_open ? std::vector<pollfd> { { m_s->pipe[0], POLLIN, 0 } } : std::vector<pollfd> {};
    }
    bool TakeNotices() override
    {
        ++m_s->takes;
        if (m_s->noticesFail)
            return false; // leaves the byte in the pipe: the descriptor keeps stirring
        char buffer[64];
        [[maybe_unused]] ssize_t r = ::read(m_s->pipe[0], buffer, sizeof buffer);
        return true;
    }

private:
    std::shared_ptr<FakeMixerState> m_s;
    bool m_open = false;
};

// Runs the event loop until `done` holds or the limit passes.
template <class Pred> bool SpinEventsUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Sleeps in the event loop between looks rather than racing round it.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
