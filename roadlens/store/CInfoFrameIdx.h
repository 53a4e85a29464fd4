#pragma once
// The in-memory frame index of one recording: the records of its .mdx (or, when that is
// missing, of an index rebuilt from the data file) as index entries with local times, the
// recording's time range, the fields of its data header, per-channel cursors for stepping
// through the frames, and the open data file that payloads are read from.
//
// Four loads share one skeleton (read the data header, read the index against the data file,
// ask the password),
// each with its own steps and fallback: playback (channel-0 records, local times, sorted; an
// unusable index is rebuilt; the results handed to ILoadedIndexSink), compact (channel-0
// pictures as QV_FrameIdxLite for the event search; an unusable index is rebuilt as for
// playback), raw (every record with UTC times, for the backup writer and the exporters; walks
// the data file when the index cannot be used) and export (the movie exporter's; rebuilds a
// missing index). Every load uses an index's records only up to the first one that does not
// stand in the data file right where the record before it ends, and only when the first and
// last of those stand in the data file where they say (else the index counts as missing): a
// recorder that lost power leaves an index cut short or of full length with records never
// written, a card's file system may hand an index a stretch or a cluster of another
// recording's index, a user may copy another recording's index beside a data file, and a data
// file may be cut under a whole index. The records after the last one used are read from the
// data file, so the search, the backup and the exports see a recording as playback plays it.
// A load touches
// no window: progress, the password prompt and the views go through IFrameIndexHost, so a load
// may run on a worker thread. The settings a load needs come with it (FrameIndexOptions). A
// failed load leaves no entries and Error() names the file and the reason.
//
// Source files by concern: CInfoFrameIdx.cpp (state, cursors, data file), _Load (the loads),
// _HandOff (the playback load's changes to the entries), _Navigate (searches and seeks),
// _Payload (payload and sound reads).
//
// Threads: the interface thread reads pictures while the sound refill thread reads sound
// (through IAudioFrameSource) and the pane's worker reads payloads on the same index. Cursors,
// payload reads, EntryAt and ReadPayloadCopy are safe for that: they take the index's lock
// shared, and Reset and the loads replace the entries under it alone. Entries() hands out a
// reference that only the interface thread may hold, never across a Reset or load.

#include "FrameIndexOptions.h"
#include "PicturePlace.h"
#include "IAudioFrameSource.h"
#include "CIndexFile.h"
#include "QV_DataHeader.h"
#include "QV_FrameIdx.h"
#include "QV_FrameIdxLite.h"
#include "RecordingLayout.h"
#include "common/core/WinTypes.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <vector>

class CDataFileReader;
class IFrameIndexHost;

class CInfoFrameIdx : public IAudioFrameSource {
public:
    // Channels the per-channel members hold; a channel at or above this (or above the
    // channel count) is no channel of this index.
    static constexpr int kChannelSlots = CHANNEL_SLOTS;
    // A short read of the .mdx restarts the raw load at most this often.
    static constexpr int kIndexReadAttempts = 3;

    // `host` null: no progress, no prompt (a protected recording is refused), no views. Removes
    // the rebuilt indexes in the private temporary folder.
    explicit CInfoFrameIdx(IFrameIndexHost* host = nullptr);
    // Reset, then removes the rebuilt indexes again.
    ~CInfoFrameIdx() override;
    // Copies entries, count, flags, time range, channel count, password, ids, cursors and
    // paths; the copy opens no data file and shares no buffer.
    CInfoFrameIdx(const CInfoFrameIdx& other);
    CInfoFrameIdx& operator=(const CInfoFrameIdx& other);

    void Reset();

    // compact != 0: compact load; else playback == 0: raw load; else playback load.
    // 1 loaded, 0 failed (Error() names the file and says why, FailureReason() sorts it).
    int LoadIndex(const QString& path, int playback, int compact, const FrameIndexOptions& options);

