/*
 * Drives one non-blocking ALSA PCM stream, playback or capture, of 16-bit interleaved samples.
 * Open sets hardware and software parameters through Configure and, after a failure, refuses to
 * try again until the retry interval has passed. Every public call but Wake takes m_lock and
 * returns a failure value while no stream is open. Wait ends when the stream can be written or
 * read, when an error needs Available's recovery, or when Wake signals the eventfd polled beside
 * the PCM descriptors; it drops the lock while polling, so Pause and Drop from another thread go
 * ahead. Under- and overruns go through Recover.
 */
#include "CAlsaPcmDevice.h"

#include "AlsaErrors.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

CAlsaPcmDevice::CAlsaPcmDevice(Direction direction, std::string name,
                               std::chrono::milliseconds retryInterval)
    : m_direction(direction), m_name(std::move(name)), m_retryInterval(retryInterval)
{
}

CAlsaPcmDevice::~CAlsaPcmDevice()
{
    Close();
}

bool CAlsaPcmDevice::Open(int sampleRate, int channels, int periodFrames, int periods)
{
    std::lock_guard lock(m_lock);
    // An open stream is closed first, even when the retry wait then refuses to open a new one.
    CloseLocked();
    const auto now = std::chrono::steady_clock::now();
    // With a 1000 ms interval, a call 300 ms after a failure returns false at once without
    // touching the device.
    if (m_failedAt && now - *m_failedAt < m_retryInterval)
        return false;
    SilenceAlsaErrors();
    if (sampleRate <= 0 || channels <= 0 || periodFrames <= 0 || periods <= 0
        || !Configure(sampleRate, channels, periodFrames, periods)) {
        CloseLocked();
        // Bad arguments count as a failure too and start the retry wait.
        m_failedAt = now;
        return false;
    }
    m_failedAt.reset();
    return true;
}

