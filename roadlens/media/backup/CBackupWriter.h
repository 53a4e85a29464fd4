#pragma once
// Copies the records of a time range of the recording being played, and of the recordings
// after it, into a new recording in a category folder below the backup folder, with a memo
// file and a privacy-mask file beside it. The four files of one backup:
//   <title>.mdt                    file header (start seconds = range start in UTC) and data
//                                  header of the source, then each record header + payload;
//   <title>.mdx                    the index header, then a copy of every record header;
//   <title>@<vehicle>@<driver>.txt the memo, UTF-16LE with a byte-order mark;
//   <title>@<vehicle>@<driver>.ini [GUI] MOSAIC, the 1024-byte privacy mask.
// The title is "<sequence>_<yyyyMMdd>_<hhmmss>_001" of the range start in the recorder's local
// time, made unique in the folder. Each record header is the source's own, only its payload
// offset changed, so the backup reads back as the source does.
//
// The backup holds every record of the range in the recordings' order (CRecordRange): from its
// first picture (the picture the dialog opened on, BackupRequest::from, else the first at or
// after its start) to the last record before the first picture after its end, whatever time a
// record between them bears (a recorder's clock that steps back gives some times twice).
//
// The backup is complete only when it holds each recording of the range as the lists held them
// at Start (BackupRequest::following) up to the range's end, or the recordings ended before it.
// On a failing card a recording of the range that reads only part-way (or, after the first,
// not at all) ends the backup where its reads stop: it holds all of the range before that, as
// from a copy of the card cut there, and ReadStopped() says so. Any other recording of the
// range that can no longer be listed, loaded, opened or read fails the run, as any failed write
// does; a file of the range that reads but holds nothing to copy (the stub
// a power loss leaves) is passed over. Each file passed over is named after the run, as is each
// recording of the range whose data file is cut off under its index.
//
// Every file is created new. Each is written under a temporary name in the category folder
// (platform::TemporaryPattern, locked while written) and takes its name when whole and on disk,
// the memo last, so a run killed on the way (or a crash) leaves no file the browser lists; the next run into the folder removes such leftovers. A run reports
// done once the four files and their names are on disk. A run that fails or is cancelled
// removes the files it created, and never touches another. Run() blocks; call it on a worker
// thread. Cancel() may be called from any thread.

#include "IBackupProgress.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/FrameIndexOptions.h"
#include "roadlens/store/PicturePlace.h"
#include "common/core/WinTypes.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class IFrameIndexHost;

enum BackupResult {
    BACKUP_RESULT_ERROR = 1,
    BACKUP_RESULT_CANCELLED = 2,
    BACKUP_RESULT_DONE = 3,
};

struct BackupRequest {
    // The recording the backup copies, as the dialog opened on it (empty: the playing index's).
    QString source;
    QString backupFolder;
    QString category;      // one folder name (IsSingleName)
    QString vehicle;       // the id texts the window shows; made safe for the file names
    QString driver;
    QString memoTitle;
    QString memo;          // lines end with LF or CR LF; written with CR LF
    SYSTEMTIME rangeStart{}; // first second, display time
    SYSTEMTIME rangeEnd{};   // last second, display time
    // The picture of the source the range starts from (the dialog opened on it and its start is
    // left as it is); unset: the first picture at or after rangeStart, of a time held twice
    // its first pass.
    PicturePlace from;
    // The recordings after the playing one in the list shown, as the lists held them at Start.
    QStringList following;
    bool camera1 = true;   // copy channel 0's video; other channels' video is never copied
    // displayTime sets the times; all of it goes to the loads of the following recordings.
    FrameIndexOptions options;
    std::array<uint8_t, 1024> mask{};
};

// Removes from a category folder the temporary files of runs that did not end (those that a
// run still writing holds locked stay), tracing each; no other file.
void RemoveUnfinishedBackups(const QString& folder);

class CBackupWriter {
public:
    // The recordings after a data file path in the list shown, as the lists hold them now
    // (any thread); empty when there are none or the lists were closed.
    using Following = std::function<QStringList(const QString& path)>;
    using Trace = std::function<void(const QString& line)>;

    // `listed` tells whether the recordings of the range are still listed (null: always);
    // `host` serves the password prompt of the following recordings' loads (any thread; it
    // may block until answered). Without `trace` lines go to the trace log.
    CBackupWriter(IBackupProgress& progress, Following listed, IFrameIndexHost* host, Trace trace = {});
    ~CBackupWriter();
    CBackupWriter(const CBackupWriter&) = delete;
    CBackupWriter& operator=(const CBackupWriter&) = delete;

