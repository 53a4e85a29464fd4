#include "CBackupWriter.h"

#include "BackupNames.h"
#include "common/card/RecordingNames.h"
#include "common/core/FailureText.h"
#include "common/core/LeftoverTemporaries.h"
#include "common/core/TimeBase.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"
#include "platform/OutputFiles.h"
#include "platform/RegularFile.h"
#include "platform/PrivateProfile.h"
#include "roadlens/store/CRecordLocalTime.h"
#include "roadlens/store/CRecordRange.h"
#include "roadlens/store/QV_DataHeader.h"
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/RecordingLayout.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kHeadersSize = QV_FileHeader::kSize + QV_DataHeader::kSize;

QString ErrnoText() { return SystemWords(errno); }

// The reason in the platform's text "Cannot open <path>: <reason>".
QString OpenFailureWords(const QString& text, const QString& path)
{
    const QString prefix = QStringLiteral("Cannot open %1: ").arg(path);
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The folder's entries on disk (the names files took in it); errno says why not.
bool SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// The memo as written: title, CR LF, the memo with its line ends as CR LF, CR LF.
QByteArray MemoBytes(const QString& title, const QString& memo)
{
    QString text = memo;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QString all = title + QLatin1String("\r\n") + text + QLatin1String("\r\n");
    QByteArray out("\xFF\xFE", 2);
    out.reserve(2 + all.size() * 2);
    for (QChar c : all) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Writes `size` bytes at `offset` whole; errno says why not.
bool WriteAt(int fd, const void* data, qint64 size, qint64 offset)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Reads `size` bytes at `at` whole into `into`.
bool ReadAt(int fd, QByteArray& into, qint64 size, qint64 at)
{
    into.resize(qsizetype(size));
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pread(fd, into.data() + done, size_t(size - done), off_t(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

struct CBackupWriter::Output {
    ~Output() { CloseAll(); }
    void CloseAll()
    {
        for (int* fd : {&source, &data, &index, &memo, &mask})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

    int source = -1;
    QString sourceFile;
    qint64 sourceSize = 0;
    qint64 windowAt = 0; // the source bytes m_window holds
    qint64 windowSize = 0;
    int data = -1;
    qint64 dataLength = 0; // written, and the run waiting to be
    qint64 runFrom = 0;    // consecutive records in m_window, not written yet
    qint64 runSize = 0;
    int index = -1;
    qint64 indexWritten = 0; // m_indexPending goes after this
    int memo = -1;
    int mask = -1;
    QString temporaries[4]; // the names the four files have while written
    QStringList created; // the files this run made, removed again unless it succeeds
    QString madeFolder;  // the category folder this run made, removed again with them while empty
};

void RemoveUnfinishedBackups(const QString& folder)
{
    RemoveLeftoverTemporaries(folder, IsBackupFileName);
}

CBackupWriter::CBackupWriter(IBackupProgress& progress, Following listed, IFrameIndexHost* host, Trace trace)
    : m_progress(progress), m_listed(std::move(listed)), m_trace(std::move(trace)), m_working(host)
{
    if (!m_trace)
        m_trace = [](const QString& line) { TraceLog(LogLocation(__LINE__, __FILE_NAME__), "%s", qUtf8Printable(line)); };
}

CBackupWriter::~CBackupWriter() = default;

int CBackupWriter::Fail(Output& out, const QString& text, const QString& path, const QString& words)
{
    m_error = text;
    m_reason = FailureLine(path, words);
    if (m_reason.isEmpty())
        m_reason = text; // a failure always says why
    if (!text.isEmpty())
        m_trace(text);
    out.CloseAll();
    for (const QString& path : out.created)
        QFile::remove(path);
    if (!out.madeFolder.isEmpty() && ::rmdir(QFile::encodeName(out.madeFolder).constData()) == 0)
        m_trace(QStringLiteral("Removed the folder %1 the backup made").arg(out.madeFolder));
    return BACKUP_RESULT_ERROR;
}

bool CBackupWriter::OpenSource(Output& out, const QString& path, QString& words, qint64 readableEnd)
{
    if (out.source >= 0)
        ::close(out.source);
    out.source = -1;
    const QString file = FindDataFile(path);
    out.sourceFile = file.isEmpty() ? path : file;
    if (file.isEmpty()) {
        m_error = QStringLiteral("The recording %1 does not exist").arg(path);
        words = SystemWords(ENOENT);
        return false;
    }
    out.source = platform::OpenRegularFile(file, &m_error);
    if (out.source < 0) {
        words = OpenFailureWords(m_error, file);
        return false;
    }
    struct stat st {};
    if (::fstat(out.source, &st) != 0) {
        words = ErrnoText();
        m_error = QStringLiteral("Cannot open %1: %2").arg(file, words);
        return false;
    }
    // A data file read only part-way (a failing card) ends where its reads stop, and is read
    // without read-ahead: a read ahead would join good blocks to failing ones in a span that
    // fails whole.
    out.sourceSize = readableEnd >= 0 ? std::min<qint64>(st.st_size, readableEnd) : st.st_size;
    if (readableEnd >= 0)
        ::posix_fadvise(out.source, 0, 0, POSIX_FADV_RANDOM);
    out.windowAt = out.windowSize = 0;
    return true;
}

bool CBackupWriter::FlushRun(Output& out)
{
    if (out.runSize <= 0)
        return true;
    const qint64 at = out.dataLength - out.runSize;
    if (!WriteAt(out.data, m_window.constData() + out.runFrom, out.runSize, at))
        return false;
    // The disk starts on it now, while the copy goes on; the flush at the end waits for less.
    ::sync_file_range(out.data, at, out.runSize, SYNC_FILE_RANGE_WRITE);
    out.runSize = 0;
    return true;
}

bool CBackupWriter::FlushIndex(Output& out)
{
    if (!WriteAt(out.index, m_indexPending.constData(), m_indexPending.size(), out.indexWritten))
        return false;
    out.indexWritten += m_indexPending.size();
    m_indexPending.resize(0);
    return true;
}

// The record of `entry` taken from the source whole, header and payload, its payload offset
// moved to its place in the backup. Records that follow each other in the source are written
// together, straight from the window they were read into.
bool CBackupWriter::CopyRecord(Output& out, const QV_FrameHeader& entry)
{
    const qint64 size = qint64(QV_FrameHeader::kSize) + entry.payloadSize;
    const qint64 at = qint64(entry.payloadOffset) - QV_FrameHeader::kSize;
    m_whyPath = out.sourceFile;
    if (at < 0 || at + size > out.sourceSize) {
        m_whyWords = m_error = QStringLiteral("a record at %1 lies outside the data file").arg(entry.payloadOffset);
        return false;
    }
    const bool inWindow = at >= out.windowAt && at + size <= out.windowAt + out.windowSize;
    const bool large = !inWindow && size > m_blockSize;
    if (!inWindow && !FlushRun(out)) {
        m_whyPath = m_files[0];
        m_whyWords = ErrnoText();
        m_error = QStringLiteral("cannot write: %1").arg(m_whyWords);
        return false;
    }
    uchar* record = nullptr;
    if (large) {
        if (!ReadAt(out.source, m_large, size, at)) {
            m_whyWords = ErrnoText();
            m_error = QStringLiteral("cannot read the record at %1 of %2: %3").arg(at).arg(out.sourceFile, m_whyWords);
            return false;
        }
        record = reinterpret_cast<uchar*>(m_large.data());
    } else {
        if (!inWindow) {
            out.windowAt = at;
            out.windowSize = std::min(m_blockSize, out.sourceSize - at);
            if (!ReadAt(out.source, m_window, out.windowSize, at)) {
                out.windowSize = 0;
                m_whyWords = ErrnoText();
                m_error = QStringLiteral("cannot read the record at %1 of %2: %3").arg(at).arg(out.sourceFile, m_whyWords);
                return false;
            }
        }
        record = reinterpret_cast<uchar*>(m_window.data()) + (at - out.windowAt);
    }
    // Only the fields that place the record are compared: a full decode costs more than the copy.
    if (QV_FrameHeader::MagicOf(record) != FRAME_HEADER_MAGIC || QV_FrameHeader::TypeOf(record) != entry.type ||
        QV_FrameHeader::ChannelOf(record) != entry.channel ||
        QV_FrameHeader::PayloadOffsetOf(record) != entry.payloadOffset ||
        QV_FrameHeader::PayloadSizeOf(record) != entry.payloadSize) {
        m_whyWords = m_error = QStringLiteral("the record header at %1 does not match its index entry").arg(at);
        return false;
    }
    const qint64 payloadAt = out.dataLength + QV_FrameHeader::kSize;
    if (payloadAt + entry.payloadSize > std::numeric_limits<quint32>::max()) {
        m_whyPath = m_files[0];
        m_whyWords = m_error = QStringLiteral("the backup would exceed 4 GiB");
        return false;
    }
    // The stored time (UTC) is the source header's own, so only the offset changes; it is
    // changed in the buffer, which holds each record once.
    QV_FrameHeader::SetPayloadOffsetOf(record, quint32(payloadAt));
    bool written = true;
    if (large) {
        written = WriteAt(out.data, record, size, out.dataLength);
    } else {
        const qint64 from = at - out.windowAt;
        if (out.runSize > 0 && out.runFrom + out.runSize != from)
            written = FlushRun(out);
        if (out.runSize == 0)
            out.runFrom = from;
        out.runSize += size;
    }
    out.dataLength += size;
    m_indexPending.append(reinterpret_cast<const char*>(record), QV_FrameHeader::kSize);
    if (written && m_indexPending.size() >= m_blockSize)
        written = FlushIndex(out);
    if (!written) {
        m_whyPath = m_files[0];
        m_whyWords = ErrnoText();
        m_error = QStringLiteral("cannot write: %1").arg(m_whyWords);
        return false;
    }
    return true;
}

int CBackupWriter::Lost(Output& out, const QString& path, const QString& text, const QString& reason, bool closed)
{
    if (RecordingBeginsAfter(path, m_lastRecorderSecond)) {
        m_trace(QStringLiteral("%1; it begins after the range").arg(text));
        return 0;
    }
    m_cardRemoved = closed;
    Fail(out, text);
    m_reason = reason;
    return BACKUP_RESULT_ERROR;
}

void CBackupWriter::StopAtUnread(const QString& path, const QString& reason)
{
    m_trace(QStringLiteral("The backup ends where reading stopped: %1").arg(reason));
    m_readStop = ReadStop{path, reason, m_lastPicture};
}

int CBackupWriter::Run(const BackupRequest& request, const CInfoFrameIdx& playing)
{
    m_error.clear();
    m_reason.clear();
    m_cardRemoved = false;
    m_cutRecordings.clear();
    m_endsAtCut = false;
    m_leftOut.clear();
    m_readStop.reset();
    m_lastPicture = {};
    m_files.clear();
    Output out;

    // The category folder, one level below the backup folder.
    if (!IsSingleName(request.category))
        return Fail(out, QStringLiteral("The category \"%1\" is not one folder name").arg(request.category),
                    request.category, SystemWords(EINVAL));
    const QString category = request.category.trimmed();
    const QString folder = platform::JoinPath(request.backupFolder, category);
    // A category folder that is a link leading out of the backup folder would take the backup
    // (and the clean-up of what runs left) somewhere the user did not choose.
    const QString outside = platform::LinkLeadingOut(folder, request.backupFolder);
    if (!outside.isEmpty())
        return Fail(out, QStringLiteral("The category folder %1 is a symbolic link to %2").arg(folder, outside), folder,
                    QStringLiteral("a symbolic link leading out of the backup folder, to %1").arg(outside));
    bool createdFolder = false;
    if (!QFileInfo(folder).isDir()) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            const QString words = ErrnoText();
            return Fail(out, QStringLiteral("Cannot create the folder %1: %2").arg(folder, words), folder, words);
        }
        createdFolder = true;
        out.madeFolder = folder;
        m_progress.CategoryCreated(category);
    }

    // The source and its two headers. The playing index is read entry by entry under its
    // own lock: only the card's removal empties it while the dialog runs, and the walk tells
    // that from its entries gone.
    // The recording the dialog opened on, named even where it was closed since (its card went).
    const QString sourcePath = request.source.isEmpty() ? playing.GetFilePath() : request.source;
    // The player's recording closed under the backup (its entries gone, read under its lock):
    // in this program only the card's removal does that while a backup runs.
    const auto playingClosed = [&playing] {
        QV_FrameIdx first;
        return playing.EntriesAt(0, 1, &first) == 0;
    };
    QString words;
    if (!OpenSource(out, sourcePath, words, playing.UnreadFrom())) {
        m_cardRemoved = playingClosed();
        return Fail(out, m_error, out.sourceFile, words);
    }
    if (playingClosed()) {
        m_cardRemoved = true;
        return Fail(out, QStringLiteral("The recording %1 was closed before the backup began").arg(sourcePath), sourcePath, {});
    }
    uchar headers[kHeadersSize];
    if (!platform::ReadFully(out.source, 0, headers, kHeadersSize)) {
        words = platform::ReadFailureText(errno);
        return Fail(out, QStringLiteral("Cannot read the headers of %1: %2").arg(out.sourceFile, words), out.sourceFile, words);
    }
    QV_FileHeader fileHeader;
    QV_FileHeader::Read(QByteArrayView(headers, QV_FileHeader::kSize), fileHeader);

    // The range start in UTC, and the recorder's local time that names the backup.
    const std::optional<int64_t> s = SystemTimeToTime(request.rangeStart);
    const std::optional<int64_t> e = SystemTimeToTime(request.rangeEnd);
    if (!s || !e || *e < *s)
        return Fail(out, QStringLiteral("The range is not valid"), QString(), SystemWords(EINVAL));
    const int zone = fileHeader.utcOffsetMinutes;
    qint64 startUtc = 0;
    SYSTEMTIME naming = request.rangeStart;
    if (request.options.displayTime == 1) {
        startUtc = *s - 60 * qint64(GetUtcOffsetMinutes(request.rangeStart));
        naming = MsToSystemTime((startUtc + 60 * qint64(zone)) * 1000);
    } else {
        startUtc = *s - 60 * qint64(zone);
    }
    fileHeader.startSeconds = quint32(startUtc);
    // The range's end as recording names give times, to tell a recording that lies after it.
    m_lastRecorderSecond = RangeEndOnRecorderClock(*e, request.options.displayTime, zone);
    fileHeader.Write(headers);

    // Names. Data, index and memo are written under temporary names and take their own only
    // when whole, the memo last: a run that never ends leaves nothing that looks like a backup,
    // and the next run into the folder removes what it left.
    RemoveUnfinishedBackups(folder);
    QStringList withoutMemo;
    const QString title = MakeUniqueFileTitle(
        folder, MakeRecordingTitle(qint64(GetFileSequence(sourcePath)), naming, 1), QStringLiteral(".mdt"), &withoutMemo);
    if (!withoutMemo.isEmpty())
        m_trace(QStringLiteral("Files of a backup without its memo, left as they are: %1").arg(withoutMemo.join(QStringLiteral(", "))));
    const QString memoBase =
        title + QLatin1Char('@') + SafeNameText(request.vehicle) + QLatin1Char('@') + SafeNameText(request.driver);
    m_files = {platform::JoinPath(folder, title + QStringLiteral(".mdt")),
               platform::JoinPath(folder, title + QStringLiteral(".mdx")),
               platform::JoinPath(folder, memoBase + QStringLiteral(".txt")),
               platform::JoinPath(folder, memoBase + QStringLiteral(".ini"))};
    for (const QString& file : m_files)
        if (Exists(file))
            return Fail(out, QStringLiteral("Cannot create %1: %2").arg(file, SystemWords(EEXIST)), file, SystemWords(EEXIST));
    int* fds[] = {&out.data, &out.index, &out.memo};
    for (int i = 0; i < 3; ++i) {
        *fds[i] = platform::CreateLockedTemporary(m_files[i], platform::OutputFileMode(), &out.temporaries[i]);
        if (*fds[i] < 0) {
            words = ErrnoText();
            return Fail(out, QStringLiteral("Cannot create %1: %2").arg(m_files[i], words), m_files[i], words);
        }
        out.created << out.temporaries[i];
    }

    // The headers.
    uchar indexHeader[QV_FileHeader::kSize];
    fileHeader.MakeIndexHeader().Write(indexHeader);
    if (!WriteAt(out.data, headers, kHeadersSize, 0) || !WriteAt(out.index, indexHeader, QV_FileHeader::kSize, 0)) {
        words = ErrnoText();
        return Fail(out, QStringLiteral("Cannot write %1: %2").arg(m_files[0], words), m_files[0], words);
    }
    out.dataLength = kHeadersSize;
    out.indexWritten = QV_FileHeader::kSize;
    m_indexPending.resize(0);

    // The walk, in display seconds.
    m_cancel = 0;
    m_progress.CopyingChanged(true);
    m_progress.SetProgressRange(int(std::min<qint64>(*e - *s + 1, std::numeric_limits<int>::max())));
    struct Ending {
        IBackupProgress& progress;
        ~Ending()
        {
            progress.CopyingChanged(false);
            progress.SetProgressPos(0);
        }
    } ending{m_progress};

    // Entries of the playing index hold display times already; a following recording's raw
    // entries hold UTC, made local by the loads' own rule. The recordings after the playing one
    // are those the lists held at Start: lists emptied on the way (the card removed) are no end
    // of the range.
    const CInfoFrameIdx* walking = &playing;
    QString walkingPath = sourcePath;
    qsizetype following = 0;
    CRecordLocalTime clock(request.options.displayTime);
    m_batch.resize(kBatch);
    int batchFirst = 0, batchCount = 0; // the entries m_batch holds
    int lastPos = 0;
    qint64 shift = 0; // seconds the range's clock puts on the last record's stamp
    bool cutLooked = false; // whether the walked recording's cut was looked at
    // The range in the recordings' order, from the picture the dialog opened on when it gave one.
    const CRecordRange range(*s, *e, request.from);
    // Entry k of the recording walked, on the range's clock.
    const auto localAt = [&](int k, QV_FrameHeader& out) {
        QV_FrameIdx entry;
        if (!walking->EntryAt(k, entry))
            return false;
        out = entry.header;
        if (walking != &playing)
            clock.MakeLocal(out);
        return true;
    };
    // The range's first record in the recording walked, until the range has begun.
    bool begun = false;
    auto begin = [&] {
        const int first = range.FirstRecord(localAt, range.FirstPicture(localAt, walking->Count(), walkingPath));
        begun = first >= 0;
        return begun ? first : walking->Count();
    };
    int i = begin();
    int n = playing.Count();
    // Whether the recordings were closed since Start (the lists or the player's index emptied):
    // in this program only the card's removal does that while a backup runs.
    auto closed = [&] {
        return (m_listed && !request.following.isEmpty() && m_listed(sourcePath) != request.following)
            || playingClosed();
    };
    for (;;) {
        if (i >= n) {
            // Its data file ended before its index did, where the range still went on (the
            // cut's time on the range's clock, as the recording's last record was put on it):
            // the backup lacks what the index says was recorded from there, whether or not a
            // later recording follows.
            const qint64 cutAt = walking->CutShortAt() / 1000 + shift;
            if (!cutLooked && walking->CutShortAt() != 0 && cutAt <= *e) {
                // Read only up to where its reads stopped (a failing card): the backup ends
                // there, holding all that could be read of the range.
                if (walking->UnreadFrom() >= 0) {
                    StopAtUnread(walkingPath, QStringLiteral("%1 could not be read from byte %2 on: %3")
                                                  .arg(out.sourceFile)
                                                  .arg(walking->UnreadFrom())
                                                  .arg(platform::ReadFailureText(walking->UnreadError())));
                    break;
                }
                m_cutRecordings << walkingPath;
                m_endsAtCut = true;
            }
            cutLooked = true;
            if (following >= request.following.size())
                break; // the recordings end before the range does
            const QString next = request.following[following++];
            // One no longer listed is one whose card went, even where its file still reads.
            const bool listed = !m_listed || m_listed(sourcePath).contains(next);
            int lost = -1; // the walk goes on into it; 0: the walk ends; else the run failed
            bool passedOver = false;
            if (!listed) {
                lost = Lost(out, next, QStringLiteral("The recording %1 is no longer listed").arg(next), FailureLine(next, {}), true);
            } else {
                m_working.Reset();
                if (!m_working.LoadIndex(next, 0, 0, request.options)) {
                    // A file that reads but holds no record to copy (a stub a power loss left,
                    // its headers alone) is passed over while its card is still there; one that
                    // cannot be read fails the backup.
                    const CInfoFrameIdx::LoadFailure why = m_working.FailureReason();
                    const bool nothing = why == CInfoFrameIdx::LoadFailure::NoPictures
                                         || why == CInfoFrameIdx::LoadFailure::NotARecording;
                    const bool isClosed = closed();
                    if (nothing && !isClosed && !RecordingBeginsAfter(next, m_lastRecorderSecond)) {
                        m_trace(QStringLiteral("Left out of the backup: %1").arg(m_working.Error()));
                        m_leftOut.push_back({next, why});
                        m_working.Reset();
                        passedOver = true;
                    } else if (why == CInfoFrameIdx::LoadFailure::Unreadable && !isClosed
                               && !RecordingBeginsAfter(next, m_lastRecorderSecond)) {
                        // A recording of the range that cannot be read at all (a failing card):
                        // the backup ends before it, as it ends where a recording's reads stop.
                        StopAtUnread(next, WithDetail(m_working.Error(), m_working.FailureDetail()));
                        m_working.Reset();
                        break;
                    } else {
                        lost = Lost(out, next, m_working.Error(), WithDetail(m_working.Error(), m_working.FailureDetail()),
                                    isClosed); // names the file, and the system's words where a call failed
                    }
                } else if (!OpenSource(out, next, words, m_working.UnreadFrom())) {
                    lost = Lost(out, next, m_error, FailureLine(out.sourceFile, words), closed());
                }
            }
            if (lost == 0)
                break;
            if (lost > 0)
                return lost;
            if (!passedOver) {
                walking = &m_working;
                walkingPath = next;
                cutLooked = false;
                n = m_working.Count();
                i = begun ? 0 : begin();
                batchFirst = batchCount = 0;
                m_trace(QStringLiteral("Load Next MDX File..."));
            }
        } else {
            if (i >= batchFirst + batchCount) {
                batchFirst = i;
                batchCount = walking->EntriesAt(i, kBatch, m_batch.data());
                // Entries gone before their end: the recording was closed under the backup,
                // which happens only when its card goes.
                if (batchCount == 0)
                    return Lost(out, walkingPath, QStringLiteral("The recording %1 was closed at its record %2 of %3")
                                                      .arg(walkingPath).arg(i).arg(n),
                                FailureLine(walkingPath, {}), true);
            }
            const QV_FrameHeader& h = m_batch[size_t(i - batchFirst)].header;
            QV_FrameHeader local = h;
            if (walking != &playing)
                clock.MakeLocal(local);
            shift = qint64(local.seconds) - qint64(h.seconds);
            const qint64 d = qint64(local.seconds);
            // Every record from the range's first to the first picture after its end is in it,
            // whatever time it bears.
            if (range.EndsAt(local))
                break;
            // A step back of the clock leaves the bar where it was.
            const int pos = int(std::clamp<qint64>(d - *s + 1, 0, std::numeric_limits<int>::max()));
            if (pos > lastPos) {
                m_progress.SetProgressPos(pos);
                lastPos = pos;
            }
            const bool skip = h.type == FRAME_VIDEO && (h.channel != 0 || !request.camera1);
            if (!skip && !CopyRecord(out, h)) {
                // A recording that stopped reading may have gone with its card.
                m_cardRemoved = m_whyPath == out.sourceFile && closed();
                return Fail(out, QStringLiteral("Backup into %1 failed: %2").arg(m_files[0], m_error), m_whyPath, m_whyWords);
            }
            if (!skip) {
                m_endsAtCut = false; // a later recording goes on within the range
                if (h.type == FRAME_VIDEO && h.channel == 0) {
                    m_lastPicture.path = walkingPath;
                    m_lastPicture.ms = qint64(local.seconds) * 1000 + local.milliseconds;
                }
            }
            ++i;
        }
        if (m_cancel)
            break;
    }
    if (m_cancel) {
        Fail(out, QString());
        return BACKUP_RESULT_CANCELLED;
    }
    auto writeFailed = [&](const QString& text, const QString& file) {
        const QString words = ErrnoText();
        return Fail(out, text.arg(file, words), file, words);
    };

    // What is pending written, and the mask and memo beside it, each under its temporary name.
    if (!FlushRun(out) || !FlushIndex(out))
        return writeFailed(QStringLiteral("Cannot write the backup %1: %2"), m_files[0]);
    out.mask = platform::CreateLockedTemporary(m_files[3], platform::OutputFileMode(), &out.temporaries[3]);
    if (out.mask < 0)
        return writeFailed(QStringLiteral("Cannot create %1: %2"), m_files[3]);
    out.created << out.temporaries[3];
    const QByteArray mask = platform::NewProfileStructFile(QStringLiteral("GUI"), QStringLiteral("MOSAIC"),
                                                           request.mask.data(), request.mask.size());
    if (!WriteAt(out.mask, mask.constData(), mask.size(), 0))
        return writeFailed(QStringLiteral("Cannot write the mask file %1: %2"), m_files[3]);
    const QByteArray memo = MemoBytes(request.memoTitle, request.memo);
    if (!WriteAt(out.memo, memo.constData(), memo.size(), 0))
        return writeFailed(QStringLiteral("Cannot write the memo %1: %2"), m_files[2]);

    // On disk before any file takes its name, so a crash leaves temporary files and never a
    // backup that looks whole with bytes missing; the names on disk before the run reports
    // done. The writing out of all four is started first, so they go to the disk together.
    const int order[] = {1, 0, 3, 2}; // index, recording, mask, then the memo that lists it
    int* const written[] = {&out.data, &out.index, &out.memo, &out.mask};
    for (int* fd : written)
        ::sync_file_range(*fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (int* fd : written)
        if (::fdatasync(*fd) != 0)
            return writeFailed(QStringLiteral("Cannot write the backup %1: %2"), m_files[0]);
    for (const int f : order) {
        const QString& temp = out.temporaries[f];
        if (!platform::RenameNoReplace(temp, m_files[f]))
            return writeFailed(QStringLiteral("Cannot write the backup %1: %2"), m_files[f]);
        out.created.replace(out.created.indexOf(temp), m_files[f]);
    }
    for (int* fd : written)
        if (::close(std::exchange(*fd, -1)) != 0)
            return writeFailed(QStringLiteral("Cannot write the backup %1: %2"), m_files[0]);
    if (!SyncFolder(folder) || (createdFolder && !SyncFolder(request.backupFolder)))
        return writeFailed(QStringLiteral("Cannot write the backup %1: %2"), m_files[0]);
    out.created.clear();
    return BACKUP_RESULT_DONE;
}
