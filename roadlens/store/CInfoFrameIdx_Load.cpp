// The loads of the frame index: one skeleton (read the index, read the data header, ask the
// password) and each load's own steps and fallback; the rebuild and the walk of a data file.
#include "CInfoFrameIdx.h"

#include "ByteOrder.h"
#include "CDataFileReader.h"
#include "CIndexFile.h"
#include "CRecordLocalTime.h"
#include "IFrameIndexHost.h"
#include "RecordingLayout.h"
#include "common/card/RecordingNames.h"
#include "RecordingPassword.h"
#include "TempIndexFiles.h"
#include "common/core/TimeBase.h"
#include "common/core/TraceLog.h"

#include "platform/Folders.h"
#include "platform/LargeTables.h"
#include "platform/PathPresence.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Local (or UTC, for the raw load) milliseconds of an entry.
qint64 EntryMs(const QV_FrameHeader& h) { return h.UtcMs(); }

// Entries in time order: (seconds, milliseconds) pairs compared as pairs, equal times keep
// their file order. Most files are in order already, which the check finds in one pass.
bool Earlier(const QV_FrameIdx& a, const QV_FrameIdx& b)
{
    return a.header.seconds != b.header.seconds ? a.header.seconds < b.header.seconds
                                                : a.header.milliseconds < b.header.milliseconds;
}

void SortByTime(std::vector<QV_FrameIdx>& entries)
{
    if (!std::is_sorted(entries.begin(), entries.end(), Earlier))
        std::stable_sort(entries.begin(), entries.end(), Earlier);
}

bool InTimeOrder(const std::vector<QV_FrameIdx>& entries)
{
    return std::is_sorted(entries.begin(), entries.end(), Earlier);
}

// Picture times in file order, cut into stretches at each step back: true when two stretches
// share a span of time, that is when the recorder set its clock back and the recording holds
// a time twice. Stretches that only come out of order (an event recording's pre-event records
// written after its post-event ones) share none: sorted by time they join into one.
bool StretchesOverlap(const std::vector<qint64>& times)
{
    std::vector<std::pair<qint64, qint64>> stretches;
    for (qint64 t : times) {
        if (stretches.empty() || t < stretches.back().second)
            stretches.emplace_back(t, t);
        else
            stretches.back().second = t;
    }
    if (stretches.size() < 2)
        return false;
    std::sort(stretches.begin(), stretches.end());
    qint64 end = stretches.front().second;
    for (size_t i = 1; i < stretches.size(); ++i) {
        if (stretches[i].first < end)
            return true;
        end = std::max(end, stretches[i].second);
    }
    return false;
}

// A recorder that set its clock back while recording: a picture starts before the picture
// before it in the file. Sorted by time its two passes would interleave; in file order its
// pictures decode and play as recorded. An event recording (records with an event phase) comes
// out of time order by itself and is sorted, unless its stretches hold a time twice.
bool ClockStepsBack(const std::vector<QV_FrameIdx>& entries)
{
    qint64 last = std::numeric_limits<qint64>::min();
    bool stepsBack = false;
    bool phased = false;
    std::vector<qint64> times; // channel 0's pictures, for an event recording
    for (const QV_FrameIdx& e : entries) {
        phased = phased || e.header.eventPhase != EVENT_PHASE_NORMAL;
        if (!e.header.IsVideo() || e.header.channel != 0)
            continue;
        const qint64 t = EntryMs(e.header);
        stepsBack = stepsBack || t < last;
        last = t;
        times.push_back(t);
    }
    return phased ? StretchesOverlap(times) : stepsBack;
}

void MergeEventWords(std::vector<QV_FrameIdx>& entries)
{
    for (QV_FrameIdx& e : entries)
        e.header.eventFlags |= e.header.eventFlags2;
}

// Start (earliest key picture) and end (latest picture) of the entries; 0 when none. Entries in
// file order whose clock stepped back have them elsewhere than first and last.
std::pair<qint64, qint64> PictureRange(const std::vector<QV_FrameIdx>& entries)
{
    std::optional<qint64> start, end;
    for (const QV_FrameIdx& e : entries) {
        if (!e.header.IsVideo())
            continue;
        const qint64 t = EntryMs(e.header);
        if (e.header.IsKeyPicture() && (!start || t < *start))
            start = t;
        if (!end || t >= *end)
            end = t;
    }
    return {start.value_or(0), end.value_or(0)};
}

// The index cannot be used as it stands; the playback load then treats it as missing.
bool Unusable(CIndexFile::Status s)
{
    switch (s) {
    case CIndexFile::Status::CannotOpen:
    case CIndexFile::Status::Empty:
    case CIndexFile::Status::WrongMagic:
    case CIndexFile::Status::NoRecords:
    case CIndexFile::Status::TooManyRecords:
        return true;
    case CIndexFile::Status::Ok:
    case CIndexFile::Status::ShortRead:
        return false;
    }
    return false;
}

// The record an index names is the one its data file holds there.
bool SameRecord(const QV_FrameHeader& a, const QV_FrameHeader& b)
{
    return a.type == b.type && a.channel == b.channel && a.seconds == b.seconds && a.milliseconds == b.milliseconds
        && a.payloadOffset == b.payloadOffset && a.payloadSize == b.payloadSize;
}

// Whether the data file, walked on from `from` (across embedded header blocks), holds the
// index's record `r` next, where it says.
bool RecordFollows(CDataFileReader& reader, qint64 from, const uchar* r)
{
    QV_FrameHeader indexed, found;
    QV_FrameHeader::Read(QByteArrayView(r, QV_FrameHeader::kSize), indexed);
    reader.SetResynchronise(true);
    return reader.Seek(from) && reader.Next(found) == CDataFileReader::Step::Record && !reader.Truncated()
        && reader.RecordOffset() + QV_FrameHeader::kSize == qint64(indexed.payloadOffset) && SameRecord(found, indexed);
}

