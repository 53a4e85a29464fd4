/*
 * Local-time offsets for records, with a one-minute cache of the PC zone's offset.
 */
#include "CRecordLocalTime.h"

#include <ctime>

int CRecordLocalTime::PcOffsetMinutesAt(qint64 utcSeconds)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    // tm_gmtoff is seconds east of UTC; a failed conversion gives offset 0.
    return int(local.tm_gmtoff / 60);
}

int CRecordLocalTime::PcOffsetMinutes(quint32 utcSeconds)
{
    const qint64 seconds = utcSeconds;
    const qint64 minute = seconds / 60;
    if (minute == m_cachedMinute)
        return m_cachedOffset;
    const int first = PcOffsetMinutesAt(minute * 60);
    // The offset changes inside this minute: answer for the exact second and cache nothing.
    if (first != PcOffsetMinutesAt(minute * 60 + 59))
        return PcOffsetMinutesAt(seconds);
    m_cachedMinute = minute;
    m_cachedOffset = first;
    return first;
}
