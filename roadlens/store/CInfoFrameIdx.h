#pragma once
// The in-memory frame index of one recording: the records of its .mdx (or, when that is
// missing, of an index rebuilt from the data file) as index entries with local times, the
// recording's time range, the fields of its data header, per-channel cursors for stepping
// through the frames, and the open data file that payloads are read from.
//
// Three loads: playback (channel-0 records, local times, sorted, password asked, results
// handed to the views), compact (channel-0 pictures as QV_FrameIdxLite for the event search)
// and raw (every record with UTC times, for the backup writer and the exporters; falls back to
// walking the data file), and the export load of the movie exporter. A load touches no window:
// progress, the password prompt and the views go through IFrameIndexHost, so a load may run on
// a worker thread. A failed load leaves no entries; callers Reset before loading another
// recording.
//
// Navigation: searches for the next or previous picture, the sound block of a moment and the
// GPS and external records in force, and positional payload reads from the data file. The
// interface thread reads pictures while the sound refill thread reads sound (through
// IAudioFrameSource) on the same index; cursors and payload reads are safe for that. Loads and
// Reset must not run while either reads.

#include "PasswordScramble.h"
#include "roadlens/codec/IAudioFrameSource.h"
#include "QV_DataHeader.h"
#include "QV_FrameIdx.h"
#include "QV_FrameIdxLite.h"
#include "WinTypes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

class CIndexFile;
class CInfoSetting;
class IFrameIndexHost;

class CInfoFrameIdx : public IAudioFrameSource {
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
    ~CInfoFrameIdx() override;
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

    // Export load: every picture and sound record of every channel in file order with local
    // times; channel 0's picture size, its recorded frame rate (data header) and whether the
    // recording has sound. Rebuilds a missing index and asks for the password. 1 loaded.
    int LoadIndexForExport(const QString& path);
    quint16 PictureWidth() const { return m_pictureWidth; }
    quint16 PictureHeight() const { return m_pictureHeight; }
    // Frames per second channel 0 was recorded at; 0 when the data header does not say.
    int RecordedFrameRate() const { return m_frameRate; }
    bool HasAudio() const { return m_hasAudio; }
    // Number of picture records of the channel in the loaded index (what the last picture's
    // ordinal counts up to); 0 for a channel the index does not count.
    int VideoTotal(int channel) const
    {
        return channel >= 0 && channel < int(m_videoOrdinal.size()) ? m_videoOrdinal[size_t(channel)] : 0;
    }
    // When set, the next CollectAudioFrames first places the sound cursor at its time.
    void SetAudioSeekFlag(int on) { m_audioSeekFlag = on; }
    int AudioSeekFlag() const { return m_audioSeekFlag; }

    // --- Navigation. Times are the index's milliseconds since 1970 (local after a playback or
    // export load); entry indexes are signed, -1 none.

    // Cursors of every channel onto the picture nearest before (within a second) or after the
    // time, and onto the sound, GPS and external records in force. `when` receives the time of
    // the picture chosen; without any picture it keeps the time asked for. Result 1.
    int SeekToTime(qint64 time, SYSTEMTIME& when);
    // The first entry after `from` of that record type (and, for pictures and sound, of that
    // channel).
    int FindNextOfType(int from, int type, int channel) const;
    // The channel's next sound entry after `from`, when it starts at most 1000 ms after the
    // entry at `from` (any distance when from < 0).
    int FindNextAudio(int channel, int from) const;
    // The next key picture of the channel after `from`: any one when `any`, else one that
    // starts at most 1000 ms before `time` (and not after it).
    int FindNextKeyFrame(int from, int channel, qint64 time, int any) const;
    // The nearest picture of the channel before `from`.
    int FindPrevVideo(int from, int channel) const;
    // Walking down from `from`, the first picture of the channel that starts at `time` or up
    // to 1000 ms after it.
    int FindPrevVideoNear(int channel, int from, qint64 time) const;
    // Puts the channel's sound cursor on the block before the one that starts within 100 ms
    // after `when`; true when there is one.
    bool SeekAudio(int channel, const SYSTEMTIME& when);
    // Moves the external cursor onto the external record of that second (whole local
    // seconds); returns the cursor.
    int FindExternalAtTime(qint64 seconds);

