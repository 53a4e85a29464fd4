// Navigation over the loaded entries: searches for pictures, sound, GPS and external records,
// and the seeks that place the cursors.
#include "CInfoFrameIdx.h"

#include "RecordingLayout.h"
#include "common/core/TimeBase.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Searches

int CInfoFrameIdx::FindNextOfType(int from, int type, int channel) const
{
    const int n = int(m_entries.size());
    if (from >= n - 1)
        return -1;
    const bool perChannel = type == FRAME_VIDEO || type == FRAME_AUDIO;
    for (int i = std::max(from + 1, 0); i < n; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        if (h.type == type && (!perChannel || h.channel == channel))
            return i;
    }
    return -1;
}

int CInfoFrameIdx::NextPicture(int from, int channel) const
{
    const int n = int(m_entries.size());
    for (int i = std::max(from + 1, 0); i < n; ++i)
        if (IsPicture(i, channel))
            return i;
    return -1;
}

int CInfoFrameIdx::FindNextAudio(int channel, int from) const
{
    const int n = int(m_entries.size());
    if (from >= n - 1)
        return -1;
    if (from < 0)
        return FindNextOfType(from, FRAME_AUDIO, channel);
    const qint64 limit = TimeOf(from) + 1000;
    for (int i = from + 1; i < n; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        if (h.type == FRAME_AUDIO && h.channel == channel)
            return TimeOf(i) <= limit ? i : -1;
        // In time order nothing further on starts within the second.
        if (m_sorted && TimeOf(i) > limit)
            return -1;
    }
    return -1;
}

int CInfoFrameIdx::FindNextKeyFrame(int from, int channel, qint64 time, int any) const
{
    const int n = int(m_entries.size());
    if (from >= n - 1)
        return -1;
    // In file order the window is searched up to a step back of the recorder's clock: past it
    // the same times come again, from a later stretch of the recording.
    const bool steps = !any && !m_sorted;
    bool walked = steps && from >= 0 && IsPicture(from, channel);
    qint64 last = walked ? TimeOf(from) : 0;
    for (int i = std::max(from + 1, 0); i < n; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        const qint64 t = TimeOf(i);
        if (!any && m_sorted && t > time)
            return -1; // past the window: nothing later qualifies
        if (steps && IsPicture(i, channel)) {
            if (walked && t < last)
                return -1;
            walked = true;
            last = t;
        }
        if (!h.IsKeyPicture() || h.channel != channel)
            continue;
        if (any || (time - t >= 0 && time - t <= 1000))
            return i;
    }
    return -1;
}

int CInfoFrameIdx::FindPrevVideo(int from, int channel) const
{
    if (from <= 0)
        return -1;
    for (int i = std::min(from, int(m_entries.size())) - 1; i >= 0; --i)
        if (IsPicture(i, channel))
            return i;
    return -1;
}

int CInfoFrameIdx::FindPrevVideoNear(int channel, int from, qint64 time) const
{
    if (from <= 0)
        return -1;
    const int n = int(m_entries.size());
    // In file order the walk ends at a step back of the recorder's clock, as the forward search.
    bool walked = !m_sorted && from < n && IsPicture(from, channel);
    qint64 last = walked ? TimeOf(from) : 0;
    for (int i = std::min(from, n) - 1; i >= 0; --i) {
        const qint64 t = TimeOf(i);
        if (m_sorted && t < time)
            return -1; // below the window: nothing earlier qualifies
        if (!IsPicture(i, channel))
            continue;
        if (walked && t > last)
            return -1;
        walked = !m_sorted;
        last = t;
        if (t - time >= 0 && t - time <= 1000)
            return i;
    }
    return -1;
}