    // Why the last load failed.
    enum class LoadFailure {
        None,
        Missing,       // the data file (or the recording's files) does not exist
        Unreadable,    // exists but cannot be opened or read (no permission, a failing card's EIO)
        NotARecording, // not a data file, or an index that cannot be used and nothing to rebuild from
        NoPictures,    // holds no record the load needs
        TooLarge,      // more records than an index may hold
        Refused,       // the password was not given
    };
    LoadFailure FailureReason() const { return m_failure; }
    // Whether a file (or its .mdd/.mdt twin) is a recording whose headers can be read, as a
    // load first finds out: None, or Missing, Unreadable or NotARecording. Reads the headers
    // only; whether the recording holds pictures is the load's to find. `detail` (may be null)
    // receives the reader's words on a failure: the file and the system's reason.
    static LoadFailure CheckDataFile(const QString& path, QString* detail = nullptr);
    // The path the last load was given, for the caller's own text of a failure.
    const QString& LoadPath() const { return m_loadPath; }
    // Whether the data file of the last load (loaded or not) is no longer what it was when the
    // load began: replaced, written to, moved away, or there now where there was none.
    bool DataFileChanged() const;

    // Direction 1: each cursor on the first record of its kind (video and audio per channel,
    // GPS, external); 2: on the last. A cursor with no such record keeps its value.
    void ResetCursors(int direction);

    QString GetVehicleId() const { return m_vehicleId; }
    QString GetUserId() const { return m_userId; }
    QString GetFilePath() const { return m_path; }

    // 1 and TempIndexPath() set when a rebuilt index of that name exists in the temporary
    // folder. The name (TempIndexFileName) holds the data file's identity: a data file replaced
    // or written to since its rebuild finds none.
    int FindTempIndex(const QString& name);
    // Builds the index of a data file from its record headers into the temporary folder
    // (TempIndexFileName): across embedded header blocks, up to the last whole record.
    // 1 and TempIndexPath() set when written; 0 when the data file cannot be read, holds no
    // record, or the index cannot be written (nothing is kept then).
    int RebuildTempIndex(const QString& path);

    // Export load: every picture and sound record of every channel in file order with local
    // times; channel 0's picture size, its recorded frame rate (data header) and whether the
    // recording has sound. Rebuilds a missing index, reads on past an index cut short, and asks
    // for the password. 1 loaded.
    int LoadIndexForExport(const QString& path, const FrameIndexOptions& options);
    quint16 PictureWidth() const { return m_pictureWidth; }
    quint16 PictureHeight() const { return m_pictureHeight; }
    // Frames per second channel 0 was recorded at; 0 when the data header does not say.
    int RecordedFrameRate() const { return m_frameRate; }
    bool HasAudio() const { return m_hasAudio; }
    // The time (as the entries give times) of the first record the loaded index names past the
    // end of its data file: the data file was cut under its index, and the recording went on
    // from there. 0 when it was not. Set by the playback, raw and export loads.
    qint64 CutShortAt() const { return m_cutShortAt; }
    // After a playback, raw or export load of a data file whose reads failed part-way (a failing
    // card): the byte from which it could not be read, and the system's error. The load then
    // holds what lies before it, as for a data file cut there (CutShortAt is set); the compact
    // load still fails. -1 and 0 when the data file was read as far as the load needed.
    qint64 UnreadFrom() const { return m_unreadFrom; }
    int UnreadError() const { return m_unreadError; }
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
    // starts at most 1000 ms before `time` (and not after it) and lies before the next step
    // back of the recorder's clock (FindClockStep).
    int FindNextKeyFrame(int from, int channel, qint64 time, int any) const;
    // The nearest picture of the channel before `from`.
    int FindPrevVideo(int from, int channel) const;
    // Walking down from `from`, the first picture of the channel that starts at `time` or up
    // to 1000 ms after it, before the walk crosses a step back of the recorder's clock.
    int FindPrevVideoNear(int channel, int from, qint64 time) const;
    // Walking down from `from` as FindPrevVideoNear, the first key picture of the channel that
    // starts at `time` or after it, up to `limit`.
    int FindPrevKeyFrameNear(int channel, int from, qint64 time, qint64 limit) const;
    // A recorder that sets its clock while recording leaves its records in file order with
    // times that step back (a load keeps that order; IsSorted() is false then). Walking from
    // the picture of the channel at `from` in file order, forward (direction 1) or backward
    // (-1), the picture at which the clock stepped back: forward the first one that starts
    // before the picture before it, backward the first one that starts after the picture after
    // it. Found only while every picture walked on the way, `from` included, has been passed
    // by `time` (starts before it, backward after it); -1 otherwise, and always in time order.
    int FindClockStep(int from, int channel, qint64 time, int direction) const;
    // The entry of the picture `place` names (channel 0, its place in the data file and its
    // time); -1 when the entries hold none. The caller knows that `place` is of this recording.
    int FindPicture(const PicturePlace& place) const;
    // Walking back from the picture at `entry` in the entries' order, the earliest picture of
    // its channel that starts less than a second before it, before the walk crosses a step
    // back of the recorder's clock: the picture a jump to the moment of `entry` shows first, as
    // SeekToTime shows a time from a picture up to a second before it. -1 when `entry` is no
    // picture.
    int PictureSecondBefore(int entry) const;
    // Cursors onto the picture at `entry` (its channel's video cursor) and, in the entries'
    // order, onto the sound, GPS and external records in force there; the other channels'
    // pictures as SeekToTime places them at its time. `when` receives the picture's time.
    // 0 (nothing moved) when `entry` is no picture.
    int SeekToPicture(int entry, SYSTEMTIME& when);
    // Puts the channel's sound cursor on the block before the one that starts within 100 ms
    // after `when` (of several in file order, the one nearest the channel's video cursor);
    // true when there is one.
    bool SeekAudio(int channel, const SYSTEMTIME& when);
    // Moves the external cursor onto the external record of that second (whole local
    // seconds; of several in file order, the one nearest the video cursor); returns the cursor.
    int FindExternalAtTime(qint64 seconds);