bool CAlsaPcmDevice::Configure(int sampleRate, int channels, int periodFrames, int periods)
{
    const bool playback = m_direction == Direction::Playback;
    // Non-blocking: every wait goes through Wait, which Wake can end.
    if (snd_pcm_open(&m_pcm, m_name.c_str(), playback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE,
                     SND_PCM_NONBLOCK) < 0) {
        m_pcm = nullptr;
        return false;
    }
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(periodFrames);
    // The buffer asked for is a whole number of periods, for example 1024 frames times 4 periods
    // is 4096 frames; both are hints that the _near calls may round.
    snd_pcm_uframes_t buffer = period * static_cast<snd_pcm_uframes_t>(periods);
    int dir = 0;
    if (snd_pcm_hw_params_any(m_pcm, hw) < 0
        || snd_pcm_hw_params_set_access(m_pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0
        || snd_pcm_hw_params_set_format(m_pcm, hw, SND_PCM_FORMAT_S16) < 0
        || snd_pcm_hw_params_set_channels(m_pcm, hw, static_cast<unsigned>(channels)) < 0
        || snd_pcm_hw_params_set_rate_resample(m_pcm, hw, 1) < 0
        || snd_pcm_hw_params_set_rate(m_pcm, hw, static_cast<unsigned>(sampleRate), 0) < 0
        || snd_pcm_hw_params_set_period_size_near(m_pcm, hw, &period, &dir) < 0
        || snd_pcm_hw_params_set_buffer_size_near(m_pcm, hw, &buffer) < 0
        || snd_pcm_hw_params(m_pcm, hw) < 0)
        return false;
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    // A granted buffer below one asked-for period could never reach the avail_min set below, so
    // the stream is refused.
    if (buffer < static_cast<snd_pcm_uframes_t>(periodFrames))
        return false;
    m_canPause = snd_pcm_hw_params_can_pause(hw) != 0;
    m_channels = channels;
    // A larger buffer than asked for is left unused, so that no more than the asked-for
    // periods are ever queued.
    const long wanted = static_cast<long>(periodFrames) * periods;
    // Asked for 4096 frames and granted 6000, playback keeps m_reserve at 1904; capture never
    // keeps a reserve.
    m_reserve = playback && static_cast<long>(buffer) > wanted ? static_cast<long>(buffer) - wanted : 0;

    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    // avail_min includes the reserve so that Wait wakes only when a whole period is free beyond
    // the unused part; playback starts by itself once one period is queued.
    if (snd_pcm_sw_params_current(m_pcm, sw) < 0
        || snd_pcm_sw_params_set_avail_min(m_pcm, sw, static_cast<snd_pcm_uframes_t>(periodFrames + m_reserve)) < 0
        || (playback && snd_pcm_sw_params_set_start_threshold(m_pcm, sw, static_cast<snd_pcm_uframes_t>(periodFrames)) < 0)
        || snd_pcm_sw_params(m_pcm, sw) < 0)
        return false;

    // On a failure at any step m_pcm stays set, and Open's CloseLocked then closes it together
    // with this descriptor.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd.load() < 0)
        return false;
    // Capture starts at once so that Read finds data in the ring without a separate start call.
    if (!playback && snd_pcm_start(m_pcm) < 0)
        return false;
    return true;
}

bool CAlsaPcmDevice::IsOpen() const
{
    std::lock_guard lock(m_lock);
    return m_pcm != nullptr;
}

void CAlsaPcmDevice::Close()
{
    std::lock_guard lock(m_lock);
    CloseLocked();
}

void CAlsaPcmDevice::CloseLocked()
{
    if (m_pcm) {
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }
    // Wake reads m_wakeFd without the lock, so the descriptor is taken out atomically before it is
    // closed.
    if (const int fd = m_wakeFd.exchange(-1); fd >= 0)
        ::close(fd);
    m_reserve = 0;
    m_canPause = false;
}

bool CAlsaPcmDevice::Recover(int error)
{
    // The third argument asks for silent recovery from the error Available, Write or Read met;
    // false leaves the caller to report the failure.
    if (snd_pcm_recover(m_pcm, error, 1) < 0)
        return false;
    // A capture stream stands still after recovery until it is started again.
    return m_direction == Direction::Playback || snd_pcm_start(m_pcm) >= 0;
}

long CAlsaPcmDevice::Available()
{
    std::lock_guard lock(m_lock);
    if (!m_pcm)
        return -1;
    snd_pcm_sframes_t n = snd_pcm_avail(m_pcm);
    if (n == -EPIPE || n == -ESTRPIPE) {
        if (!Recover(static_cast<int>(n)))
            return -1;
        n = snd_pcm_avail(m_pcm);
    }
    if (n < 0)
        return -1;
    // The reserve is subtracted from what the device reports: with a reserve of 1904 and 1500
    // frames free, 0 is returned.
    n -= m_reserve;
    return n > 0 ? static_cast<long>(n) : 0;
}

bool CAlsaPcmDevice::Write(const std::int16_t* samples, long frames)
{
    std::lock_guard lock(m_lock);
    // Zero frames succeed without writing; a capture stream, or frames with a null buffer, fail.
    if (!m_pcm || m_direction != Direction::Playback || frames < 0 || (frames > 0 && !samples))
        return false;
    // After Drop the stream is in SETUP and must be prepared before writei accepts frames.
    if (snd_pcm_state(m_pcm) == SND_PCM_STATE_SETUP && snd_pcm_prepare(m_pcm) < 0)
        return false;
    int attempts = 0;
    while (frames > 0) {
        const snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, samples, static_cast<snd_pcm_uframes_t>(frames));
        if (n > 0) {
            // n counts frames, so the pointer moves by n times the channel count in samples.
            samples += n * m_channels;
            frames -= n;
            continue;
        }
        // The caller writes only into room it was told of; a full device is a brief race with
        // the server, not a state to wait in for long.
        if (++attempts > 10)
            return false;
        // Each retry waits up to 20 ms for room, so with at most ten attempts a stuck device gives
        // up after about 200 ms.
        if (n == -EAGAIN || n == 0)
            snd_pcm_wait(m_pcm, 20);
        else if (n == -EPIPE || n == -ESTRPIPE) {
            if (!Recover(static_cast<int>(n)))
                return false;
        } else
            return false;
    }
    return true;
}

long CAlsaPcmDevice::Read(std::int16_t* samples, long frames)
{
    std::lock_guard lock(m_lock);
    if (!m_pcm || m_direction != Direction::Capture || frames < 0 || (frames > 0 && !samples))
        return -1;
    // Being non-blocking, an empty ring gives -EAGAIN, which returns 0 frames rather than an
    // error.
    const snd_pcm_sframes_t n = snd_pcm_readi(m_pcm, samples, static_cast<snd_pcm_uframes_t>(frames));
    if (n >= 0)
        return static_cast<long>(n);
    if (n == -EAGAIN)
        return 0;
    if (n == -EPIPE || n == -ESTRPIPE)
        return Recover(static_cast<int>(n)) ? 0 : -1; // an overrun loses what the ring held
    return -1;
}

