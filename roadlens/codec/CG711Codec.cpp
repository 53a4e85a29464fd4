#include "CG711Codec.h"

#include <cmath>

namespace {

// The 14-bit mu-law magnitude, scaled by 4. Codes are stored inverted.
std::int16_t MuLawToLinear(std::uint8_t code)
{
    const std::uint8_t u = static_cast<std::uint8_t>(~code);
    int t = ((u & 0x0F) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return static_cast<std::int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

// The 13-bit A-law magnitude, scaled by 8. Even bits of the code are inverted.
std::int16_t ALawToLinear(std::uint8_t code)
{
    const std::uint8_t a = code ^ 0x55;
    int t = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else
        t = (t + 0x108) << (segment - 1);
    return static_cast<std::int16_t>((a & 0x80) ? t : -t);
}

} // namespace

CG711Codec::CG711Codec()
{
    for (int i = 0; i < 256; ++i) {
        m_muLaw[i] = MuLawToLinear(static_cast<std::uint8_t>(i));
        m_aLaw[i] = ALawToLinear(static_cast<std::uint8_t>(i));
    }
}

bool CG711Codec::ExpandMuLaw(int count, const std::uint8_t* codes, std::int16_t* samples) const
{
    if (count < 0 || (count > 0 && (!codes || !samples)))
        return false;
    const float gain = GetGain();
    if (gain == 1.0f) {
        for (int i = 0; i < count; ++i)
            samples[i] = m_muLaw[codes[i]];
        return true;
    }
    for (int i = 0; i < count; ++i) {
        // A gain above 1 must clip loud samples, never wrap them round.
        const float v = std::trunc(static_cast<float>(m_muLaw[codes[i]]) * gain);
        samples[i] = static_cast<std::int16_t>(v > 32767.0f ? 32767.0f : v < -32767.0f ? -32767.0f : v == v ? v : 0.0f);
    }
    return true;
}
