/*
 * Holds the state side of the frame index. The constructor clears stale rebuilt indexes from the
 * private temp folder. Copy and assignment duplicate the loaded entries and fields but not the
 * descriptor, the buffers or the failure state, and Reset returns every field to empty. The cursor
 * accessors bound channels to kChannelSlots, and the data-file helpers open, size and close the
 * descriptor that payload reads use. Entries and the descriptor change only under m_lock held
 * alone, readers take it shared, and cursors are atomics so other threads may move them without
 * it.
 */
#include "CInfoFrameIdx.h"

#include "CDataFileReader.h"
#include "IFrameIndexHost.h"
#include "common/card/RecordingNames.h"
#include "common/core/FailureText.h"
#include "RecordingPassword.h"
#include "TempIndexFiles.h"

#include "platform/Folders.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------

CInfoFrameIdx::CInfoFrameIdx(IFrameIndexHost* host) : m_host(host)
{
    // -1 is a cursor's "none"; the header gives these arrays no initial value.
    for (auto& c : m_videoCursor)
        c = -1;
    for (auto& c : m_audioCursor)
        c = -1;
    m_tempFolder = platform::PrivateTempFolder();
    DeleteTempIndexFiles(m_tempFolder);
}

CInfoFrameIdx::~CInfoFrameIdx()
{
    Reset();
    DeleteTempIndexFiles(m_tempFolder);
}

// Delegating first gives the copy the same host, its own temp folder and m_fd of -1, so it reads
// no payload until a data file is opened.
CInfoFrameIdx::CInfoFrameIdx(const CInfoFrameIdx& other) : CInfoFrameIdx(other.m_host)
{
    *this = other;
}

CInfoFrameIdx& CInfoFrameIdx::operator=(const CInfoFrameIdx& o)
{
    // Without this, the shared hold of o.m_lock and the exclusive hold in InstallEntries would be
    // on the same mutex and deadlock.
    if (this == &o)
        return *this;
    {
        std::shared_lock theirs(o.m_lock);
        // The entries are copied under the other's lock, which is released before InstallEntries
        // locks this object, so the two locks are never held together.
        std::vector<QV_FrameIdx> entries = o.m_entries;
        theirs.unlock();
        InstallEntries(std::move(entries));
    }
    m_lite = o.m_lite;
    m_compact = o.m_compact;
    m_start = o.m_start;
    m_end = o.m_end;
    m_endCalendar = o.m_endCalendar;
    m_gpsAligned = o.m_gpsAligned;
    m_channelCount = o.m_channelCount;
    m_password = o.m_password;
    m_dataHeader = o.m_dataHeader;
    m_vehicleId = o.m_vehicleId;
    m_userId = o.m_userId;
    // Atomics cannot be copy-assigned, so each cursor is loaded and stored on its own.
    for (int c = 0; c < kChannelSlots; ++c) {
        m_videoCursor[size_t(c)] = o.m_videoCursor[size_t(c)].load();
        m_audioCursor[size_t(c)] = o.m_audioCursor[size_t(c)].load();
    }
    m_gpsCursor = o.m_gpsCursor.load();
    m_externalCursor = o.m_externalCursor.load();
    m_videoOrdinal = o.m_videoOrdinal;
    m_path = o.m_path;
    m_tempIndexPath = o.m_tempIndexPath;
    m_sorted = o.m_sorted;
    m_pictureWidth = o.m_pictureWidth;
    m_pictureHeight = o.m_pictureHeight;
    m_frameRate = o.m_frameRate;
    m_hasAudio = o.m_hasAudio;
    m_cutShortAt = o.m_cutShortAt;
    m_unreadFrom = o.m_unreadFrom;
    m_unreadError = o.m_unreadError;
    return *this;
}

bool CInfoFrameIdx::DataFileChanged() const
{
    // Both sides are the identity of the file at m_loadPath, so a file that appeared or vanished
    // since the load began compares unequal too.
    return DataFileIdentity(m_loadPath) != m_loadedIdentity;
}

void CInfoFrameIdx::InstallEntries(std::vector<QV_FrameIdx>&& entries)
{
    std::vector<QV_FrameIdx> old;
    {
        std::lock_guard lock(m_lock);
        // The old vector is swapped out rather than overwritten, so its memory is released after
        // the exclusive hold ends and readers wait less.
        old.swap(m_entries);
        m_entries = std::move(entries);
    }
    // `old` is freed outside the lock.
}

void CInfoFrameIdx::Reset()
{
    m_path.clear();
    for (auto& c : m_videoCursor)
        c = -1;
    for (auto& c : m_audioCursor)
        c = -1;
    m_gpsCursor = -1;
    m_externalCursor = -1;
    m_videoOrdinal = {};
    m_start = m_end = 0;
    m_endCalendar = {};
    m_gpsAligned = false;
    m_compact = false;
    // 1 is the count ReadDataHeader starts from.
    m_channelCount = 1;
    m_password = 0;
    m_dataHeader = {};
    m_vehicleId.clear();
    m_userId.clear();
    InstallEntries({});
    m_lite = {};
    m_tempIndexPath.clear();
    m_rebuilt = QByteArray();
    m_error.clear();
    m_failure = LoadFailure::None;
    m_failureDetail.clear();
    m_sorted = false;
    m_pictureWidth = m_pictureHeight = 0;
    m_frameRate = 0;
    m_hasAudio = false;
    m_cutShortAt = 0;
    // -1 and 0 mean the data file was read as far as a load needed.
    m_unreadFrom = -1;
    m_unreadError = 0;
    CloseDataFile();
    // The data file is closed: no read holds a buffer any more.
    for (auto* group : {&m_videoBuffer, &m_audioBuffer})
        for (Buffer& b : *group)
            b = {};
    m_externalBuffer = {};
    // Zeroing the count makes CollectedAudioBytes report nothing gathered.
    m_collect.fill(0);
    m_collected = 0;
}

