#include "CFramePacer.h"

int CFramePacer::RepeatsBefore(bool keyFrame) const
{
    if (!keyFrame || m_frames == 0 || m_frames == m_rate)
        return 0;
    return m_rate > m_frames ? m_rate - m_frames : 0;
}

bool CFramePacer::Take(bool keyFrame)
{
    ++m_frames;
    if (keyFrame) {
        m_frames = 1;
        return true;
    }
    if (m_frames <= m_rate)
        return true;
    --m_frames;
    return false;
}
