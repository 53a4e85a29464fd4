#pragma once
// The acceleration a loaded second gets from the change of the chosen speed, and the distance
// from the sum of that speed: shared by the load's step-by-step passes and its single pass.

#include "DB_DRV_FrameInfo.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace derivedaccel {

template <typename T>
constexpr T Clamped(qint64 v)
{
    return T(std::clamp<qint64>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Milli-G of a change of speed (km/h) in one second: 1 G is 35.28 km/h per second, truncated
// toward zero and held within 16 bits. Changes of kMaxChange and more in either direction are at
// the limit.
constexpr qint16 AccelOfChange(int change) { return Clamped<qint16>(qint64(change * 1000 * (1 / 35.28))); }
inline constexpr int kMaxChange = 1200;
static_assert(AccelOfChange(kMaxChange) == 32767 && AccelOfChange(-kMaxChange) == -32768);
// The same for every change up to that, worked out when the program is built: the conversions to
// and from floating point cost a load more than a look-up for each second.
inline constexpr std::array<qint16, 2 * kMaxChange + 1> kAccelOfChange = [] {
    std::array<qint16, 2 * kMaxChange + 1> table{};
    for (int change = -kMaxChange; change <= kMaxChange; ++change)
        table[size_t(change + kMaxChange)] = AccelOfChange(change);
    return table;
}();

// Milli-G of a second that follows `p` by one second; 0 when the GPS speed is chosen and either
// second has no fix.
template <bool gps>
inline qint16 FromSpeed(const DB_DRV_FrameInfo& p, const DB_DRV_FrameInfo& c)
{
    const int sp = gps ? p.GpsSpeed : p.PulseSpeed;
    const int sc = gps ? c.GpsSpeed : c.PulseSpeed;
    const qint16 a = kAccelOfChange[size_t(std::clamp(sc - sp, -kMaxChange, kMaxChange) + kMaxChange)];
    if constexpr (gps)
        return p.GpsValid == 0 || c.GpsValid == 0 ? 0 : a;
    return a;
}

// Metres from the sum of the speed (km/h) over the seconds. The sum is exact in a double, so
// summing it as an integer changes nothing.
inline qint32 Distance(double speedSum) { return Clamped<qint32>(qint64(speedSum * 10 * (1.0 / 36))); }

// The derived acceleration of each record, asked for in increasing order and before the
// record's own AccelX is replaced: a record one second after its predecessor gets it from the
// speed; one after a gap takes its successor's (so a run of them the value of the first record
// after the run); the last record, after a gap, keeps its recorded value. Record 0 takes
// record 1's value (the caller's part). Each run after gaps is walked once.
//
// A pass may stop and go on with a new Derived over more records, handing over RunEnd and
// RunValue: with `count` the records there are so far, the values are those of the whole day as
// long as no record is asked for beyond the last one that follows its predecessor by one second.
template <bool gps>
class Derived {
public:
    Derived(const DB_DRV_FrameInfo* records, size_t count, size_t runEnd = 0, qint16 runValue = 0)
        : m_r(records), m_n(count), m_runEnd(runEnd), m_runValue(runValue)
    {
    }

    // 1 <= i < count; `dt` is the record's time less its predecessor's.
    qint16 At(size_t i, qint64 dt)
    {
        if (dt == 1)
            return FromSpeed<gps>(m_r[i - 1], m_r[i]);
        if (i < m_runEnd)
            return m_runValue;
        size_t k = i;
        while (k + 1 < m_n && Step(k) != 1)
            ++k;
        m_runEnd = k;
        m_runValue = Step(k) == 1 ? FromSpeed<gps>(m_r[k - 1], m_r[k]) : m_r[k].AccelX;
        return m_runValue;
    }
    qint16 At(size_t i) { return At(i, Step(i)); }
    size_t RunEnd() const { return m_runEnd; }
    qint16 RunValue() const { return m_runValue; }

private:
    qint64 Step(size_t i) const { return qint64(m_r[i].Time) - m_r[i - 1].Time; }

    const DB_DRV_FrameInfo* m_r;
    size_t m_n;
    size_t m_runEnd; // records before it, from the last run's start, take m_runValue
    qint16 m_runValue;
};

} // namespace derivedaccel