int CInfoFrameIdx::FindPrevKeyFrameNear(int channel, int from, qint64 time, qint64 limit) const
{
    if (from <= 0)
        return -1;
    const int n = int(m_entries.size());
    bool walked = !m_sorted && from < n && IsPicture(from, channel);
    qint64 last = walked ? TimeOf(from) : 0;
    for (int i = std::min(from, n) - 1; i >= 0; --i) {
        const qint64 t = TimeOf(i);
        if (m_sorted && t < time)
            return -1;
        if (!IsPicture(i, channel))
            continue;
        if (walked && t > last)
            return -1;
        // Up to the step the times only fall walking down: nothing further on is late enough.
        if (t < time)
            return -1;
        walked = !m_sorted;
        last = t;
        if (t <= limit && m_entries[size_t(i)].header.IsKeyPicture())
            return i;
    }
    return -1;
}

int CInfoFrameIdx::FindClockStep(int from, int channel, qint64 time, int direction) const
{
    const int n = int(m_entries.size());
    if (m_sorted || from < 0 || from >= n || !IsPicture(from, channel))
        return -1;
    const bool forward = direction >= 0;
    qint64 last = TimeOf(from);
    for (int i = forward ? from + 1 : from - 1; i >= 0 && i < n; i += forward ? 1 : -1) {
        if (!IsPicture(i, channel))
            continue;
        const qint64 t = TimeOf(i);
        // The picture walked last must have been passed by the time.
        if (forward ? last >= time : last <= time)
            return -1;
        if (forward ? t < last : t > last)
            return i;
        last = t;
    }
    return -1;
}

bool CInfoFrameIdx::SeekAudio(int channel, const SYSTEMTIME& when)
{
    if (!ValidChannel(channel))
        return false;
    SetAudioCursor(channel, -1);
    const std::optional<qint64> time = SystemTimeToMs(when);
    if (!time)
        return false;
    const qint64 t = *time;
    // The block i is the one before the first block j that starts within 100 ms after the time.
    int i = -1;
    int j = -1;
    if (m_sorted) {
        // Only blocks starting after the time can be j: begin the walk there.
        auto first = std::upper_bound(m_entries.begin(), m_entries.end(), t,
                                      [](qint64 v, const QV_FrameIdx& e) { return v < e.header.UtcMs(); });
        j = FindNextOfType(int(first - m_entries.begin()) - 1, FRAME_AUDIO, channel);
        if (j >= 0) {
            for (int k = j - 1; k >= 0 && i < 0; --k)
                if (m_entries[size_t(k)].header.type == FRAME_AUDIO && m_entries[size_t(k)].header.channel == channel)
                    i = k;
            if (i < 0) { // the first block of all has no block before it
                i = j;
                j = FindNextOfType(j, FRAME_AUDIO, channel);
            }
        }
        if (i >= 0 && j >= 0 && TimeOf(j) - 100 <= t && t < TimeOf(j))
            SetAudioCursor(channel, i);
    } else {
        // In file order a time may come twice (the recorder's clock stepped back): the sound
        // goes with the picture under the channel's video cursor, the block nearest to it.
        const int near = VideoCursor(channel);
        int chosen = -1;
        for (i = FindNextOfType(-1, FRAME_AUDIO, channel); i >= 0; i = j) {
            j = FindNextOfType(i, FRAME_AUDIO, channel);
            if (j < 0)
                break;
            if (TimeOf(j) - 100 <= t && t < TimeOf(j)) {
                if (chosen < 0 || std::abs(i - near) < std::abs(chosen - near))
                    chosen = i;
                if (near < 0 || i >= near)
                    break; // later blocks lie farther
            }
        }
        if (chosen >= 0)
            SetAudioCursor(channel, chosen);
    }
    return AudioCursor(channel) != -1;
}

