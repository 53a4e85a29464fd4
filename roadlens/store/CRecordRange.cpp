/*
 * Finds a time range's first picture and first record among a recording's entries, read through a
 * header callback, and tells when a record lies past the range's end.
 */
#include "CRecordRange.h"

#include <utility>

CRecordRange::CRecordRange(qint64 startSecond, qint64 endSecond, PicturePlace from)
    : m_start(startSecond), m_end(endSecond), m_from(std::move(from))
{
}

int CRecordRange::FirstPicture(const HeaderAt& at, int count, const QString& path) const
{
    QV_FrameHeader h;
    // The given picture is searched for only in its own recording, and only when its second is not
    // before the start.
    if (m_from.IsSet() && m_from.path == path && m_from.ms / 1000 >= m_start) {
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i)
            if (at(i, h) && m_from.Is(h))
                found = i;
        if (found >= 0) {
            // Back over the pictures of the range's first seconds in the same stretch: a picture
            // later than the one after it is the other side of a step back of the clock.
            int first = found;
            qint64 after = m_from.ms;
            for (int i = found - 1; i >= 0; --i) {
                if (!at(i, h) || !IsRangePicture(h))
                    continue;
                // Stops before the start second, or at a picture later than the one after it: a
                // picture at 11.5 s ahead of ones at 10.2 s and 10.6 s ends the walk.
                if (qint64(h.seconds) < m_start || h.UtcMs() > after)
                    break;
                first = i;
                after = h.UtcMs();
            }
            return first;
        }
    }
    for (int i = 0; i < count; ++i)
        if (at(i, h) && IsRangePicture(h) && qint64(h.seconds) >= m_start)
            return i;
    return -1;
}

int CRecordRange::FirstRecord(const HeaderAt& at, int firstPicture) const
{
    QV_FrameHeader h;
    if (firstPicture < 0 || !at(firstPicture, h))
        return firstPicture;
    const qint64 picture = h.UtcMs();
    int first = firstPicture;
    for (int i = firstPicture - 1; i >= 0; --i) {
        // Any channel-0 picture stops the walk, so only records of other kinds directly before the
        // picture join it.
        if (!at(i, h) || IsRangePicture(h))
            break;
        const qint64 t = h.UtcMs();
        if (qint64(h.seconds) < m_start || t > picture || t < picture - 1000)
            break;
        first = i;
    }
    return first;
}

bool CRecordRange::EndsAt(const QV_FrameHeader& h) const
{
    return qint64(h.seconds) > m_end;
}
