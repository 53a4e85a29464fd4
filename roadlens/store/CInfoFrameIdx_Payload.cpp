// Payload reads from the open data file, positional so that threads never share a file
// position, and the sound reads built on them.
#include "CInfoFrameIdx.h"

#include "RecordingLayout.h"
#include "common/core/TimeBase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

// The span comes from the indexed header and is accepted only inside the file. The test is size <=
// fileSize - offset, so offset + size is never formed and cannot overflow: with a 1000-byte file,
// offset 900 and size 200 fail because 200 > 100.
bool CInfoFrameIdx::PayloadSpan(int index, qint64& offset, qint64& size) const
{
    if (index < 0 || index >= int(m_entries.size()) || m_fd < 0)
        return false;
    const QV_FrameHeader& h = m_entries[size_t(index)].header;
    offset = h.payloadOffset;
    size = h.payloadSize;
    return offset <= m_fileSize && size <= m_fileSize - offset;
}

bool CInfoFrameIdx::ReadAt(qint64 offset, qint64 size, void* out, int* error) const
{
    auto* p = static_cast<char*>(out);
    qint64 done = 0;
    while (done < size) {
        // pread reads at an explicit offset without moving the descriptor's position, so reads
        // under the shared lock do not disturb one another. Short reads repeat until all size
        // bytes have arrived.
        const ssize_t got = ::pread(m_fd, p + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A read of zero bytes means the file ended early and is reported with error 0; any other
        // failure passes errno on.
        if (got <= 0) {
            if (error)
                *error = got < 0 ? errno : 0;
            return false;
        }
        done += got;
    }
    return true;
}

QByteArrayView CInfoFrameIdx::ReadInto(Buffer& buffer, int index, int* error)
{
    if (error)
        *error = 0;
    // A shared lock, so several reads may run at once, each into the buffer the caller passes.
    std::shared_lock lock(m_lock);
    qint64 offset = 0, size = 0;
    if (!PayloadSpan(index, offset, size))
        return {};
    // Grown with room to spare and never shrunk, so steady playback does not allocate.
    if (buffer.capacity < size) {
        // Example: a 50000-byte payload makes a 60000-byte buffer, and later payloads up to 60000
        // bytes reuse it.
        buffer.data = std::make_unique<quint8[]>(size_t(size + 10000));
        buffer.capacity = size + 10000;
    }
    if (!ReadAt(offset, size, buffer.data.get(), error))
        return {};
    // The view points into the buffer and stays valid until that buffer is next read into.
    return QByteArrayView(buffer.data.get(), size);
}

// Unlike ReadInto, the bytes go into a caller-owned array, which is cleared on any failure; no
// error code is reported.
bool CInfoFrameIdx::ReadPayloadCopy(int index, QByteArray& out) const
{
    out.clear();
    std::shared_lock lock(m_lock);
    qint64 offset = 0, size = 0;
    if (!PayloadSpan(index, offset, size))
        return false;
    out.resize(size);
    if (!ReadAt(offset, size, out.data())) {
        out.clear();
        return false;
    }
    return true;
}

bool CInfoFrameIdx::EntryAt(int index, QV_FrameIdx& out) const
{
    std::shared_lock lock(m_lock);
    if (index < 0 || index >= int(m_entries.size()))
        return false;
    out = m_entries[size_t(index)];
    return true;
}

int CInfoFrameIdx::EntriesAt(int first, int count, QV_FrameIdx* out) const
{
    std::shared_lock lock(m_lock);
    if (first < 0 || count <= 0 || first >= int(m_entries.size()))
        return 0;
    // Clamps count to the entries left: with 100 entries, first 95 and count 10, five entries are
    // copied.
    const int n = std::min(count, int(m_entries.size()) - first);
    std::copy_n(m_entries.begin() + first, n, out);
    return n;
}

QByteArrayView CInfoFrameIdx::ReadVideoFrame(int index, int channel, int* error)
{
    if (error)
        *error = 0;
    if (!ValidChannel(channel))
        return {};
    // A negative index reads at the channel's current video cursor. Each channel has its own
    // buffer, so a read on one channel does not overwrite another channel's view.
    if (index < 0)
        index = VideoCursor(channel);
    return ReadInto(m_videoBuffer[size_t(channel)], index, error);
}

QByteArrayView CInfoFrameIdx::ReadAudioPayload(int channel, int index, int* error)
{
    if (error)
        *error = 0;
    if (!ValidChannel(channel))
        return {};
    if (index < 0)
        index = AudioCursor(channel);
    return ReadInto(m_audioBuffer[size_t(channel)], index, error);
}

QByteArrayView CInfoFrameIdx::ReadExternalRecord(int index)
{
    // A negative index likewise reads at the external cursor; no error code is passed on.
    if (index < 0)
        index = m_externalCursor;
    return ReadInto(m_externalBuffer, index);
}

int CInfoFrameIdx::ReadAudioFrame(int channel, std::uint8_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    const int from = ValidChannel(channel) ? AudioCursor(channel) : -1;
    const int n = FindNextAudio(channel, from);
    if (n < 0)
        return 0;
    const QByteArrayView payload = ReadAudioPayload(channel, n);
    // The cursor moves to n before the read's result is checked, whether or not the read
    // succeeded.
    if (ValidChannel(channel))
        SetAudioCursor(channel, n);
    if (payload.isNull())
        return 0;
    // A payload longer than capacity is cut to capacity bytes, and the rest is dropped.
    const int copied = int(std::min<qint64>(payload.size(), capacity));
    std::memcpy(buffer, payload.data(), size_t(copied));
    return copied;
}

bool CInfoFrameIdx::LastAudioTime(int channel, std::int64_t& ms) const
{
    const int cursor = AudioCursor(channel);
    if (cursor < 0 || cursor >= int(m_entries.size()))
        return false;
    // Gives the time of the entry at the audio cursor; the result is false when the cursor lies
    // outside the entries.
    ms = TimeOf(cursor);
    return true;
}

QByteArrayView CInfoFrameIdx::CollectAudioFrames(int channel, qint64 time)
{
    // The area is zeroed on every call, because the whole area is returned, not only the bytes
    // filled.
    m_collect.fill(0);
    m_collected = 0;
    // A pending seek request is consumed once through exchange. If that seek fails, the request is
    // still cleared and nothing is returned.
    if (m_audioSeekFlag.exchange(0) && !SeekAudio(channel, MsToSystemTime(time)))
        return {};
    const int first = FindNextAudio(channel, AudioCursor(channel));
    if (first < 0)
        return {};
    int appended = 0;
    const int n = int(m_entries.size());
    // Takes at most 10 blocks per call, and only audio entries of this channel. The cursor follows
    // each block taken, so the next call resumes after the last one.
    for (int i = first; i < n && appended < 10; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        if (h.type != FRAME_AUDIO || h.channel != channel)
            continue;
        // Stops once the area is full.
        if (m_collected > kAudioCollectSize - 1)
            break;
        const QByteArrayView payload = ReadAudioPayload(channel, i);
        // A block that cannot be read, or that would not fit whole, ends the gathering.
        if (payload.isNull() || payload.size() > kAudioCollectSize - m_collected)
            break;
        std::memcpy(m_collect.data() + m_collected, payload.data(), size_t(payload.size()));
        m_collected += int(payload.size());
        ++appended;
        SetAudioCursor(channel, i);
    }
    if (appended == 0)
        return {};
    return QByteArrayView(m_collect.data(), kAudioCollectSize);
}