    // Payloads, read from the data file at the entry's offset. A view into the index's own
    // buffer for that kind and channel, valid until the next read of the same kind and channel
    // or Reset; null when the channel or entry does not exist, no data file is open, or the
    // payload cannot be read whole. A negative index reads the entry under the cursor.
    // `error`, when given, receives the system's error number of a read that failed inside the
    // data file (its card gone, a bad sector), else 0: a payload past the file's end is a data
    // file cut off before its index ends, no failure of the read.
    QByteArrayView ReadVideoFrame(int index, int channel, int* error = nullptr);
    QByteArrayView ReadAudioPayload(int channel, int index, int* error = nullptr);
    QByteArrayView ReadExternalRecord(int index);
    // The payload of any entry copied into `out`; safe from any thread, also while a load or
    // Reset runs (it then reads the old recording's or nothing). False (out empty) when it
    // cannot be read whole.
    bool ReadPayloadCopy(int index, QByteArray& out) const;
    // A copy of entry `index` taken under the lock; false (out untouched) when there is none.
    // For readers on other threads.
    bool EntryAt(int index, QV_FrameIdx& out) const;
    // Up to `count` entries from `first` on copied into `out` under one hold of the lock (a walk
    // over thousands of entries takes it once per batch); returns how many were copied.
    int EntriesAt(int first, int count, QV_FrameIdx* out) const;
    // The next sound block of `channel` (the played channel, as the caller's settings say at
    // this block; within a second of its cursor), at most `capacity` bytes of it; moves the
    // cursor. Returns the bytes copied, 0 at the end.
    int ReadAudioFrame(int channel, std::uint8_t* buffer, int capacity) override;
    bool LastAudioTime(int channel, std::int64_t& ms) const override;
    // Gathers up to 10 sound blocks of the channel from its cursor into the 8000-byte
    // collection buffer (zeroed first), never past its end. With the seek flag set the cursor
    // is first placed at `time` (SeekAudio) and the flag cleared. The whole buffer, or null
    // when nothing was gathered; CollectedAudioBytes says how much was.
    QByteArrayView CollectAudioFrames(int channel, qint64 time);
    int CollectedAudioBytes() const { return m_collected; }
    static constexpr int kAudioCollectSize = 8000;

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
    // After a failed load, the reader's own words where they say more than Error(): the file
    // that failed and the system's reason ("Cannot open <file>: Permission denied"); else empty.
    const QString& FailureDetail() const { return m_failureDetail; }
    // The host given at construction (may be null).
    IFrameIndexHost* Host() const { return m_host; }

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
    struct Buffer {
        std::unique_ptr<quint8[]> data;
        qint64 capacity = 0;
    };
    // What of a recording's own index is its data file's: its records up to the first that does
    // not stand right where the one before it ends (after its payload, or after an embedded
    // header block), and the first and the last of them as they were read.
    struct UsableRecords {
        qint64 dataSize = 0; // the data file's length
        qint64 count = 0;    // records used
        qint64 end = 0;      // where the payload of the last one used ends
        qint64 lastMs = 0;   // its time
        int lookups = 0;     // records looked up in the data file
        qint64 limit = -1;   // when not negative, no more records than this are used
        bool cut = false;    // the records after them are not used
        bool pastEnd = false; // the first of those is a record whose payload lies past the data file's end
        std::array<uchar, QV_FrameHeader::kSize> next{}; // that record
        std::array<uchar, QV_FrameHeader::kSize> first{};
        std::array<uchar, QV_FrameHeader::kSize> last{};
    };
    // Records whose place or time the index alone does not vouch for are looked up in the data
    // file, at most this often a load; the records after that come from the data file.
    static constexpr int kMaxLookups = 64;
    // A record more than this far in time from the one before it is looked up in the data file:
    // a recorder's clock step, a stretch of records missing, or a record of another recording.
    static constexpr qint64 kTimeStepMs = 2000;
    // What a load does when its index cannot be used.
    enum class IndexFallback {
        TempThenRebuild,    // playback and compact: a rebuilt index of the data file, made when there is none
        RebuildWhenMissing, // export: rebuild only when there is no index file
        RetryShortRead,     // raw: read again after a short read; the caller walks the data file
    };