    // Backs up the range from `playing` (an index loaded for playback, display times, channel
    // 0) on. Returns a BackupResult; Error() says why it failed, and the same goes to the trace.
    int Run(const BackupRequest& request, const CInfoFrameIdx& playing);
    void Cancel() { m_cancel = 1; }

    // The source is read, and the two recording files written, in blocks of this size: records
    // are a few hundred bytes to a few hundred kilobytes, too small for a system call each.
    static constexpr qint64 kBlockSize = 4 << 20;
    // Another block size (at least one byte), for tests of records across block edges.
    void SetBlockSize(qint64 bytes) { m_blockSize = std::max<qint64>(bytes, 1); }

    const QString& Error() const { return m_error; }
    // Why the last run failed, for its message: the file or folder and the system's words.
    const QString& Reason() const { return m_reason; }
    // The last run failed because its recordings were closed under it: the card was removed.
    bool CardRemoved() const { return m_cardRemoved; }
    // After a backup that is done, what it lacks of the range. The recordings whose data file
    // ends before what their index says was recorded, where the range goes on past that end
    // (a later recording copied after it or not), in the order walked:
    const QStringList& CutRecordings() const { return m_cutRecordings; }
    // whether nothing was copied after the last of them: the backup ends where it is cut;
    bool EndsAtCut() const { return m_endsAtCut; }
    // and the files of the range passed over, why as their load said: a file that holds no
    // pictures and no records, or no recording at all (its card still there).
    struct LeftOut {
        QString path;
        CInfoFrameIdx::LoadFailure reason;
    };
    const std::vector<LeftOut>& LeftOutFiles() const { return m_leftOut; }
    // After a backup that is done but ends where reads of a recording of the range stopped: that
    // recording, the reason (the file and the system's words) and the last picture the backup
    // holds (its recording, and its time as the range gives times; path empty when none).
    struct Picture {
        QString path;
        qint64 ms = 0;
    };
    struct ReadStop {
        QString path;
        QString reason;
        Picture last;
    };
    const std::optional<ReadStop>& ReadStopped() const { return m_readStop; }
    // The four paths of the last run that got as far as naming them.
    const QStringList& Files() const { return m_files; }

private:
    struct Output;
    // Ends a run that failed: `text` goes to the trace, `path` and `words` make the reason.
    int Fail(Output& out, const QString& text, const QString& path = {}, const QString& words = {});
    // A recording of the range that cannot be copied: fails the run with `reason` (naming the
    // file), `closed` telling that its card went, unless it lies wholly after the range's end
    // (then 0: the walk ends there, the range whole).
    int Lost(Output& out, const QString& path, const QString& text, const QString& reason, bool closed);
    bool CopyRecord(Output& out, const QV_FrameHeader& entry);
    // `readableEnd`: where a recording read only part-way stops reading (UnreadFrom), else -1.
    bool OpenSource(Output& out, const QString& path, QString& words, qint64 readableEnd);
    // The walk ends here: `path` of the range could not be read on, for `reason`.
    void StopAtUnread(const QString& path, const QString& reason);
    bool FlushRun(Output& out);
    bool FlushIndex(Output& out);

    IBackupProgress& m_progress;
    Following m_listed;
    Trace m_trace;
    CInfoFrameIdx m_working; // each following recording in turn
    std::atomic<int> m_cancel{0};
    qint64 m_blockSize = kBlockSize;
    // Kept from run to run: the source bytes read last, a record larger than that, and the
    // index headers waiting to be written.
    QByteArray m_window;
    QByteArray m_large;
    QByteArray m_indexPending;
    // Entries of the index walked, copied a batch at a time.
    static constexpr int kBatch = 256;
    std::vector<QV_FrameIdx> m_batch;
    QString m_error;
    QString m_reason;
    QString m_whyPath, m_whyWords; // the file and words of a failed copy of a record
    bool m_cardRemoved = false;
    QStringList m_cutRecordings;
    bool m_endsAtCut = false;
    std::vector<LeftOut> m_leftOut;
    std::optional<ReadStop> m_readStop;
    Picture m_lastPicture; // the last picture of channel 0 copied
    qint64 m_lastRecorderSecond = 0; // the range's end on the recorder's clock, as names give it
    QStringList m_files;
};
