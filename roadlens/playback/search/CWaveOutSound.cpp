/*
 * Plays recorded sound through CAudioWaveOut with fixed output settings. HeardTime asks the output
 * for a settled time against the current steady clock.
 */
#include "CWaveOutSound.h"

#include <chrono>

namespace {
constexpr int kSampleRate = 8000;
// 8000 samples/s × 2 bytes × 1 channel × 0.1 s = 1600 bytes.
constexpr int kBufferBytes = 1600; // 100 ms of 16-bit mono
constexpr int kChannels = 1;
} // namespace

CWaveOutSound::CWaveOutSound(const CG711Codec& codec, std::unique_ptr<IPcmDevice> device)
    : m_out(codec, std::move(device))
{
}

bool CWaveOutSound::Start(IAudioFrameSource* source, int channel)
{
    return m_out.Start(source, channel, kSampleRate, kBufferBytes, kChannels);
}

bool CWaveOutSound::HeardTime(std::int64_t& ms) const
{
    using namespace std::chrono;
    // The current steady-clock time is passed in milliseconds.
    return m_out.SettledHeardTime(ms, duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
