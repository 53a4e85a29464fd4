#include "CAudioWaveOut.h"

#include "CAlsaPcmDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {
// How long the refill thread waits for a finished buffer before it looks at its flags again.
constexpr int kWaitMs = 1000;
// After the last record the queued sound plays out before the device is held.
constexpr auto kPlayOut = std::chrono::milliseconds(1000);
// Reports this far apart show whether the heard sound moves at real-time speed.
constexpr std::int64_t kSettleSpanMs = 15;
} // namespace

CAudioWaveOut::CAudioWaveOut(const CG711Codec& codec, std::unique_ptr<IPcmDevice> device)
    : m_codec(codec),
      m_device(device ? std::move(device) : std::make_unique<CAlsaPcmDevice>(CAlsaPcmDevice::Direction::Playback))
{
}

CAudioWaveOut::~CAudioWaveOut()
{
    Stop();
}

bool CAudioWaveOut::IsStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

bool CAudioWaveOut::Start(IAudioFrameSource* source, int sourceChannel, int sampleRate, int bufferBytes, int channels)
{
    Stop();
    if (!source || sampleRate <= 0 || channels <= 0 || bufferBytes < 2 * channels || bufferBytes % (2 * channels) != 0)
        return false;
    m_source = source;
    m_sourceChannel = sourceChannel;
    m_sampleRate = sampleRate;
    m_bufferBytes = bufferBytes;
    m_channels = channels;
    const size_t samples = static_cast<size_t>(bufferBytes) / 2;
    for (int i = 0; i < kBuffers; ++i) {
        m_pcm[i].assign(samples, 0);
        m_muLaw[i].assign(samples, 0);
    }
    const int frames = static_cast<int>(samples) / channels;

    std::lock_guard lock(m_mutex);
    m_queued.clear();
    m_written = 0;
    m_settled = false;
    m_lastReport.reset();
    if (!m_device->Open(sampleRate, channels, frames, kBuffers))
        return false;
    for (int i = 0; i < kBuffers; ++i) {
        m_index = i;
        FillSlot(i); // a slot without sound stays silent
        if (!WriteSlot(i, frames)) {
            m_device->Close();
            return false;
        }
    }
    m_index = kBuffers - 1;
    m_stopped = false;
    m_paused = false;
    m_thread = std::thread(&CAudioWaveOut::RefillThread, this);
    return true;
}

void CAudioWaveOut::Restart()
{
    std::lock_guard lock(m_mutex);
    m_playing = true;
    if (!m_stopped && m_paused) {
        m_device->Pause(false);
        m_paused = false;
        m_wake.notify_all();
    }
}

void CAudioWaveOut::Pause()
{
    m_playing = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_paused = true;
        if (!m_device->Pause(true))
            m_device->Drop();
    }
    m_device->Wake();
}

void CAudioWaveOut::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_wake.notify_all();
    }
    // From the refill thread's own hook: the thread ends when the hook returns, and the next
    // Start or Stop joins it.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return;
    if (m_thread.joinable()) {
        m_device->Wake();
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    if (m_device->IsOpen()) {
        m_device->Drop();
        m_device->Close();
    }
    m_paused = false;
    m_queued.clear();
    m_written = 0;
    m_source = nullptr;
    m_sampleRate = 8000;
    m_bufferBytes = 1;
    m_channels = 1;
}

bool CAudioWaveOut::FillSlot(int slot)
{
    std::vector<std::uint8_t>& codes = m_muLaw[slot];
    std::vector<std::int16_t>& pcm = m_pcm[slot];
    const int capacity = static_cast<int>(codes.size());
    const int got = std::min(m_source->ReadAudioFrame(m_sourceChannel, codes.data(), capacity), capacity);
    m_slotTime[slot].reset();
    if (got <= 0) {
        std::fill(pcm.begin(), pcm.end(), 0);
        return false;
    }
    if (std::int64_t t = 0; m_source->LastAudioTime(m_sourceChannel, t))
        m_slotTime[slot] = t;
    // A short record leaves silence behind it, never the end of an earlier one.
    m_codec.ExpandMuLaw(got, codes.data(), pcm.data());
    std::fill(pcm.begin() + got, pcm.end(), 0);
    return true;
}