    // --- Loader skeleton (CInfoFrameIdx_Load.cpp)
    void BeginLoad(const QString& path, const FrameIndexOptions& options);
    // With the data file open in `reader`: reads the recording's
    // index through `visit` with the load's fallback. Of its own index only the usable records
    // are visited, and only when the first and the last of them stand in the data file where
    // they say; else it counts as missing. The records the data file holds after the last one
    // used are visited after them (VisitIndexTail). TooManyRecords when index and tail together
    // hold more than an index may.
    CIndexFile::Status VisitIndex(const QString& path, CDataFileReader& reader, CIndexFile& index,
                                  const CIndexFile::RecordVisitor& visit, IndexFallback fallback);
    // Steps 1 and 2: the data header, then the index read against the data file (VisitIndex).
    // Nothing (Error() set) when the data file is no recording that can be read.
    std::optional<CIndexFile::Status> VisitRecording(const QString& path, CIndexFile& index,
                                                     const CIndexFile::RecordVisitor& visit, IndexFallback fallback);
    // True for an index read whole; else fails the load with the reason (that of a rebuild
    // that failed, else the index's).
    bool IndexRead(const CIndexFile& index, CIndexFile::Status status, const QString& path);
    // The index rebuilt now from the data file (RebuildTempIndex).
    CIndexFile::Status VisitRebuilt(const QString& path, CIndexFile& index, const CIndexFile::RecordVisitor& visit);
    // The index an earlier rebuild left in the temporary folder, else one rebuilt now.
    CIndexFile::Status VisitTempOrRebuilt(const QString& path, CIndexFile& index, const CIndexFile::RecordVisitor& visit);
    // `visit` handed only the records of `usable`, which it fills as they go by. A record is used
    // when it stands right where the one before it ends (the first right after the headers) and
    // lies within kTimeStepMs of it; any other record of the index whose payload lies inside the
    // data file after the one before it is used only when the data file, walked from there,
    // holds it (one read). A record that runs into a 4 KiB block of the index after which the
    // index stops being this file's (a cluster of another file, or never written) may hold bytes
    // of that block: it is not used either (usable.limit set when it was handed on already).
    static CIndexFile::RecordVisitor UsableOnly(const CIndexFile::RecordVisitor& visit, UsableRecords& usable,
                                                CDataFileReader& reader);
    // Whether the index whose records `usable` kept is this data file's: its last usable record
    // stands in the data file where it says (the walk then goes on after it). False (the trace
    // says why) when not.
    bool StandsInDataFile(CDataFileReader& reader, const UsableRecords& usable, const QString& indexPath);
    // The records the data file holds after the last one used (StandsInDataFile left the walk
    // there), as the rebuild reads them (up to the last whole record, across embedded header
    // blocks), handed to `visit` as records usable.count on. False (Error() set) when index and
    // tail together hold more records than an index may.
    bool VisitIndexTail(CDataFileReader& reader, const UsableRecords& usable, const QString& indexPath,
                        const CIndexFile::RecordVisitor& visit);
    // Steps 3 and 4 once the index is read: the data file for payloads when
    // `openData`, then the password. False (Error() set, data file closed) when either fails.
    bool AcceptRecording(const QString& path, bool openData);
    // Runs the load `once`; where it failed on a read of the data file past its headers, runs it
    // again on the part of the data file before the block where reads stop (UnreadFrom).
    int LoadReadablePart(const QString& path, int (CInfoFrameIdx::*once)(const QString&));
    int LoadPlaybackOnce(const QString& path);
    // Keeps where the first read of the running load's data file failed (m_readFailedAt).
    void NoteReadFailure(const CDataFileReader& reader);
    int LoadCompact(const QString& path);
    int LoadRaw(const QString& path);
    int WalkDataFile(const QString& path);
    int LoadExport(const QString& path);
    int Fail(const QString& text, LoadFailure reason);
    int FailIndex(const CIndexFile& index, CIndexFile::Status status, const QString& path);
    // Replaces the entries under the lock alone.
    void InstallEntries(std::vector<QV_FrameIdx>&& entries);