// Whether record `i` of an index file runs over the edge of one of the file's 4 KiB blocks (a
// file system's cluster).
bool RunsOverBlockEdge(qint64 i)
{
    constexpr qint64 kBlock = 4096;
    const qint64 from = QV_FileHeader::kSize + i * QV_FrameHeader::kSize;
    return from / kBlock != (from + QV_FrameHeader::kSize - 1) / kBlock;
}

// Why a data file could not be opened as a recording, after `reader` failed to open it. An open
// or a read the system refused (EACCES, EIO) is a read error, whatever the file's length or
// mode: a failing card's recording is there, only unread.
CInfoFrameIdx::LoadFailure DataFileFailure(const QString& path, const CDataFileReader& reader)
{
    using platform::Presence;
    if (platform::PresenceOfError(reader.SystemError()) == Presence::Unreadable)
        return CInfoFrameIdx::LoadFailure::Unreadable;
    const QString found = FindDataFile(path);
    if (found.isEmpty())
        return platform::LookAtPath(path).presence == Presence::Unreadable ? CInfoFrameIdx::LoadFailure::Unreadable
                                                                           : CInfoFrameIdx::LoadFailure::Missing;
    return QFileInfo(found).isReadable() ? CInfoFrameIdx::LoadFailure::NotARecording
                                         : CInfoFrameIdx::LoadFailure::Unreadable;
}

// Where the data file stops reading for a load that failed to read at `failedAt`: a walk of
// its record headers up to there finds an earlier failure (an index's record looked up may
// have passed over blocks that fail before it), then probes find the block where reads stop,
// so that no read below it meets a failing block. -1 when nothing below reads.
qint64 FirstUnreadByte(const QString& path, qint64 failedAt)
{
    CDataFileReader reader;
    reader.StopAt(failedAt);
    if (!reader.Open(path))
        return -1;
    reader.ReadNothingAhead();
    reader.SetResynchronise(true);
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record && !reader.Truncated()) {
    }
    const qint64 at = reader.ReadFailureAt() >= 0 ? std::min(reader.ReadFailureAt(), failedAt) : failedAt;
    return reader.ReadableEndNear(at);
}

// Shows the progress window for the life of a load and hides it on every way out.
class ProgressWindow {
public:
    explicit ProgressWindow(IFrameIndexHost* host) : m_host(host) {}
    ~ProgressWindow()
    {
        if (m_shown)
            m_host->ShowProgress(false, QString());
    }
    void Show()
    {
        if (m_host && !m_shown) {
            m_host->ShowProgress(true, QString()); // the window brings its own loading text
            m_shown = true;
        }
    }

private:
    IFrameIndexHost* m_host;
    bool m_shown = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Failures

int CInfoFrameIdx::Fail(const QString& text, LoadFailure reason)
{
    InstallEntries({});
    m_lite.clear();
    m_sorted = false;
    m_start = m_end = 0;
    m_failure = reason;
    QString message;
    switch (reason) {
    case LoadFailure::None:
    case LoadFailure::Refused:
        message = text;
        break;
    case LoadFailure::Missing:
        message = QStringLiteral("The recording %1 does not exist.").arg(m_loadPath);
        break;
    case LoadFailure::Unreadable:
        message = QStringLiteral("The recording %1 cannot be read.").arg(m_loadPath);
        break;
    case LoadFailure::NotARecording:
        message = QStringLiteral("%1 is not a recording.").arg(m_loadPath);
        break;
    case LoadFailure::NoPictures:
        message = QStringLiteral("The recording %1 holds no pictures.").arg(m_loadPath);
        break;
    case LoadFailure::TooLarge:
        message = QStringLiteral("The recording %1 holds more records than can be indexed (%2).").arg(m_loadPath)
                      .arg(MAX_INDEX_RECORDS);
        break;
    }
    // The text names the file and the reason (callers show their own translation of it, by
    // FailureReason); the reader's detail goes to the log and to FailureDetail().
    m_failureDetail.clear();
    if (!text.isEmpty() && text != message) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "%s", qUtf8Printable(text));
        m_failureDetail = text;
    }
    m_error = message;
    return 0;
}

int CInfoFrameIdx::FailIndex(const CIndexFile& index, CIndexFile::Status status, const QString& path)
{
    switch (status) {
    case CIndexFile::Status::CannotOpen:
        return Fail(index.Error(), platform::PresenceOfError(index.SystemError()) == platform::Presence::NotThere
                                       ? LoadFailure::Missing
                                       : LoadFailure::Unreadable);
    case CIndexFile::Status::ShortRead:
        return Fail(index.Error(), LoadFailure::Unreadable);
    case CIndexFile::Status::NoRecords:
        return Fail(index.Error(), LoadFailure::NoPictures);
    case CIndexFile::Status::TooManyRecords:
        return Fail(index.Error(), LoadFailure::TooLarge);
    case CIndexFile::Status::Empty:
    case CIndexFile::Status::WrongMagic:
    case CIndexFile::Status::Ok:
        break;
    }
    return Fail(index.Error(), LoadFailure::NotARecording);
}

CInfoFrameIdx::LoadFailure CInfoFrameIdx::CheckDataFile(const QString& path, QString* detail)
{
    CDataFileReader reader;
    if (reader.Open(path))
        return LoadFailure::None;
    if (detail)
        *detail = reader.Error();
    return DataFileFailure(path, reader);
}

// ---------------------------------------------------------------------------------------------
// Rebuild

int CInfoFrameIdx::FindTempIndex(const QString& name)
{
    if (m_tempFolder.isEmpty() || name.isEmpty())
        return 0;
    const QFileInfo info(platform::JoinPath(m_tempFolder, name));
    if (!info.exists() || info.isDir())
        return 0;
    m_tempIndexPath = info.filePath();
    return 1;
}

void CInfoFrameIdx::ReportProgress(qint64 done, qint64 total, int& last) const
{
    IFrameIndexHost* host = Host();
    if (!host || total <= 0 || !m_reportProgress)
        return;
    host->Working();
    const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
    if (percent != last) {
        last = percent;
        host->SetProgress(percent);
    }
}

