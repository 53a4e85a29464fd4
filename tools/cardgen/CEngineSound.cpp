/*
 * Builds mu-law blocks of cabin sound for the recorder's audio track. NextBlock reads the drive
 * model once per output sample and mixes three parts: two engine sines whose phase m_phase keeps
 * from call to call, road noise filtered through m_low, and indicator clicks. Since that state
 * carries over, successive calls should cover successive stretches of the run, or the waveform
 * jumps at the seams. SyncBlock keeps no state and works out its beep from the absolute sample
 * index. Both routes end in MuLaw.
 */
#include "CEngineSound.h"

#include <algorithm>
#include <cmath>

namespace cardgen {

quint8 CEngineSound::MuLaw(int sample)
{
    // The bias is added before the segment search and the clip stops the sum from overflowing bit
    // 14. Worked example: 1000 becomes 1132 (0x46C), whose top set bit is 10, so the exponent is 3
    // and the mantissa is (1132 >> 6) & 0x0F = 1, giving ~0x31 = 0xCE.
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    const int sign = sample < 0 ? 0x80 : 0;
    int s = std::min(std::abs(sample), kClip) + kBias;
    int exponent = 7;
    // Walks down from bit 14 to the highest set bit. Bit 14 gives exponent 7 and each lower bit
    // one less, bottoming out at 0.
    for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (s >> (exponent + 3)) & 0x0F;
    // The sign, segment and mantissa are stored with every bit inverted.
    return quint8(~(sign | (exponent << 4) | mantissa));
}

QByteArray CEngineSound::NextBlock(const CDriveModel& drive, qint64 runMs, int bytes)
{
    constexpr double kTwoPi = 6.28318530717958647692;
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) {
        // With 8000 samples a second, the integer division maps eight consecutive samples onto the
        // same millisecond and so onto the same drive sample.
        const qint64 ms = runMs + qint64(i) * 1000 / kRate;
        const DriveSample& d = drive.At(ms);
        // Four cylinders fire twice a revolution.
        const double f = d.rpm / 60.0 * 2;
        // Advancing the phase, rather than computing sin(2πft), keeps the wave continuous when the
        // RPM changes between samples. For example, 1800 rpm gives f = 60 Hz. The fmod keeps the
        // phase small over long runs.
        m_phase = std::fmod(m_phase + kTwoPi * f / kRate, kTwoPi);
        // Road noise: white noise through a one-pole low-pass.
        m_low += 0.25 * (m_noise.Noise() - m_low);
        double s = 2200 * std::sin(m_phase) + 900 * std::sin(2 * m_phase + 0.7) +
                   m_low * (600 + 55 * d.speedKmh);
        // Bits 0 and 1 are the left and right signals, so either one ticks.
        if (d.signalBits & 0x03) {
            const qint64 inPeriod = ms % 700;
            // Two 6 ms clicks per 700 ms period, at 0 and 350 ms, timed from the run's start. The
            // sign flips every millisecond (eight samples), which makes a sharp square burst.
            if (inPeriod < 6 || (inPeriod >= 350 && inPeriod < 356))
                s += (inPeriod % 2 ? -1 : 1) * 6000;
        }
        // Values beyond the clip level, for example a click on top of loud noise, are limited
        // inside MuLaw.
        out[i] = char(MuLaw(int(std::lround(s))));
    }
    return out;
}

QByteArray CEngineSound::SyncBlock(qint64 runMs, int bytes)
{
    constexpr double kTwoPi = 6.28318530717958647692;
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) {
        // Counting from the run's start rather than the block's start makes the beeps land on
        // whole seconds however the caller cuts the blocks.
        const qint64 sample = runMs * kRate / 1000 + i; // counted from the run's start
        // kRate / 20 = 400 samples, that is, the first 50 ms of each second.
        const bool beep = sample % kRate < kRate / 20;
        // 1 kHz at 8000 Hz is eight samples per cycle, and each beep starts at phase 0.
        const double s = beep ? 16000 * std::sin(kTwoPi * 1000.0 * double(sample % kRate) / kRate) : 0.0;
        out[i] = char(MuLaw(int(std::lround(s))));
    }
    return out;
}

} // namespace cardgen