int CAlsaPcmDevice::Wait(int timeoutMs)
{
    // The lock is held around the library calls only, never across the poll, so that
    // Pause and Drop from another thread are not held up by a waiting refill.
    std::unique_lock lock(m_lock);
    if (!m_pcm)
        return -1;
    const int count = snd_pcm_poll_descriptors_count(m_pcm);
    if (count < 0)
        return -1;
    std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
    if (snd_pcm_poll_descriptors(m_pcm, fds.data(), static_cast<unsigned>(count)) != count)
        return -1;
    // The eventfd takes the slot after the PCM's descriptors, so the first count entries stay as
    // the library filled them for the revents translation.
    pollfd& wake = fds[static_cast<size_t>(count)];
    wake = { m_wakeFd.load(), POLLIN, 0 };
    lock.unlock();
    // A negative time-out waits without end; otherwise the time left is worked out afresh on each
    // pass, so interrupted polls and stray wake-ups never stretch the total.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int r = ::poll(fds.data(), fds.size(),
                             timeoutMs < 0 ? -1 : left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            return 0;
        if (wake.revents & POLLIN) {
            std::uint64_t value = 0;
            // Reading the eventfd resets its counter, so several Wake calls before this read end
            // one Wait only.
            [[maybe_unused]] const ssize_t got = ::read(wake.fd, &value, sizeof value);
            return 1;
        }
        unsigned short revents = 0;
        lock.lock();
        // The stream may have been closed while the lock was released; then the wait fails.
        const int translated = m_pcm ? snd_pcm_poll_descriptors_revents(m_pcm, fds.data(), static_cast<unsigned>(count), &revents) : -1;
        lock.unlock();
        if (translated < 0)
            return -1;
        if (revents & (POLLHUP | POLLNVAL))
            return -1;
        // An error here is an under- or overrun; Available recovers from it.
        if (revents & (POLLERR | POLLIN | POLLOUT))
            return 1;
        // The descriptors stirred without a period being ready (a sound server's own
        // wake-ups): keep waiting until the time-out, without racing round.
        if (timeoutMs >= 0 && left.count() <= 0)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void CAlsaPcmDevice::Wake()
{
    // No lock is taken, so Wake is never held up behind a locked call; before Open or after Close
    // it does nothing.
    if (const int fd = m_wakeFd.load(); fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t put = ::write(fd, &one, sizeof one);
    }
}

bool CAlsaPcmDevice::Pause(bool pause)
{
    std::lock_guard lock(m_lock);
    if (!m_pcm || m_direction != Direction::Playback)
        return false;
    const snd_pcm_state_t state = snd_pcm_state(m_pcm);
    if (pause) {
        if (state == SND_PCM_STATE_PAUSED)
            return true;
        // Pausing needs a running stream on hardware that can pause; otherwise false, and the
        // stream is left as it was.
        return state == SND_PCM_STATE_RUNNING && m_canPause && snd_pcm_pause(m_pcm, 1) >= 0;
    }
    if (state == SND_PCM_STATE_PAUSED && snd_pcm_pause(m_pcm, 0) >= 0)
        return true;
    if (state == SND_PCM_STATE_PAUSED || state == SND_PCM_STATE_SETUP || state == SND_PCM_STATE_XRUN) {
        // Resuming failed or the queue was dropped: start again from an empty queue.
        snd_pcm_drop(m_pcm);
        return snd_pcm_prepare(m_pcm) >= 0;
    }
    // A running or prepared stream needs nothing to resume.
    return true;
}

void CAlsaPcmDevice::Drop()
{
    std::lock_guard lock(m_lock);
    // The queued frames are discarded at once and the stream is left in SETUP, which the next
    // Write prepares again.
    if (m_pcm)
        snd_pcm_drop(m_pcm);
}

long CAlsaPcmDevice::Delay()
{
    std::lock_guard lock(m_lock);
    if (!m_pcm)
        return -1;
    const snd_pcm_state_t state = snd_pcm_state(m_pcm);
    // Only a running, prepared or paused stream reports a delay; any other state gives -1, and a
    // negative delay counts as 0.
    if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED && state != SND_PCM_STATE_PAUSED)
        return -1;
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(m_pcm, &delay) < 0)
        return -1;
    return delay > 0 ? static_cast<long>(delay) : 0;
}