int CInfoFrameIdx::RebuildTempIndex(const QString& path)
{
    m_rebuilt = QByteArray();
    m_rebuildFailure = LoadFailure::None;
    // Named after the data file as it is before it is read: one changed while it is read has
    // another name by its next load, which then rebuilds again.
    const QString target = platform::JoinPath(m_tempFolder, TempIndexFileName(path));
    CDataFileReader reader;
    reader.StopAt(m_stopAt);
    if (!reader.Open(path)) {
        m_error = reader.Error();
        m_rebuildFailure = DataFileFailure(path, reader);
        return 0;
    }
    reader.SetResynchronise(true);
    QByteArray out = reader.FileHeader().MakeIndexHeader().ToBytes();
    // Room for the usual case, a few hundred bytes of payload per header, without regrowing.
    out.reserve(qsizetype(std::min<qint64>(reader.Size() / 64, 36 + MAX_INDEX_RECORDS * qint64(QV_FrameHeader::kSize))));
    platform::AdviseLargeTable(out.data(), size_t(out.capacity()));
    int lastPercent = -1;
    ReportProgress(0, reader.Size(), lastPercent);
    qint64 records = 0;
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record) {
        // A record whose payload runs past the end of the file is not a whole record.
        if (reader.Truncated())
            break;
        if (records == MAX_INDEX_RECORDS) {
            // No index may hold more; one that silently dropped the tail would lie.
            m_error = QStringLiteral("The data file %1 holds more than %2 records").arg(reader.OpenedPath()).arg(MAX_INDEX_RECORDS);
            m_rebuildFailure = LoadFailure::TooLarge;
            return 0;
        }
        const qsizetype at = out.size();
        out.resize(at + QV_FrameHeader::kSize);
        h.Write(reinterpret_cast<uchar*>(out.data()) + at);
        ++records;
        ReportProgress(reader.RecordOffset(), reader.Size(), lastPercent);
    }
    ReportProgress(reader.Size(), reader.Size(), lastPercent);
    // An index that ended where a read failed would pass for the whole recording, and be kept.
    if (!reader.ReadFailure().isEmpty()) {
        m_error = reader.ReadFailure();
        m_rebuildFailure = LoadFailure::Unreadable;
        NoteReadFailure(reader);
        return 0;
    }
    if (records == 0) {
        m_error = QStringLiteral("The data file %1 holds no whole record to index").arg(reader.OpenedPath());
        m_rebuildFailure = LoadFailure::NoPictures;
        return 0;
    }
    // An index of a data file read only up to where its reads failed is kept by this load alone:
    // found later, it would pass for the whole recording.
    if (m_stopAt >= 0) {
        m_tempIndexPath.clear();
        m_rebuilt = std::move(out);
        return 1;
    }
    if (m_tempFolder.isEmpty()) {
        m_error = QStringLiteral("There is no private temporary folder for the index of %1").arg(path);
        m_rebuildFailure = LoadFailure::Unreadable;
        return 0;
    }
    // Written under a temporary name and renamed, so a half-written index is never found. It
    // is not forced to the disk: it is a cache of the data file, and one a crash left short
    // fails the index checks and is built again. A stale index of that name (ours: the name
    // comes from the data file's path) is removed first: renamed over, the file system would
    // start writing the new one out at once.
    const QByteArray targetName = QFile::encodeName(target);
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    QString why;
    if (!file.open() || file.write(out) != out.size() || !file.flush())
        why = file.errorString();
    else if ((::unlink(targetName.constData()) != 0 && errno != ENOENT)
             || ::rename(QFile::encodeName(file.fileName()).constData(), targetName.constData()) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    if (!why.isEmpty()) {
        m_error = QStringLiteral("Cannot write the index %1: %2").arg(target, why);
        m_rebuildFailure = LoadFailure::Unreadable;
        return 0;
    }
    file.setAutoRemove(false); // it has its own name now
    m_tempIndexPath = target;
    m_rebuilt = std::move(out);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The skeleton

CIndexFile::RecordVisitor CInfoFrameIdx::UsableOnly(const CIndexFile::RecordVisitor& visit, UsableRecords& usable,
                                                    CDataFileReader& reader)
{
    return [&visit, &usable, &reader](const uchar* records, qint64 first, qint64 count) {
        if (first == 0) // a fallback's index starts afresh; an index read again keeps its limit
            usable = UsableRecords{.dataSize = usable.dataSize, .limit = usable.limit};
        if (usable.cut)
            return;
        // A record the recorder never wrote (zeros, 0xFF, old bytes) or one of another file does
        // not stand where this data file's record before it ends. The walk keeps its state in
        // locals: the records' bytes could alias the members, which would then be stored and
        // loaded again for every record.
        constexpr qint64 kSize = QV_FrameHeader::kSize;
        const qint64 dataSize = usable.dataSize;
        const qint64 limit = usable.limit < 0 ? count : std::clamp<qint64>(usable.limit - first, 0, count);
        const bool fresh = usable.count == 0;
        qint64 end = fresh ? CDataFileReader::kHeadersSize : usable.end;
        // The first record is always looked up: nothing vouches for it.
        qint64 lastMs = fresh ? std::numeric_limits<qint64>::min() / 2 : usable.lastMs;
        qint64 endBefore = end, msBefore = lastMs; // of the record before the last one used
        int lookups = usable.lookups;
        qint64 n = 0;
        for (; n < limit; ++n) {
            const uchar* r = records + n * kSize;
            const qint64 offset = QV_FrameHeader::PayloadOffsetOf(r);
            const qint64 size = QV_FrameHeader::PayloadSizeOf(r);
            const qint64 ms = qint64(le::U32(r, 17)) * 1000 + le::U16(r, 25);
            const bool record = QV_FrameHeader::MagicOf(r) == FRAME_HEADER_MAGIC;
            const bool inside = size <= dataSize - offset;
            const bool inPlace = offset == end + kSize;
            const bool near = (ms - lastMs <= kTimeStepMs) & (lastMs - ms <= kTimeStepMs);
            if (!(record & inside & inPlace & near)) {
                // Past an embedded header block, after a step of the recorder's clock or a stretch
                // of records missing, or the first: the data file says whether it holds it there.
                const bool held = record && inside && offset >= end + kSize && lookups < kMaxLookups
                    && (++lookups, RecordFollows(reader, end, r));
                if (!held) {
                    usable.cut = true;
                    // Cut short only where the next record of this file would stand (after an
                    // embedded header block, too): old bytes of a longer recording point anywhere.
                    const qint64 next = end + kSize;
                    usable.pastEnd = record && !inside && (offset == next || offset == next + CDataFileReader::kHeadersSize);
                    std::memcpy(usable.next.data(), r, kSize);
                    // The record before may run into the block from which the index is no longer
                    // this file's, and hold bytes of it.
                    if (!usable.pastEnd && first + n > 0 && RunsOverBlockEdge(first + n - 1)) {
                        if (n > 0) {
                            --n;
                            end = endBefore;
                            lastMs = msBefore;
                        } else {
                            usable.limit = first - 1; // handed on already: the index is read again up to it
                        }
                    }
                    break;
                }
            }
            endBefore = end;
            msBefore = lastMs;
            end = offset + size;
            lastMs = ms;
        }
        if (!usable.cut && n < count) {
            usable.cut = true; // the limit of an index read again
            std::memcpy(usable.next.data(), records + n * kSize, kSize);
        }
        usable.lookups = lookups;
        if (n == 0)
            return;
        if (usable.count == 0)
            std::memcpy(usable.first.data(), records, kSize);
        usable.count += n;
        usable.end = end;
        usable.lastMs = lastMs;
        std::memcpy(usable.last.data(), records + (n - 1) * kSize, kSize);
        visit(records, first, n);
    };
}

CIndexFile::Status CInfoFrameIdx::VisitRebuilt(const QString& path, CIndexFile& index,
                                               const CIndexFile::RecordVisitor& visit)
{
    if (!RebuildTempIndex(path))
        return CIndexFile::Status::CannotOpen;
    return index.VisitBytes(std::exchange(m_rebuilt, QByteArray()), visit,
                            m_tempIndexPath.isEmpty() ? path : m_tempIndexPath);
}

CIndexFile::Status CInfoFrameIdx::VisitTempOrRebuilt(const QString& path, CIndexFile& index,
                                                     const CIndexFile::RecordVisitor& visit)
{
    CIndexFile::Status status = CIndexFile::Status::CannotOpen;
    if (FindTempIndex(TempIndexFileName(path)))
        status = index.Visit(m_tempIndexPath, visit);
    // An index that cannot be used counts as missing: the data file's own checks decide.
    if (Unusable(status))
        status = VisitRebuilt(path, index, visit);
    return status;
}

bool CInfoFrameIdx::StandsInDataFile(CDataFileReader& reader, const UsableRecords& usable, const QString& indexPath)
{
    // One short read: the walk over the index looked its first record up already, and the walk
    // of the data file goes on after the last.
    QV_FrameHeader indexed, found;
    QV_FrameHeader::Read(QByteArrayView(usable.last.data(), QV_FrameHeader::kSize), indexed);
    const qint64 at = qint64(indexed.payloadOffset) - QV_FrameHeader::kSize;
    if (!reader.Seek(at) || reader.Next(found) != CDataFileReader::Step::Record || reader.Truncated()
        || !SameRecord(found, indexed)) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__),
                 "The index %s is not that of %s: its last record is not the one the data file holds at byte %lld; "
                 "it is read as missing",
                 qUtf8Printable(indexPath), qUtf8Printable(reader.OpenedPath()), static_cast<long long>(at));
        return false;
    }
    return true;
}