    // Payloads, read from the data file at the entry's offset. A view into the index's own
    // buffer for that kind and channel, valid until the next read of the same kind and channel
    // or Reset; null when the channel or entry does not exist, no data file is open, or the
    // payload cannot be read whole. A negative index reads the entry under the cursor.
    QByteArrayView ReadVideoFrame(int index, int channel);
    QByteArrayView ReadAudioPayload(int channel, int index);
    QByteArrayView ReadExternalRecord(int index);
    // The payload of any entry copied into `out`; safe from any thread while no load or Reset
    // runs. False (out empty) when it cannot be read whole.
    bool ReadPayloadCopy(int index, QByteArray& out) const;
    // The next sound block of the AUDIOCH channel (within a second of its cursor), at most
    // `capacity` bytes of it; moves the cursor. Returns the bytes copied, 0 at the end.
    int ReadAudioFrame(std::uint8_t* buffer, int capacity) override;
    // Gathers up to 10 sound blocks of the channel from its cursor into the 8000-byte
    // collection buffer (zeroed first), never past its end. With the seek flag set the cursor
    // is first placed at `time` (SeekAudio) and the flag cleared. The whole buffer, or null
    // when nothing was gathered; CollectedAudioBytes says how much was.
    QByteArrayView CollectAudioFrames(int channel, qint64 time);
    int CollectedAudioBytes() const { return m_collected; }
    static constexpr int kAudioCollectSize = 8000;

    // A copy of one entry taken under the index's shared lock, so a worker thread never keeps
    // a reference into entries that a load or Reset replaces. False when there is no such entry.
    bool EntryAt(int index, QV_FrameIdx& out) const
    {
        std::shared_lock lock(m_lock);
        if (index < 0 || index >= int(m_entries.size()))
            return false;
        out = m_entries[size_t(index)];
        return true;
    }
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
    // True when the entries are in time order (always after a playback load).
    bool IsSorted() const { return m_sorted; }
    const QV_DataHeader& DataHeader() const { return m_dataHeader; }
    const QString& TempFolder() const { return m_tempFolder; }
    const QString& TempIndexPath() const { return m_tempIndexPath; }
    bool IsDataFileOpen() const;
    const QString& Error() const { return m_error; }
    // The host given at construction, else the running program's.
    IFrameIndexHost* Host() const;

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

    struct Buffer {
        std::unique_ptr<quint8[]> data;
        qint64 capacity = 0;
    };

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

    QByteArrayView ReadInto(Buffer& buffer, int index);
    qint64 TimeOf(int index) const
    {
        const QV_FrameHeader& h = m_entries[size_t(index)].header;
        return qint64(h.seconds) * 1000 + h.milliseconds;
    }
    bool IsPicture(int index, int channel) const
    {
        const QV_FrameHeader& h = m_entries[size_t(index)].header;
        return h.type == 1 && h.channel == channel && (h.pictureKind == 1 || h.pictureKind == 2);
    }
    int NextPicture(int from, int channel) const;
    template <typename Match>
    int WalkInForce(qint64 time, Match match) const;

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

    bool m_sorted = false;
    quint16 m_pictureWidth = 0;
    quint16 m_pictureHeight = 0;
    int m_frameRate = 0;
    bool m_hasAudio = false;
    std::atomic<int> m_audioSeekFlag{0};

    // Payload reads: the data file, read positionally. Reads share the lock; opening and
    // closing the file take it alone, so the file never closes under a read.
    mutable std::shared_mutex m_lock;
    int m_fd = -1;
    qint64 m_fileSize = 0;
    std::array<Buffer, kChannelSlots> m_videoBuffer;
    std::array<Buffer, kChannelSlots> m_audioBuffer;
    Buffer m_externalBuffer;
    std::array<quint8, kAudioCollectSize> m_collect{};
    int m_collected = 0;
};
