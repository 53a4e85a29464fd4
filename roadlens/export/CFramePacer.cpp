#include "CFramePacer.h"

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
    const double ms = stamp == m_pictureStamp ? m_pictureMs + 1000.0 / m_rate : double(stamp);
    m_pictureStamp = stamp;
    m_pictureMs = ms;
    qint64 tick = TickAt(ms);
    const qint64 limit = qint64(kBreakSeconds) * m_rate;
    // Before the first tick a picture leads up to it (decoded from its key picture); once the
    // movie has begun, a jump this far is no time that passed.
    const bool before = m_ticks == 0 && tick < 0;
    if (!before && (tick > m_ticks + limit || tick < m_ticks - limit)) {
        m_firstMs = ms - double(m_ticks) * 1000.0 / m_rate;
        tick = m_ticks;
    }
    if (tick < m_ticks || tick >= EndTick())
        return {};
    const Placement p{int(tick - m_ticks), true};
    m_ticks = tick + 1;
    return p;
}

int CFramePacer::RepeatsToEnd() const
{
    const qint64 left = EndTick() - m_ticks;
    if (m_ticks == 0 || left <= 0 || left > qint64(kBreakSeconds) * m_rate)
        return 0;
    return int(left);
}

qint64 CFramePacer::SampleAt(qint64 ms, int rate) const
{
    return std::llround((double(ms) - m_firstMs) * rate / 1000.0);
}

qint64 CFramePacer::SoundAt(qint64 stamp, qint64 samples, int rate)
{
    const qint64 at = stamp == m_soundStamp ? m_soundEnd : SampleAt(stamp, rate);
    m_soundStamp = stamp;
    m_soundEnd = at + samples;
    return at;
}