    // Reads the data header of the recording: ids, password (decoded), channel count 1.
    // False (ids empty, password 0) when the data file cannot be opened or a magic is wrong.
    // `reader`, when given, keeps the data file open for a walk.
    bool ReadDataHeader(const QString& path, CDataFileReader* reader = nullptr);
    void TakeDataHeader(const QV_DataHeader& header);
    // Asks for the password when needed; false (entries dropped) when refused.
    bool PasswordAccepted();
    bool OpenDataFile(const QString& path);
    void CloseDataFile();
    void ReportProgress(qint64 done, qint64 total, int& last) const;

    // --- The playback load's changes to its entries and the hand-off (CInfoFrameIdx_HandOff.cpp)
    void ApplyLoadChanges(std::vector<QV_FrameIdx>& entries) const;
    void HandOffToViews();

    // --- Payloads (CInfoFrameIdx_Payload.cpp)
    // With the lock held: where the payload of entry `index` lies, when it lies whole inside
    // the open data file.
    bool PayloadSpan(int index, qint64& offset, qint64& size) const;
    // With the lock held: `size` bytes at `offset` of the data file, read whole or not at all;
    // `error` (when given) gets the errno of a failed read, 0 when the file ended first.
    bool ReadAt(qint64 offset, qint64 size, void* out, int* error = nullptr) const;
    QByteArrayView ReadInto(Buffer& buffer, int index, int* error = nullptr);

    // --- Navigation (CInfoFrameIdx_Navigate.cpp)
    qint64 TimeOf(int index) const { return m_entries[size_t(index)].header.UtcMs(); }
    bool IsPicture(int index, int channel) const
    {
        const QV_FrameHeader& h = m_entries[size_t(index)].header;
        return h.IsPicture() && h.channel == channel;
    }
    int NextPicture(int from, int channel) const;
    template <typename Match>
    int WalkInForce(qint64 time, Match match) const;
    // In time order: the first entry that starts after `time`.
    int UpperBound(qint64 time) const;

    bool ValidChannel(int channel) const { return channel >= 0 && channel < m_channelCount && channel < kChannelSlots; }

    IFrameIndexHost* m_host = nullptr;
    FrameIndexOptions m_options; // those of the running load
    LoadFailure m_failure = LoadFailure::None;
    QString m_failureDetail;
    LoadFailure m_rebuildFailure = LoadFailure::None; // why the last RebuildTempIndex failed
    // The compact load runs on the event search's worker and reports no progress: the shared
    // progress window belongs to the playback loads.
    bool m_reportProgress = true;
    QString m_loadPath;                               // the path the running load was given
    std::optional<platform::FileIdentity> m_loadedIdentity; // its data file as the load began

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
    qint64 m_cutShortAt = 0;
    qint64 m_unreadFrom = -1;
    int m_unreadError = 0;
    // Where the running load's data file ends for it (-1: where it ends on the card), and the
    // byte and error of the first read of it that failed.
    qint64 m_stopAt = -1;
    qint64 m_readFailedAt = -1;
    int m_readFailedError = 0;
    // The first record of the running load's index past the end of its data file (UTC times).
    std::optional<QV_FrameHeader> m_pastEnd;
    std::atomic<int> m_audioSeekFlag{0};

    // Payload reads: the data file, read positionally. Reads share the lock; opening and
    // closing the file and replacing the entries take it alone, so neither changes under a
    // read.
    mutable std::shared_mutex m_lock;
    int m_fd = -1;
    qint64 m_fileSize = 0;
    std::array<Buffer, kChannelSlots> m_videoBuffer;
    std::array<Buffer, kChannelSlots> m_audioBuffer;
    Buffer m_externalBuffer;
    std::array<quint8, kAudioCollectSize> m_collect{};
    int m_collected = 0;
};