// ---------------------------------------------------------------------------------------------
// Cursors

int CInfoFrameIdx::VideoCursor(int channel) const
{
    // This checks only kChannelSlots, not the channel count: channel 1 of a one-channel index
    // still reads its slot.
    return channel >= 0 && channel < kChannelSlots ? m_videoCursor[size_t(channel)].load() : -1;
}

void CInfoFrameIdx::SetVideoCursor(int channel, int index)
{
    if (channel >= 0 && channel < kChannelSlots)
        m_videoCursor[size_t(channel)] = index;
}

int CInfoFrameIdx::AudioCursor(int channel) const
{
    return channel >= 0 && channel < kChannelSlots ? m_audioCursor[size_t(channel)].load() : -1;
}

void CInfoFrameIdx::SetAudioCursor(int channel, int index)
{
    if (channel >= 0 && channel < kChannelSlots)
        m_audioCursor[size_t(channel)] = index;
}

void CInfoFrameIdx::ResetCursors(int direction)
{
    // Any other direction leaves every cursor untouched.
    if (direction != 1 && direction != 2)
        return;
    const int n = int(m_entries.size());
    const bool forward = direction == 1;
    // Forward returns the first match and backward the last. For example, with channel-1 video at
    // entries 3 and 8, direction 1 gives 3 and direction 2 gives 8.
    auto find = [&](auto match) {
        if (forward) {
            for (int i = 0; i < n; ++i)
                if (match(m_entries[size_t(i)].header))
                    return i;
        } else {
            for (int i = n - 1; i >= 0; --i)
                if (match(m_entries[size_t(i)].header))
                    return i;
        }
        return -1;
    };
    auto place = [](std::atomic<int>& cursor, int found) {
        if (found >= 0)
            cursor = found;
    };
    // Cursors of channels at or above the channel count keep their values.
    for (int c = 0; c < std::min(m_channelCount, kChannelSlots); ++c) {
        place(m_videoCursor[size_t(c)],
              find([c](const QV_FrameHeader& h) { return h.IsVideo() && h.channel == c; }));
        place(m_audioCursor[size_t(c)],
              find([c](const QV_FrameHeader& h) { return h.type == FRAME_AUDIO && h.channel == c; }));
    }
    place(m_gpsCursor, find([](const QV_FrameHeader& h) { return h.type == FRAME_GPS; }));
    place(m_externalCursor, find([](const QV_FrameHeader& h) { return h.type == FRAME_EXTERNAL; }));
}

// ---------------------------------------------------------------------------------------------
// Data file and data header

bool CInfoFrameIdx::IsDataFileOpen() const
{
    // Shared, because OpenDataFile and CloseDataFile write m_fd under the lock held alone.
    std::shared_lock lock(m_lock);
    return m_fd >= 0;
}

bool CInfoFrameIdx::OpenDataFile(const QString& path)
{
    // Closing first means a failed open leaves no descriptor of the previous recording behind.
    CloseDataFile();
    const QString found = FindDataFile(path);
    if (found.isEmpty()) {
        m_error = QStringLiteral("Cannot open the data file of %1: %2").arg(path, SystemWords(ENOENT));
        return false;
    }
    qint64 size = 0;
    const int fd = platform::OpenRegularFile(found, &m_error, &size);
    // OpenRegularFile has already filled m_error.
    if (fd < 0)
        return false;
    // A read ahead from below where reads stop would join good blocks to failing ones in a span
    // that fails whole.
    if (m_stopAt >= 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    std::lock_guard lock(m_lock);
    m_fd = fd;
    // Payloads past where the load stopped reading are none of the recording it holds.
    m_fileSize = m_stopAt >= 0 ? std::min(size, m_stopAt) : size;
    return true;
}

void CInfoFrameIdx::CloseDataFile()
{
    std::lock_guard lock(m_lock);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_fileSize = 0;
}

void CInfoFrameIdx::TakeDataHeader(const QV_DataHeader& header)
{
    m_dataHeader = header;
    // A zero word means no password; any other word is decoded with the running load's scramble
    // setting.
    m_password = header.passwordWord == 0 ? 0 : DecodeViewerPassword(header.passwordWord, m_options.scramble);
    m_vehicleId = header.VehicleId();
    m_userId = header.UserId();
}

bool CInfoFrameIdx::ReadDataHeader(const QString& path, CDataFileReader* keep)
{
    // Set before the open, so a failed read also leaves a count of 1.
    m_channelCount = 1;
    CDataFileReader own;
    CDataFileReader& reader = keep ? *keep : own;
    // The reader gets the same stop point as the load, so it sees the data file ending where the
    // load does.
    reader.StopAt(m_stopAt);
    // On failure the header fields are cleared, so a failed read leaves none of an earlier
    // recording's ids or password.
    if (!reader.Open(path)) {
        m_dataHeader = {};
        m_password = 0;
        m_vehicleId.clear();
        m_userId.clear();
        m_error = reader.Error();
        return false;
    }
    TakeDataHeader(reader.DataHeader());
    return true;
}

bool CInfoFrameIdx::PasswordAccepted()
{
    if (CheckRecordingPassword(m_password, Host()))
        return true;
    // Refused sorts this failure apart from unreadable or missing files for FailureReason.
    Fail(QStringLiteral("The password of %1 was not given.")
             .arg(m_path.isEmpty() ? QStringLiteral("the recording") : m_path),
         LoadFailure::Refused);
    return false;
}