bool CInfoFrameIdx::VisitIndexTail(CDataFileReader& reader, const UsableRecords& usable, const QString& indexPath,
                                   const CIndexFile::RecordVisitor& visit)
{
    reader.SetResynchronise(true);
    QByteArray tail;
    qint64 n = 0;
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record && !reader.Truncated()) {
        if (usable.count + n == MAX_INDEX_RECORDS) {
            // As for a rebuild: an index that silently dropped the rest would lie.
            m_error = QStringLiteral("The index of %1 and the records after it hold more than %2 records")
                          .arg(reader.OpenedPath()).arg(MAX_INDEX_RECORDS);
            return false;
        }
        const qsizetype at = tail.size();
        tail.resize(at + QV_FrameHeader::kSize);
        h.Write(reinterpret_cast<uchar*>(tail.data()) + at);
        ++n;
    }
    if (n == 0)
        return true;
    TraceLog(LogLocation(__LINE__, __FILE_NAME__),
             "The index %s ends before its data file: %lld records after its last one were read from the data file",
             qUtf8Printable(indexPath), static_cast<long long>(n));
    visit(reinterpret_cast<const uchar*>(tail.constData()), usable.count, n);
    return true;
}

CIndexFile::Status CInfoFrameIdx::VisitIndex(const QString& path, CDataFileReader& reader, CIndexFile& index,
                                             const CIndexFile::RecordVisitor& visit, IndexFallback fallback)
{
    UsableRecords usable{reader.Size()};
    const CIndexFile::RecordVisitor usableOnly = UsableOnly(visit, usable, reader);
    // The index is opened under its usual name at once; only when that fails is it looked for
    // under the other spellings (a search loads hundreds: one look-up each saved).
    QString indexPath = UsualRecordingFileName(path, QStringLiteral("mdx"));
    auto visitOwn = [&] {
        CIndexFile::Status status = CIndexFile::Status::CannotOpen;
        if (!indexPath.isEmpty())
            status = index.Visit(indexPath, usableOnly);
        if (status == CIndexFile::Status::CannotOpen) {
            const QString other = FindRecordingFile(path, QStringLiteral("mdx"));
            if (!other.isEmpty() && other != indexPath) {
                indexPath = other;
                status = index.Visit(indexPath, usableOnly);
            }
        }
        return status;
    };
    CIndexFile::Status status = visitOwn();
    if (fallback == IndexFallback::RetryShortRead)
        for (int attempt = 1; attempt < kIndexReadAttempts && status == CIndexFile::Status::ShortRead; ++attempt)
            status = visitOwn();
    // An index the system would not let be read (EACCES, EIO) is no word on its recording: it
    // only copies the data file's record headers, and the data file itself is read in its
    // place as where there is none. The trace keeps why; where the data file fails as well, the
    // load fails with the data file's read error.
    if ((status == CIndexFile::Status::CannotOpen || status == CIndexFile::Status::ShortRead)
        && platform::PresenceOfError(index.SystemError()) == platform::Presence::Unreadable) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "%s; its data file is read in its place",
                 qUtf8Printable(index.Error()));
        status = CIndexFile::Status::CannotOpen;
    }
    // A record handed on before the walk found that it runs into a block that is not this
    // file's: the index is read again up to it (rare: only across the edge of a piece read).
    if (status == CIndexFile::Status::Ok && usable.limit >= 0 && usable.count > usable.limit)
        status = visitOwn();
    if (status == CIndexFile::Status::Ok) {
        if (usable.count == 0) {
            TraceLog(LogLocation(__LINE__, __FILE_NAME__),
                     "The index %s holds no record of its data file; it is read as missing", qUtf8Printable(indexPath));
            status = CIndexFile::Status::CannotOpen;
        } else if (!StandsInDataFile(reader, usable, indexPath)) {
            status = CIndexFile::Status::CannotOpen;
        } else {
            if (usable.cut)
                TraceLog(LogLocation(__LINE__, __FILE_NAME__),
                         "The index %s is used up to its record %lld of %lld: the next one %s", qUtf8Printable(indexPath),
                         static_cast<long long>(usable.count), static_cast<long long>(index.RecordCount()),
                         usable.pastEnd                        ? "lies past the end of its data file, which was cut short"
                         : usable.lookups == kMaxLookups ? "is read from the data file, as are the rest: too many of "
                                                                       "its records had to be looked up there"
                                                                     : "does not stand where the one before it ends in its "
                                                                       "data file");
            if (usable.pastEnd) {
                m_pastEnd.emplace();
                QV_FrameHeader::Read(QByteArrayView(usable.next.data(), QV_FrameHeader::kSize), *m_pastEnd);
            }
            // What the data file holds after the last record used: a recording whose index was
            // cut short or left unwritten goes on to its end.
            return VisitIndexTail(reader, usable, indexPath, visit) ? status : CIndexFile::Status::TooManyRecords;
        }
    }
    // A read of the data file failed while the index was judged: no fallback reads it again.
    if (!reader.ReadFailure().isEmpty())
        return status;
    // Whatever the own index gave counts as missing now; a fallback's index starts afresh.
    switch (fallback) {
    case IndexFallback::RetryShortRead:
        break;
    case IndexFallback::RebuildWhenMissing:
        if (status == CIndexFile::Status::CannotOpen)
            status = VisitRebuilt(path, index, visit);
        break;
    case IndexFallback::TempThenRebuild:
        if (Unusable(status))
            status = VisitTempOrRebuilt(path, index, visit);
        break;
    }
    return status;
}

