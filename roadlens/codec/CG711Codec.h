#pragma once
// G.711 expansion of the recorder's sound (8000 samples a second, mono) to 16-bit PCM.

#include <array>
#include <atomic>
#include <cstdint>

class CG711Codec {
public:
    CG711Codec();

    // Expands `count` mu-law codes into samples, each multiplied by the gain and saturated
    // to +-32767. False when the arguments are unusable.
    bool ExpandMuLaw(int count, const std::uint8_t* codes, std::int16_t* samples) const;

    // Multiplier of every expanded sample; 1.0 at construction. May be changed while
    // another thread expands.
    void SetGain(float gain) { m_gain.store(gain, std::memory_order_relaxed); }
    float GetGain() const { return m_gain.load(std::memory_order_relaxed); }

    // Expansion of each code, scaled to 16 bits (mu-law +-32124, A-law +-32256 at the ends).
    const std::array<std::int16_t, 256>& MuLawTable() const { return m_muLaw; }
    const std::array<std::int16_t, 256>& ALawTable() const { return m_aLaw; }

private:
    std::array<std::int16_t, 256> m_muLaw {};
    std::array<std::int16_t, 256> m_aLaw {};
    std::atomic<float> m_gain { 1.0f };
};