// The record in force at a time among the entries that `match`: the last one whose second
// has begun, unless the time lies before the next one. Returns -1 when none has begun.
template <typename Match>
int CInfoFrameIdx::WalkInForce(qint64 time, Match match) const
{
    const int n = int(m_entries.size());
    auto next = [&](int from) {
        for (int i = from + 1; i < n; ++i)
            if (match(m_entries[size_t(i)].header))
                return i;
        return -1;
    };
    if (m_sorted) {
        // What the walk below reaches, found from the first entry after the time: the last
        // match at or before the time, when a later match follows it; with none later, the
        // one before it; with none at or before, the first match when a second one follows
        // and its second has begun.
        auto prev = [&](int from) {
            for (int i = from - 1; i >= 0; --i)
                if (match(m_entries[size_t(i)].header))
                    return i;
            return -1;
        };
        const int after = UpperBound(time);
        const int last = prev(after);
        if (last < 0) {
            const int first = next(after - 1);
            return first >= 0 && next(first) >= 0 && time / 1000 >= TimeOf(first) / 1000 ? first : -1;
        }
        return next(after - 1) >= 0 ? last : prev(last);
    }
    int cursor = -1;
    for (int j = next(-1); j >= 0;) {
        const int k = next(j);
        if (k < 0 || time / 1000 < TimeOf(j) / 1000)
            break;
        cursor = j;
        if (time < TimeOf(k))
            break;
        j = k;
    }
    return cursor;
}

int CInfoFrameIdx::UpperBound(qint64 time) const
{
    auto it = std::upper_bound(m_entries.begin(), m_entries.end(), time,
                               [](qint64 v, const QV_FrameIdx& e) { return v < e.header.UtcMs(); });
    return int(it - m_entries.begin());
}

int CInfoFrameIdx::SeekToTime(qint64 time, SYSTEMTIME& when)
{
    SetVideoCursor(0, -1);
    SetAudioCursor(0, -1);
    m_gpsCursor = -1;
    m_externalCursor = -1;
    const SYSTEMTIME asked = when;
    bool chosen = false;
    qint64 best = std::numeric_limits<qint64>::max();
    const int channels = std::min(m_channelCount, kChannelSlots);
    // In time order the pictures that start less than a second before the time (or after it)
    // begin at the first entry after time - 1000.
    const int near = m_sorted ? UpperBound(time - 1000) : -1;
    for (int c = 0; c < channels; ++c) {
        int e = -1;
        if (m_sorted) {
            e = NextPicture(near - 1, c);
            if (e < 0)
                e = FindPrevVideo(int(m_entries.size()), c);
        } else {
            // The first picture that starts less than a second before the time (or at it),
            // else the first after it, else the last.
            for (e = NextPicture(-1, c); e >= 0;) {
                const int after = NextPicture(e, c);
                if (time < TimeOf(e) + 1000 || after < 0)
                    break;
                e = after;
            }
        }
        if (e < 0)
            continue;
        SetVideoCursor(c, e);
        best = std::min(best, TimeOf(e));
        chosen = true;
    }
    if (chosen)
        when = MsToSystemTime(best);
    for (int c = 0; c < channels; ++c) {
        const int a = WalkInForce(time, [c](const QV_FrameHeader& h) { return h.type == FRAME_AUDIO && h.channel == c; });
        if (a >= 0)
            SetAudioCursor(c, a);
    }
    m_gpsCursor = WalkInForce(time, [](const QV_FrameHeader& h) { return h.type == FRAME_GPS; });
    m_externalCursor = WalkInForce(time, [](const QV_FrameHeader& h) { return h.type == FRAME_EXTERNAL; });
    if (when.wYear == 0)
        when = asked;
    return 1;
}

