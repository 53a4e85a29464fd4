#pragma once
// The in-memory frame index of one recording: the records of its .mdx (or, when that is
// missing, of an index rebuilt from the data file) as index entries with local times, the
// recording's time range, the fields of its data header, per-channel cursors for stepping
// through the frames, and the open data file that payloads are read from.
//
// Three loads: playback (channel-0 records, local times, sorted, password asked, results
// handed to the views), compact (channel-0 pictures as QV_FrameIdxLite for the event search)
// and raw (every record with UTC times, for the backup writer and the exporters; falls back to
// walking the data file). A load touches no window: progress, the password prompt and the
// views go through IFrameIndexHost, so a load may run on a worker thread. A failed load
// leaves no entries; callers Reset before loading another recording.

#include "PasswordScramble.h"
#include "QV_DataHeader.h"
#include "QV_FrameIdx.h"
#include "QV_FrameIdxLite.h"
#include "WinTypes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class CIndexFile;
class CInfoSetting;
class IFrameIndexHost;

class CInfoFrameIdx {
public:
    // Channels the per-channel members hold; a channel at or above this (or above the
    // channel count) is no channel of this index.
    static constexpr int kChannelSlots = 8;
    // A short read of the .mdx restarts the raw load at most this often.
    static constexpr int kIndexReadAttempts = 3;

    // `host` and `settings` default to the running program's (IFrameIndexHost::Current,
    // CInfoSetting::Current) at the time of each load. Removes the rebuilt indexes in the
    // private temporary folder.
    explicit CInfoFrameIdx(IFrameIndexHost* host = nullptr, const CInfoSetting* settings = nullptr);
    // Reset, then removes the rebuilt indexes again.
    ~CInfoFrameIdx();
    // Copies entries, count, flags, time range, channel count, password, ids, cursors and
    // paths; the copy opens no data file and shares no buffer.
    CInfoFrameIdx(const CInfoFrameIdx& other);
    CInfoFrameIdx& operator=(const CInfoFrameIdx& other);

    void Reset();

    // compact != 0: compact load; else playback == 0: raw load; else playback load.
    // 1 loaded, 0 failed (Error() says why).
    int LoadIndex(const QString& path, int playback, int compact);

    // Direction 1: each cursor on the first record of its kind (video and audio per channel,
    // GPS, external); 2: on the last. A cursor with no such record keeps its value.
    void ResetCursors(int direction);

    QString GetVehicleId() const { return m_vehicleId; }
    QString GetUserId() const { return m_userId; }
    QString GetFilePath() const { return m_path; }

    // 1 and TempIndexPath() set when a rebuilt index of that name exists in the temporary
    // folder.
    int FindTempIndex(const QString& name);
    // Builds the index of a data file from its record headers into the temporary folder
    // (TempIndexFileName): across embedded header blocks, up to the last whole record.
    // 1 and TempIndexPath() set when written; 0 when the data file cannot be read, holds no
    // record, or the index cannot be written (nothing is kept then).
    int RebuildTempIndex(const QString& path);

    const std::vector<QV_FrameIdx>& Entries() const { return m_entries; }
    std::vector<QV_FrameIdx>& Entries() { return m_entries; }
    const std::vector<QV_FrameIdxLite>& LiteEntries() const { return m_lite; }
    // Valid entries (or compact entries after a compact load).
    int Count() const { return int(m_compact ? m_lite.size() : m_entries.size()); }

    qint64 StartTime() const { return m_start; }
    qint64 EndTime() const { return m_end; }
    const SYSTEMTIME& EndTimeCalendar() const { return m_endCalendar; }
    bool IsGpsAligned() const { return m_gpsAligned; }
    bool IsCompact() const { return m_compact; }
    int ChannelCount() const { return m_channelCount; }
    int Password() const { return m_password; }
    const QV_DataHeader& DataHeader() const { return m_dataHeader; }
    const QString& TempFolder() const { return m_tempFolder; }
    const QString& TempIndexPath() const { return m_tempIndexPath; }
    bool IsDataFileOpen() const;
    const QString& Error() const { return m_error; }

    // Cursors: entry indexes, -1 none. Safe to read and write from the interface thread and
    // the audio refill thread at once. An invalid channel reads -1 and ignores writes.
    int VideoCursor(int channel) const;
    void SetVideoCursor(int channel, int index);
    int AudioCursor(int channel) const;
    void SetAudioCursor(int channel, int index);
    int GpsCursor() const { return m_gpsCursor; }
    void SetGpsCursor(int index) { m_gpsCursor = index; }
    int ExternalCursor() const { return m_externalCursor; }
    void SetExternalCursor(int index) { m_externalCursor = index; }

private:
    struct Options {
        int displayTime = 0;
        int smartCalibration = 0;
        int audioChannel = -1;
        PasswordScrambleConstants scramble;
    };
    Options CurrentOptions() const;

    IFrameIndexHost* Host() const;

    int LoadPlayback(const QString& path);
    int LoadCompact(const QString& path);
    int LoadRaw(const QString& path);
    int WalkDataFile(const QString& path);
    int Fail(const QString& text);

    // Reads the data header of the recording: ids, password (decoded), channel count 1.
    // False (ids empty, password 0) when the data file cannot be opened or a magic is wrong.
    bool ReadDataHeader(const QString& path);
    void TakeDataHeader(const QV_DataHeader& header);
    // Asks for the password when needed; false (entries dropped) when refused.
    bool PasswordAccepted();
    bool OpenDataFile(const QString& path);
    void CloseDataFile();
    void HandOffToViews();
    void ReportProgress(qint64 done, qint64 total, int& last) const;

    bool ValidChannel(int channel) const { return channel >= 0 && channel < m_channelCount && channel < kChannelSlots; }

    IFrameIndexHost* m_host = nullptr;
    const CInfoSetting* m_settings = nullptr;

    QV_DataHeader m_dataHeader;
    qint64 m_start = 0;
    qint64 m_end = 0;
    SYSTEMTIME m_endCalendar;
    bool m_gpsAligned = false;
    bool m_compact = false;
    std::vector<QV_FrameIdx> m_entries;
    std::vector<QV_FrameIdxLite> m_lite;
    int m_channelCount = 1;
    int m_password = 0;
    QString m_vehicleId;
    QString m_userId;
    std::array<std::atomic<int>, kChannelSlots> m_videoCursor;
    std::array<std::atomic<int>, kChannelSlots> m_audioCursor;
    std::atomic<int> m_gpsCursor{-1};
    std::atomic<int> m_externalCursor{-1};
    std::array<int, 2> m_videoOrdinal{};
    QString m_path;
    QString m_tempIndexPath;
    QByteArray m_rebuilt; // the index RebuildTempIndex wrote, so the loader need not read it back
    QString m_tempFolder;
    QString m_error;

    // Payload reads: the data file, read positionally, and the lock around each read.
    mutable std::mutex m_lock;
    int m_fd = -1;
    qint64 m_fileSize = 0;
};