std::optional<CIndexFile::Status> CInfoFrameIdx::VisitRecording(const QString& path, CIndexFile& index,
                                                                const CIndexFile::RecordVisitor& visit,
                                                                IndexFallback fallback)
{
    // The data header first: the index is judged against the data file.
    CDataFileReader reader;
    if (!ReadDataHeader(path, &reader)) {
        Fail(m_error, DataFileFailure(path, reader));
        return std::nullopt;
    }
    const CIndexFile::Status status = VisitIndex(path, reader, index, visit, fallback);
    // The index judged against a data file that could not be read where it was looked at: what
    // it kept or left out would be the card's failure, not the recording.
    if (!reader.ReadFailure().isEmpty()) {
        NoteReadFailure(reader);
        Fail(reader.ReadFailure(), LoadFailure::Unreadable);
        return std::nullopt;
    }
    return status;
}

bool CInfoFrameIdx::IndexRead(const CIndexFile& index, CIndexFile::Status status, const QString& path)
{
    if (status == CIndexFile::Status::Ok)
        return true;
    if (Unusable(status) && m_rebuildFailure != LoadFailure::None)
        Fail(m_error, m_rebuildFailure);
    else
        FailIndex(index, status, path);
    return false;
}

bool CInfoFrameIdx::AcceptRecording(const QString& path, bool openData)
{
    m_path = path;
    // A recording whose payloads could not be read is not shown.
    if (openData) {
        if (IsDataFileOpen())
            TraceLog(LogLocation(__LINE__, __FILE_NAME__), "MDT DATA IS NOT CLOSED");
        if (!OpenDataFile(path)) {
            Fail(m_error, LoadFailure::Unreadable);
            return false;
        }
    }
    if (!PasswordAccepted()) {
        CloseDataFile();
        return false;
    }
    return true;
}

void CInfoFrameIdx::BeginLoad(const QString& path, const FrameIndexOptions& options)
{
    m_error.clear();
    m_failureDetail.clear();
    m_pastEnd.reset();
    m_cutShortAt = 0;
    m_unreadFrom = m_stopAt = m_readFailedAt = -1;
    m_unreadError = m_readFailedError = 0;
    m_failure = m_rebuildFailure = LoadFailure::None;
    m_options = options;
    m_loadPath = path;
    // Before anything of it is read: a data file changed from here on differs from this.
    m_loadedIdentity = DataFileIdentity(path);
    m_reportProgress = true;
}

int CInfoFrameIdx::LoadIndex(const QString& path, int playback, int compact, const FrameIndexOptions& options)
{
    BeginLoad(path, options);
    m_reportProgress = compact == 0;
    if (compact)
        return LoadCompact(path);
    return LoadReadablePart(path, playback ? &CInfoFrameIdx::LoadPlaybackOnce : &CInfoFrameIdx::LoadRaw);
}

// ---------------------------------------------------------------------------------------------
// A data file read part-way, and the playback load

void CInfoFrameIdx::NoteReadFailure(const CDataFileReader& reader)
{
    if (m_readFailedAt < 0) {
        m_readFailedAt = reader.ReadFailureAt();
        m_readFailedError = reader.SystemError();
    }
}

