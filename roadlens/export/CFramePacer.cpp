#include "CFramePacer.h"

#include <algorithm>
#include <cmath>

CFramePacer::CFramePacer(int rate, qint64 firstMs, qint64 endMs)
    : m_rate(rate < 1 ? 1 : rate), m_firstMs(double(firstMs)), m_endMs(endMs)
{
}

qint64 CFramePacer::TickAt(double ms) const
{
    return std::llround((ms - m_firstMs) * m_rate / 1000.0);
}

qint64 CFramePacer::EndTick() const
{
    return qint64(std::ceil((double(m_endMs) - m_firstMs) * m_rate / 1000.0));
}

CFramePacer::Placement CFramePacer::Place(qint64 stamp)
{
    const qint64 lastStamp = m_pictureStamp;
    const double ms = stamp == lastStamp ? m_pictureMs + 1000.0 / m_rate : double(stamp);
    m_pictureStamp = stamp;
    m_pictureMs = ms;
    qint64 tick = TickAt(ms);
    const qint64 limit = qint64(kBreakSeconds) * m_rate;
    // Before the first tick a picture leads up to it (decoded from its key picture); once the
    // movie has begun, a jump this far on, or a step back past the picture before, is no time
    // that passed.
    const bool before = m_ticks == 0 && tick < 0;
    const bool back = double(stamp) < double(lastStamp) - 1000.0 / m_rate;
    m_broke = !before && (tick > m_ticks + limit || (m_ticks > 0 && back));
    if (m_broke) {
        m_priorFirstMs = m_firstMs;
        m_priorStamp = lastStamp;
        m_firstMs = ms - double(m_ticks) * 1000.0 / m_rate;
        tick = m_ticks;
    }
    if (tick < m_ticks || tick >= EndTick())
        return {};
    const Placement p{int(tick - m_ticks), true};
    m_ticks = tick + 1;
    return p;
}

int CFramePacer::RepeatsToEnd(qint64 nextStamp) const
{
    const qint64 left = EndTick() - m_ticks;
    const qint64 limit = qint64(kBreakSeconds) * m_rate;
    if (m_ticks == 0 || left <= 0 || left > limit)
        return 0;
    if (nextStamp != kNoStamp && TickAt(double(nextStamp)) > m_ticks + limit)
        return 0;
    return int(left);
}

qint64 CFramePacer::SampleAt(qint64 ms, int rate) const
{
    return std::llround((double(ms) - m_firstMs) * rate / 1000.0);
}

CFramePacer::SoundPart CFramePacer::PlaceSound(qint64 stamp, qint64 samples, int rate)
{
    // Recorded nearer the picture before the break than the one after it: the old clock.
    const bool prior = m_broke
        && std::abs(double(stamp) - double(m_priorStamp)) < std::abs(double(stamp) - double(m_pictureStamp));
    const double firstMs = prior ? m_priorFirstMs : m_firstMs;
    const auto sampleAt = [&](qint64 ms) { return std::llround((double(ms) - firstMs) * rate / 1000.0); };
    const qint64 at = stamp == m_soundStamp ? m_soundEnd : sampleAt(stamp);
    m_soundStamp = stamp;
    m_soundEnd = at + samples;
    const qint64 first = std::max<qint64>(0, -at);
    const qint64 count = std::min(samples, sampleAt(m_endMs) - at) - first;
    return count > 0 ? SoundPart{at, first, count} : SoundPart{};
}