void CAudioWaveOut::RefillThread()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopped || !m_paused; });
            if (m_stopped)
                return;
        }
        const int ready = m_device->Wait(kWaitMs);
        if (ready < 0) {
            m_playing = false; // the clock's next tick starts the player afresh
            return;
        }
        if (ready == 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            if (m_paused)
                continue;
        }
        if (!RefillNext())
            return;
        OnBufferRefilled(m_index);
    }
}

bool CAudioWaveOut::RefillNext()
{
    const long frames = static_cast<long>(m_bufferBytes / 2 / m_channels);
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return false;
        m_index = (m_index + 1) % kBuffers;
        const long room = m_device->Available();
        if (room < 0) {
            m_playing = false;
            return false;
        }
        if (room < frames)
            return true; // the slot is still queued: leave it for the next pass
    }
    const int slot = m_index;
    if (FillSlot(slot)) {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return false;
        if (!WriteSlot(slot, frames)) {
            m_playing = false;
            return false;
        }
        return true;
    }
    // Out of sound: let the queue play out, then hold the device and end the thread; the
    // playback clock starts the player again when there is sound.
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, kPlayOut, [this] { return m_stopped; });
    m_playing = false;
    if (!m_stopped) {
        if (!m_device->Pause(true))
            m_device->Drop();
        m_paused = true;
    }
    return false;
}

bool CAudioWaveOut::WriteSlot(int slot, long frames)
{
    if (!m_device->Write(m_pcm[slot].data(), frames))
        return false;
    m_queued.push_back({ m_written, m_slotTime[slot] });
    m_written += frames;
    // More than the device and a sound server ever hold.
    while (m_queued.size() > 64)
        m_queued.pop_front();
    return true;
}

bool CAudioWaveOut::HeardTime(std::int64_t& ms) const
{
    std::lock_guard lock(m_mutex);
    std::int64_t frame = 0;
    return HeardFrameLocked(frame) && TimeOfFrameLocked(frame, ms);
}

bool CAudioWaveOut::SettledHeardTime(std::int64_t& ms, std::int64_t nowMs) const
{
    std::lock_guard lock(m_mutex);
    std::int64_t frame = 0;
    if (!HeardFrameLocked(frame)) {
        m_lastReport.reset();
        return false;
    }
    if (!m_settled && !ReportSettledLocked(frame, nowMs))
        return false;
    m_settled = true;
    return TimeOfFrameLocked(frame, ms);
}

bool CAudioWaveOut::ReportSettledLocked(std::int64_t frame, std::int64_t nowMs) const
{
    if (!m_lastReport) {
        m_lastReport = Report { nowMs, frame };
        return false;
    }
    const std::int64_t span = nowMs - m_lastReport->atMs;
    if (span < kSettleSpanMs)
        return false;
    const std::int64_t moved = (frame - m_lastReport->frame) * 1000 / m_sampleRate;
    m_lastReport = Report { nowMs, frame };
    const std::int64_t period = m_bufferBytes / 2 / m_channels;
    // The device has asked for more than the primed periods, so its stream runs; all but the
    // periods it still holds have been taken (a quarter period of slack for a late refill).
    const bool took = m_written > kBuffers * period;
    const bool within = frame <= m_written - (kBuffers - 1) * period + period / 4;
    const bool realTime = std::abs(moved - span) <= span / 4 + 2;
    return took && within && realTime;
}

bool CAudioWaveOut::HeardFrameLocked(std::int64_t& frame) const
{
    if (m_stopped || m_paused || !m_playing.load() || m_queued.empty())
        return false;
    const long delay = m_device->Delay();
    if (delay < 0)
        return false;
    frame = m_written - delay; // the frame being heard now
    return frame < m_written; // else nothing queued is playing: the sound ran dry
}

bool CAudioWaveOut::TimeOfFrameLocked(std::int64_t frame, std::int64_t& ms) const
{
    // The newest queued block that begins at or before the frame; before the first block
    // nothing is heard yet, and the time counts up to that block's.
    auto it = m_queued.end();
    do
        --it;
    while (it != m_queued.begin() && it->firstFrame > frame);
    if (!it->time)
        return false;
    ms = *it->time + (frame - it->firstFrame) * 1000 / m_sampleRate;
    return true;
}