int CInfoFrameIdx::LoadReadablePart(const QString& path, int (CInfoFrameIdx::*once)(const QString&))
{
    // A data file whose reads fail part-way (a failing card) loads what lies before the first
    // read that failed, as a data file cut there: loaded again as ending at the block where its
    // reads stop (probed, so that no read below it fails), once, or twice where the card fails
    // again below that. Its headers failing leave nothing to load.
    constexpr int kPasses = 3;
    QString readError, readDetail; // of the first pass: what the user is told when none loads
    for (int pass = 0;; ++pass) {
        m_readFailedAt = -1;
        m_readFailedError = 0;
        if ((this->*once)(path))
            break;
        if (pass == 0) {
            readError = m_error;
            readDetail = m_failureDetail;
        }
        const qint64 at = m_readFailedAt > CDataFileReader::kHeadersSize ? FirstUnreadByte(path, m_readFailedAt)
                                                                          : m_readFailedAt;
        if (m_failure != LoadFailure::Unreadable || at <= CDataFileReader::kHeadersSize
            || (m_stopAt >= 0 && at >= m_stopAt) || pass + 1 == kPasses) {
            // Nothing before the failure loads either (no picture there): the read error stays
            // the reason, unless the password was refused.
            if (pass > 0 && m_failure != LoadFailure::Refused) {
                m_failure = LoadFailure::Unreadable;
                m_error = readError;
                m_failureDetail = readDetail;
            }
            return 0;
        }
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "%s; it is loaded up to byte %lld",
                 qUtf8Printable(m_failureDetail.isEmpty() ? m_error : m_failureDetail), static_cast<long long>(at));
        m_stopAt = at;
        m_unreadError = m_readFailedError;
        m_error.clear();
        m_failureDetail.clear();
        m_pastEnd.reset();
        m_cutShortAt = 0;
        m_failure = m_rebuildFailure = LoadFailure::None;
    }
    if (m_stopAt >= 0) {
        m_unreadFrom = m_stopAt;
        // The recording went on past the last record read, at a time no read told.
        if (m_cutShortAt == 0)
            m_cutShortAt = std::max(m_end, m_start) + 1;
    }
    return 1;
}

