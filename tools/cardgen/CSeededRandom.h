#pragma once
// A small random source whose sequence depends only on its seed (SplitMix64), so the same
// scenario gives the same bytes on every machine. The standard library's distributions are
// not used: their results differ between implementations.

#include <QtGlobal>

namespace cardgen {

class CSeededRandom {
public:
    explicit CSeededRandom(quint64 seed) : m_state(seed) {}

    quint64 Next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Uniform integer in [lo, hi].
    int Int(int lo, int hi) { return lo + int(Next() % quint64(hi - lo + 1)); }
    // Roughly normal, mean 0 and deviation 1 (sum of uniforms).
    double Noise()
    {
        double s = 0;
        for (int i = 0; i < 4; ++i)
            s += Unit();
        return (s - 2.0) * 1.7320508;
    }

private:
    quint64 m_state;
};

} // namespace cardgen