int CInfoFrameIdx::FindExternalAtTime(qint64 seconds)
{
    const int n = int(m_entries.size());
    if (m_sorted) {
        // The last external record whose second has begun; none keeps the cursor.
        const auto after = std::upper_bound(m_entries.begin(), m_entries.end(), seconds,
                                            [](qint64 v, const QV_FrameIdx& e) { return v < qint64(e.header.seconds); });
        for (int i = int(after - m_entries.begin()) - 1; i >= 0; --i)
            if (m_entries[size_t(i)].header.type == FRAME_EXTERNAL) {
                m_externalCursor = i;
                break;
            }
        return m_externalCursor;
    }
    // A second held twice in file order (the recorder's clock stepped back): the record of that
    // second nearest the picture under the video cursor.
    const int near = VideoCursor(0);
    if (near >= 0) {
        int chosen = -1;
        for (int i = 0; i < n; ++i)
            if (m_entries[size_t(i)].header.type == FRAME_EXTERNAL && qint64(m_entries[size_t(i)].header.seconds) == seconds
                && (chosen < 0 || std::abs(i - near) < std::abs(chosen - near)))
                chosen = i;
        if (chosen >= 0) {
            m_externalCursor = chosen;
            return chosen;
        }
    }
    auto next = [&](int from) {
        for (int i = from + 1; i < n; ++i)
            if (m_entries[size_t(i)].header.type == FRAME_EXTERNAL)
                return i;
        return -1;
    };
    for (int i = next(-1); i >= 0;) {
        const qint64 s = m_entries[size_t(i)].header.seconds;
        const int k = next(i);
        if (seconds < s)
            break;
        // The last record stands for the rest of the recording.
        if (k < 0 || seconds < qint64(m_entries[size_t(k)].header.seconds)) {
            m_externalCursor = i;
            break;
        }
        m_externalCursor = i;
        i = k;
    }
    return m_externalCursor;
}


// ---------------------------------------------------------------------------------------------
// A place in the recording: a picture, whatever time it bears

int CInfoFrameIdx::FindPicture(const PicturePlace& place) const
{
    if (!place.IsSet())
        return -1;
    const int n = int(m_entries.size());
    for (int i = 0; i < n; ++i)
        if (place.Is(m_entries[size_t(i)].header))
            return i;
    return -1;
}

int CInfoFrameIdx::PictureSecondBefore(int entry) const
{
    const int n = int(m_entries.size());
    if (entry < 0 || entry >= n || !m_entries[size_t(entry)].header.IsPicture())
        return -1;
    const int channel = m_entries[size_t(entry)].header.channel;
    const qint64 time = TimeOf(entry);
    int first = entry;
    qint64 after = time;
    for (int i = entry - 1; i >= 0; --i) {
        if (!IsPicture(i, channel))
            continue;
        const qint64 t = TimeOf(i);
        // Later than the picture after it: the other side of a step back of the clock.
        if (t > after || t <= time - 1000)
            break;
        first = i;
        after = t;
    }
    return first;
}

int CInfoFrameIdx::SeekToPicture(int entry, SYSTEMTIME& when)
{
    const int n = int(m_entries.size());
    if (entry < 0 || entry >= n || !m_entries[size_t(entry)].header.IsPicture())
        return 0;
    const int channel = m_entries[size_t(entry)].header.channel;
    const qint64 time = TimeOf(entry);
    SYSTEMTIME at = MsToSystemTime(time);
    SeekToTime(time, at);
    SetVideoCursor(channel, entry);
    if (!m_sorted) {
        // A time held twice: what is in force is what came before the picture in its own
        // stretch of the recording, not the first pass's records of that time.
        auto inForce = [&](auto match) {
            qint64 after = time; // the picture walked last
            for (int i = entry - 1; i >= 0; --i) {
                const QV_FrameHeader& h = m_entries[size_t(i)].header;
                const qint64 t = TimeOf(i);
                if (IsPicture(i, channel)) {
                    if (t > after)
                        return -1;
                    after = t;
                } else if (match(h) && t <= time) {
                    return i;
                }
            }
            return -1;
        };
        for (int c = 0; c < std::min(m_channelCount, kChannelSlots); ++c) {
            const int a = inForce([c](const QV_FrameHeader& h) { return h.type == FRAME_AUDIO && h.channel == c; });
            if (a >= 0)
                SetAudioCursor(c, a);
        }
        if (const int g = inForce([](const QV_FrameHeader& h) { return h.type == FRAME_GPS; }); g >= 0)
            m_gpsCursor = g;
        if (const int x = inForce([](const QV_FrameHeader& h) { return h.type == FRAME_EXTERNAL; }); x >= 0)
            m_externalCursor = x;
    }
    when = MsToSystemTime(time);
    return 1;
}