int CInfoFrameIdx::LoadPlaybackOnce(const QString& path)
{
    m_start = m_end = 0;
    m_compact = false;
    m_lite.clear();
    IFrameIndexHost* host = Host();
    ProgressWindow progress(host);
    progress.Show();

    // The records are converted piece by piece as the index is read.
    std::vector<QV_FrameIdx> entries;
    CRecordLocalTime clock(m_options.displayTime);
    const bool calibrate = m_options.smartCalibration == 1;
    struct Previous {
        bool seen = false;
        qint16 x = 0, y = 0, z = 0;
    } prevGps, prevVideo;
    int lastPercent = -1;
    CIndexFile index;
    auto convert = [&](const uchar* records, qint64 first, qint64 count) {
        const qint64 n = index.RecordCount();
        if (first == 0) {
            entries.clear();
            entries.reserve(size_t(n));
            platform::AdviseLargeTable(entries.data(), entries.capacity() * sizeof(QV_FrameIdx));
            m_videoOrdinal = {};
            prevGps = prevVideo = {};
            if (host)
                host->SetRecorderType(QV_FrameHeader::DeviceTypeOf(records));
        }
        ReportProgress(first, n, lastPercent);
        for (qint64 i = 0; i < count; ++i) {
            // A rebuilt index comes in one piece: report along the way.
            if (i != 0 && i % 4096 == 0)
                ReportProgress(first + i, n, lastPercent);
            const uchar* r = records + i * QV_FrameHeader::kSize;
            if (QV_FrameHeader::ChannelOf(r) != 0)
                continue; // this build plays channel 0
            QV_FrameIdx& e = entries.emplace_back();
            QV_FrameHeader& h = e.header;
            QV_FrameHeader::Read(QByteArrayView(r, QV_FrameHeader::kSize), h);
            clock.MakeLocal(h);
            if (h.IsVideo())
                e.videoOrdinal = ++m_videoOrdinal[0];
            if (calibrate && (h.type == FRAME_GPS || h.IsVideo())) {
                // Each value becomes its change from the previous record of the same type, Z
                // around 1000 (one g), so the graph shows movement without the sensor's tilt.
                Previous& prev = h.type == FRAME_GPS ? prevGps : prevVideo;
                const Previous raw{true, h.accelX, h.accelY, h.accelZ};
                if (!prev.seen) {
                    h.accelX = 0;
                    h.accelY = 0;
                    h.accelZ = 1000;
                } else {
                    h.accelX = qint16(quint16(h.accelX) - quint16(prev.x));
                    h.accelY = qint16(quint16(h.accelY) - quint16(prev.y));
                    h.accelZ = qint16(quint16(h.accelZ) - quint16(prev.z) + 1000);
                }
                prev = raw;
            }
        }
        if (first + count == n)
            ReportProgress(n, n, lastPercent);
    };

    // Playback goes on to the end of a recording whose index was cut short.
    const std::optional<CIndexFile::Status> status = VisitRecording(path, index, convert, IndexFallback::TempThenRebuild);
    if (!status || !IndexRead(index, *status, path))
        return 0;
    if (entries.empty())
        return Fail(QStringLiteral("The index of %1 holds no record of channel 0").arg(path), LoadFailure::NoPictures);
    // Sound and positions without a picture (a camera that failed) give nothing to play.
    if (std::none_of(entries.begin(), entries.end(), [](const QV_FrameIdx& e) { return e.header.IsVideo(); }))
        return Fail(QStringLiteral("The index of %1 holds no picture of channel 0").arg(path), LoadFailure::NoPictures);

    MergeEventWords(entries);
    if (!ClockStepsBack(entries))
        SortByTime(entries);

    std::tie(m_start, m_end) = PictureRange(entries);
    qint64 gpsTime = 0;
    for (const QV_FrameIdx& e : entries)
        if (e.header.type == FRAME_GPS) {
            gpsTime = EntryMs(e.header);
            break;
        }
    m_gpsAligned = gpsTime != 0 && std::abs(m_start - gpsTime) <= 1500;
    m_endCalendar = MsToSystemTime(m_end);

    if (!AcceptRecording(path, true))
        return 0;
    if (host)
        host->SetRecordIDs(m_vehicleId, m_userId);
    if (m_password == 0)
        SetLastAcceptedRecordingPassword(0);

    if (m_pastEnd) {
        clock.MakeLocal(*m_pastEnd);
        m_cutShortAt = EntryMs(*m_pastEnd);
    }
    ApplyLoadChanges(entries);
    m_sorted = InTimeOrder(entries);
    InstallEntries(std::move(entries));
    ResetCursors(1);
    HandOffToViews();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Compact load: the event search's. An index that cannot be used is rebuilt as for playback,
// and the records after the last one of an index cut short are read from the data file.

int CInfoFrameIdx::LoadCompact(const QString& path)
{
    std::vector<QV_FrameIdxLite> lite;
    // The event search reads the seconds unsigned; so does the order.
    auto earlier = [](const QV_FrameIdxLite& a, const QV_FrameIdxLite& b) {
        return quint32(a.localSeconds) != quint32(b.localSeconds) ? quint32(a.localSeconds) < quint32(b.localSeconds)
                                                                  : a.milliseconds < b.milliseconds;
    };
    auto isPicture = [](const uchar* r) {
        return QV_FrameHeader::TypeOf(r) == FRAME_VIDEO && QV_FrameHeader::ChannelOf(r) == 0;
    };
    bool inOrder = true;
    bool phased = false; // an event recording's pictures, which come out of time order
    // Seconds and milliseconds of the entry before, kept aside: read back from the entries, it
    // would wait on memory still being written.
    quint64 lastKey = 0;
    CRecordLocalTime clock(m_options.displayTime);
    CIndexFile index;
    const CIndexFile::RecordVisitor collect = [&](const uchar* records, qint64 first, qint64 count) {
        if (first == 0) {
            // A fallback's index starts afresh after one that failed part-way.
            lite.clear();
            inOrder = true;
            phased = false;
            lastKey = 0;
            // An index read in one piece (the usual size) has its pictures counted first: the
            // search keeps the entries of many recordings, so they take only the room they need.
            qint64 room = index.RecordCount();
            if (count == room) {
                room = 0;
                for (qint64 i = 0; i < count; ++i)
                    room += isPicture(records + i * QV_FrameHeader::kSize);
            }
            lite.reserve(size_t(room));
        }
        // The order check works on copies that stay in registers through the loop.
        bool ordered = inOrder;
        bool phase = phased;
        quint64 last = lastKey;
        for (qint64 i = 0; i < count; ++i) {
            // Only what the zone offset needs is read; the entry comes from the bytes.
            const uchar* r = records + i * QV_FrameHeader::kSize;
            if (!isPicture(r))
                continue;
            QV_FrameIdxLite& e = lite.emplace_back();
            FillLiteEntry(r, clock.OffsetMinutes(le::U32(r, 17), le::I16(r, 21)), e);
            const quint64 key = quint64(quint32(e.localSeconds)) << 16 | e.milliseconds;
            ordered = ordered && key >= last;
            phase = phase || le::U16(r, QV_FrameHeader::kEventPhaseAt) != EVENT_PHASE_NORMAL;
            last = key;
        }
        inOrder = ordered;
        phased = phase;
        lastKey = last;
    };
    // The data header holds the password; the data file, what an index cut short lacks. A
    // recording without a usable index (the recorder lost power before writing it) is searched
    // from its data file, as playback opens it.
    const std::optional<CIndexFile::Status> status = VisitRecording(path, index, collect, IndexFallback::TempThenRebuild);
    if (!status || !IndexRead(index, *status, path))
        return 0;
    if (lite.empty())
        return Fail(QStringLiteral("The index of %1 holds no picture of channel 0").arg(path), LoadFailure::NoPictures);
    // A recorder that set its clock back while recording keeps its file order, as playback
    // does: sorted, its two passes would interleave and the search would pair pictures of
    // different stretches (ClockStepsBack).
    if (!inOrder && phased) {
        std::vector<qint64> times;
        times.reserve(lite.size());
        for (const QV_FrameIdxLite& e : lite)
            times.push_back(qint64(quint32(e.localSeconds)) * 1000 + e.milliseconds);
        if (!StretchesOverlap(times))
            std::stable_sort(lite.begin(), lite.end(), earlier);
    }

    if (!AcceptRecording(path, false))
        return 0;
    // The search keeps the entries of many recordings: no room for the other record types.
    if (lite.capacity() > lite.size() + lite.size() / 4)
        lite.shrink_to_fit();
    m_lite = std::move(lite);
    InstallEntries({});
    m_sorted = false;
    m_compact = true;
    m_start = qint64(quint32(m_lite.front().localSeconds)) * 1000 + m_lite.front().milliseconds;
    m_end = qint64(quint32(m_lite.back().localSeconds)) * 1000 + m_lite.back().milliseconds;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Raw load: walks the data file when the index cannot be used

int CInfoFrameIdx::LoadRaw(const QString& path)
{
    m_compact = false;
    m_lite.clear();
    std::vector<QV_FrameIdx> entries;
    bool unsorted = false;
    CIndexFile index;
    auto copy = [&](const uchar* records, qint64 first, qint64 count) {
        if (first == 0) {
            entries.clear();
            entries.reserve(size_t(index.RecordCount()));
            platform::AdviseLargeTable(entries.data(), entries.capacity() * sizeof(QV_FrameIdx));
            unsorted = false;
        }
        // Only the records an index can use arrive, and those the data file holds after them.
        if (size_t(first + count) > entries.size())
            entries.resize(size_t(first + count));
        for (qint64 i = 0; i < count; ++i) {
            QV_FrameHeader& h = entries[size_t(first + i)].header;
            QV_FrameHeader::Read(QByteArrayView(records + i * QV_FrameHeader::kSize, QV_FrameHeader::kSize), h);
            unsorted |= h.eventPhase != EVENT_PHASE_NORMAL;
        }
    };
    // The data header, and what the data file holds after the last record of an index cut
    // short: a backup or export copies the recording as playback plays it.
    const std::optional<CIndexFile::Status> status = VisitRecording(path, index, copy, IndexFallback::RetryShortRead);
    if (!status)
        return 0;
    switch (*status) {
    case CIndexFile::Status::Ok:
        break;
    case CIndexFile::Status::ShortRead:
        return Fail(QStringLiteral("%1 (tried %2 times)").arg(index.Error()).arg(kIndexReadAttempts), LoadFailure::Unreadable);
    // An index the recorder wrote no record into says nothing of its data file, which may hold
    // a whole recording: it is walked as where there is no index.
    case CIndexFile::Status::NoRecords:
    case CIndexFile::Status::CannotOpen:
    case CIndexFile::Status::Empty:
    case CIndexFile::Status::WrongMagic:
    case CIndexFile::Status::TooManyRecords:
        return WalkDataFile(path);
    }
    MergeEventWords(entries);
    if (unsorted && !ClockStepsBack(entries))
        SortByTime(entries);

    if (!AcceptRecording(path, false))
        return 0;
    std::tie(m_start, m_end) = PictureRange(entries);
    m_cutShortAt = m_pastEnd ? EntryMs(*m_pastEnd) : 0;
    m_sorted = InTimeOrder(entries);
    InstallEntries(std::move(entries));
    return 1;
}

int CInfoFrameIdx::WalkDataFile(const QString& path)
{
    CDataFileReader reader;
    reader.StopAt(m_stopAt);
    if (!reader.Open(path))
        return Fail(reader.Error(), DataFileFailure(path, reader));
    reader.SetResynchronise(true);
    TakeDataHeader(reader.DataHeader());
    m_channelCount = reader.DataHeader().channelCount;

    std::vector<QV_FrameIdx> entries;
    m_videoOrdinal = {};
    bool unsorted = false;
    qint64 records = 0;
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record) {
        if (reader.Truncated())
            break; // its payload runs past the end of the file
        // Beyond what an index may hold the walk stops, and the load fails rather than
        // showing a recording without its tail.
        if (++records > MAX_INDEX_RECORDS)
            return Fail(QStringLiteral("The data file %1 holds more than %2 records").arg(reader.OpenedPath()).arg(MAX_INDEX_RECORDS),
                        LoadFailure::TooLarge);
        unsorted |= h.eventPhase != EVENT_PHASE_NORMAL;
        if (h.channel >= int(m_videoOrdinal.size()))
            continue; // the walk keeps channels 0 and 1
        QV_FrameIdx& e = entries.emplace_back();
        e.header = h;
        if (h.IsVideo())
            e.videoOrdinal = ++m_videoOrdinal[h.channel];
    }
    if (!reader.ReadFailure().isEmpty()) {
        NoteReadFailure(reader);
        return Fail(reader.ReadFailure(), LoadFailure::Unreadable);
    }
    reader.Close();
    if (entries.empty())
        return Fail(QStringLiteral("The data file of %1 holds no record of channel 0 or 1").arg(path), LoadFailure::NoPictures);
    MergeEventWords(entries);
    if (unsorted && !ClockStepsBack(entries))
        SortByTime(entries);

    if (!AcceptRecording(path, false))
        return 0;
    m_sorted = InTimeOrder(entries);
    m_start = EntryMs(entries.front().header);
    m_end = EntryMs(entries.back().header);
    InstallEntries(std::move(entries));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Export load: rebuilds only a missing index

int CInfoFrameIdx::LoadIndexForExport(const QString& path, const FrameIndexOptions& options)
{
    BeginLoad(path, options);
    return LoadReadablePart(path, &CInfoFrameIdx::LoadExport);
}

int CInfoFrameIdx::LoadExport(const QString& path)
{
    m_start = m_end = 0;
    m_compact = false;
    m_lite.clear();
    m_pictureWidth = m_pictureHeight = 0;
    m_hasAudio = false;
    std::vector<QV_FrameIdx> entries;
    CRecordLocalTime clock(m_options.displayTime);
    bool haveVideo = false;
    bool haveSize = false;
    auto convert = [&](const uchar* records, qint64 first, qint64 count) {
        if (first == 0) {
            entries.clear();
            haveVideo = haveSize = false;
            m_hasAudio = false;
        }
        for (qint64 i = 0; i < count; ++i) {
            const uchar* r = records + i * QV_FrameHeader::kSize;
            const quint8 type = QV_FrameHeader::TypeOf(r);
            if (type != FRAME_VIDEO && type != FRAME_AUDIO)
                continue;
            QV_FrameIdx& e = entries.emplace_back();
            QV_FrameHeader& h = e.header;
            QV_FrameHeader::Read(QByteArrayView(r, QV_FrameHeader::kSize), h);
            h.eventFlags |= h.eventFlags2;
            clock.MakeLocal(h);
            if (h.type == FRAME_AUDIO) {
                m_hasAudio = true;
                continue;
            }
            const qint64 t = EntryMs(h);
            if (!haveVideo)
                m_start = t;
            haveVideo = true;
            m_end = t;
            if (!haveSize && h.channel == 0) {
                m_pictureWidth = h.width;
                m_pictureHeight = h.height;
                haveSize = true;
            }
        }
    };
    CIndexFile index;
    // The movie goes on to the end of a recording whose index was cut short, as playback does.
    const std::optional<CIndexFile::Status> status = VisitRecording(path, index, convert, IndexFallback::RebuildWhenMissing);
    if (!status || !IndexRead(index, *status, path))
        return 0;
    if (entries.empty())
        return Fail(QStringLiteral("The index of %1 holds no picture or sound record").arg(path), LoadFailure::NoPictures);

    if (!AcceptRecording(path, true))
        return 0;
    m_frameRate = std::max(0, m_dataHeader.ChannelFrameRate(0));
    if (m_pastEnd) {
        clock.MakeLocal(*m_pastEnd);
        m_cutShortAt = EntryMs(*m_pastEnd);
    }
    m_sorted = InTimeOrder(entries);
    InstallEntries(std::move(entries));
    return 1;
}
