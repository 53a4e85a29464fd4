/*
 * Reads and writes frame index files. Open checks the file and learns its length. When that length
 * cannot hold an acceptable record count, only the header is read to report why. Otherwise Read
 * takes the whole file into m_bytes, and Check judges its magic and count; RecordAt then decodes
 * records from those bytes, and DecodeAll moves them into m_records. Visit streams the records
 * through a thread-local buffer instead. Each failure goes through Fail, so a failed object holds
 * no header, records or bytes.
 */
#include "CIndexFile.h"

#include "RecordingLayout.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>

// For example, 270 bytes gives (270 - 36) / 117 = 2 records. 320 bytes also gives 2, because the
// trailing 50 bytes are ignored. 36 bytes gives 0, hence -1.
qint64 CIndexFile::RecordCountForSize(qint64 size)
{
    // This keeps a file shorter than its header from yielding a negative count.
    if (size < QV_FileHeader::kSize)
        return -1;
    const qint64 n = (size - QV_FileHeader::kSize) / QV_FrameHeader::kSize;
    return (n >= 1 && n <= MAX_INDEX_RECORDS) ? n : -1;
}

// m_systemError is left as it is, so an errno taken before the call survives the failure.
CIndexFile::Status CIndexFile::Fail(Status status, const QString& text)
{
    m_header = {};
    m_records.clear();
    m_bytes.clear();
    m_count = 0;
    m_error = text;
    return status;
}

// Judges the header (at least the file's first bytes) against the file's size.
CIndexFile::Status CIndexFile::Check(QByteArrayView head, qint64 fileSize, const QString& what)
{
    QV_FileHeader header;
    // A head too short for the header is reported as WrongMagic.
    if (!QV_FileHeader::Read(head, header))
        return Fail(Status::WrongMagic, QStringLiteral("The index %1 is %2 bytes long, shorter than its %3-byte header")
                                            .arg(what).arg(fileSize).arg(QV_FileHeader::kSize));
    if (header.magic != INDEX_FILE_MAGIC)
        return Fail(Status::WrongMagic, QStringLiteral("The index %1 does not start with the index magic (found 0x%2)")
                                            .arg(what).arg(header.magic, 8, 16, QLatin1Char('0')));
    // The count comes from the file's size, not from the head, which may be only the header bytes.
    const qint64 n = (fileSize - QV_FileHeader::kSize) / QV_FrameHeader::kSize;
    if (n < 1 || n > MAX_INDEX_RECORDS)
        return Fail(n < 1 ? Status::NoRecords : Status::TooManyRecords,
                    QStringLiteral("The index %1 holds %2 records; 1 to %3 are accepted").arg(what).arg(n).arg(MAX_INDEX_RECORDS));
    // The header and count are set only once both checks pass.
    m_header = header;
    m_count = n;
    return Status::Ok;
}

namespace {

// The descriptor of an index being read, closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Every visit on a thread reads its pieces into one buffer: a search reads hundreds of indexes
// one after another, and a fresh buffer for each would be fresh pages for each. A visit made
// from inside a visitor gets a buffer of its own.
class PieceBuffer {
public:
    // Inside a visitor, the thread's buffer is already lent out, so a nested visit allocates its
    // own. Otherwise the shared buffer grows only when too small and is never shrunk. For example,
    // a 20000-record index needs 36 + 8192 * 117 = 958500 bytes, and smaller indexes reuse that
    // buffer.
    explicit PieceBuffer(qint64 bytes)
    {
        if (t_busy) {
            m_own.reset(new uchar[size_t(bytes)]);
            m_data = m_own.get();
            return;
        }
        t_busy = m_shared = true;
        if (t_capacity < bytes) {
            // The old buffer is freed before the larger one is allocated, so the two never exist
            // together.
            t_buffer.reset();
            t_buffer.reset(new uchar[size_t(bytes)]);
            t_capacity = bytes;
        }
        m_data = t_buffer.get();
    }
    ~PieceBuffer()
    {
        // Only the visit that claimed the shared buffer frees it for the thread; a nested visit
        // leaves it claimed.
        if (m_shared)
            t_busy = false;
    }
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;
    uchar* data() const { return m_data; }

private:
    static thread_local std::unique_ptr<uchar[]> t_buffer;
    static thread_local qint64 t_capacity;
    static thread_local bool t_busy;
    std::unique_ptr<uchar[]> m_own;
    uchar* m_data = nullptr;
    bool m_shared = false;
};
thread_local std::unique_ptr<uchar[]> PieceBuffer::t_buffer;
thread_local qint64 PieceBuffer::t_capacity = 0;
thread_local bool PieceBuffer::t_busy = false;

// A piece of 8192 records (about 1 MB) stays in the processor's caches.
constexpr qint64 kPiece = 8192;

} // namespace

// Opens the index and learns its length; nothing is read yet.
CIndexFile::Status CIndexFile::Open(const QString& path, int& fd, qint64& size)
{
    m_error.clear();
    m_systemError = 0;
    m_records.clear();
    m_bytes.clear();
    m_count = 0;
    QString why;
    fd = platform::OpenRegularFile(path, &why, &size);
    if (fd < 0) {
        // errno is captured before anything else can change it.
        m_systemError = errno;
        return Fail(Status::CannotOpen, QStringLiteral("Cannot open the index %1: %2").arg(path, why));
    }
    // A zero-length file is reported as Empty before any count rule applies.
    if (size == 0)
        return Fail(Status::Empty, QStringLiteral("The index %1 is empty").arg(path));
    return Status::Ok;
}

// Judges an index whose length holds no acceptable record count from its first bytes alone,
// so a huge or foreign file is never pulled into memory.
CIndexFile::Status CIndexFile::JudgeHeaderOnly(int fd, const QString& path, qint64 size)
{
    // At most the header's bytes are read; a shorter file is read whole, and Check then fails it
    // as shorter than its header.
    m_bytes.resize(qsizetype(std::min<qint64>(size, QV_FileHeader::kSize)));
    if (!platform::ReadFully(fd, 0, m_bytes.data(), m_bytes.size())) {
        const int e = m_systemError = errno;
        return Fail(Status::ShortRead, QStringLiteral("The index %1 could not be read: %2").arg(path, platform::ReadFailureText(e)));
    }
    // Such a length always fails here: too short for the header, or a count out of range.
    const Status s = Check(m_bytes, size, path);
    m_bytes.clear();
    return s;
}

CIndexFile::Status CIndexFile::Read(const QString& path)
{
    Descriptor file;
    qint64 size = 0;
    // The Descriptor closes the file on this return and every later one.
    if (const Status s = Open(path, file.fd, size); s != Status::Ok)
        return s;
    // A length that holds an acceptable count bounds the read: header and body in one go.
    if (RecordCountForSize(size) < 0)
        return JudgeHeaderOnly(file.fd, path, size);
    // Because the count check passed, this size is at most the header plus MAX_INDEX_RECORDS
    // records plus a partial record.
    m_bytes.resize(size);
    if (!platform::ReadFully(file.fd, 0, m_bytes.data(), size)) {
        const int e = m_systemError = errno;
        return Fail(Status::ShortRead, QStringLiteral("The index %1 could not be read whole: %2").arg(path, platform::ReadFailureText(e)));
    }
    const Status s = Check(m_bytes, size, path);
    if (s != Status::Ok)
        m_bytes.clear();
    return s;
}

CIndexFile::Status CIndexFile::ReadBytes(QByteArray bytes, const QString& name)
{
    m_error.clear();
    m_systemError = 0;
    m_records.clear();
    m_count = 0;
    m_bytes = std::move(bytes);
    // The array's size stands as the file size, so the same count rules apply. An empty array is
    // not reported as Empty here but fails the header check.
    return Check(m_bytes, m_bytes.size(), name.isEmpty() ? QStringLiteral("(in memory)") : name);
}

CIndexFile::Status CIndexFile::Visit(const QString& path, const RecordVisitor& visit)
{
    Descriptor file;
    qint64 size = 0;
    if (const Status s = Open(path, file.fd, size); s != Status::Ok)
        return s;
    const qint64 count = RecordCountForSize(size);
    if (count < 0)
        return JudgeHeaderOnly(file.fd, path, size);
    // The header comes with the first piece; it is judged before any record is handed on.
    const qint64 piece = std::min(kPiece, count);
    PieceBuffer buffer(QV_FileHeader::kSize + piece * QV_FrameHeader::kSize);
    // Records always land just after the header's space. Later pieces overwrite the previous piece
    // there, and the header bytes at the front stay as they are.
    uchar* const records = buffer.data() + QV_FileHeader::kSize;
    if (!platform::ReadFully(file.fd, 0, buffer.data(), QV_FileHeader::kSize + piece * QV_FrameHeader::kSize)) {
        const int e = m_systemError = errno;
        return Fail(Status::ShortRead, QStringLiteral("The index %1 could not be read whole (0 of %2 records): %3")
                                           .arg(path).arg(count).arg(platform::ReadFailureText(e)));
    }
    // Check sees only the header bytes, but judges the count from the full file size.
    const Status s = Check(QByteArrayView(buffer.data(), QV_FileHeader::kSize), size, path);
    if (s != Status::Ok)
        return s;
    for (qint64 first = 0; first < m_count;) {
        const qint64 n = std::min(kPiece, m_count - first);
        // The first piece arrived together with the header, so it is not read again.
        if (first != 0 && !platform::ReadFully(file.fd, QV_FileHeader::kSize + first * QV_FrameHeader::kSize, records,
                                               n * QV_FrameHeader::kSize)) {
            const int e = m_systemError = errno;
            return Fail(Status::ShortRead, QStringLiteral("The index %1 could not be read whole (%2 of %3 records): %4")
                                               .arg(path).arg(first).arg(count).arg(platform::ReadFailureText(e)));
        }
        // The pointer holds only until the next piece overwrites the buffer; a visitor must copy
        // what it keeps.
        visit(records, first, n);
        first += n;
    }
    return Status::Ok;
}

CIndexFile::Status CIndexFile::VisitBytes(QByteArray bytes, const RecordVisitor& visit, const QString& name)
{
    const Status s = ReadBytes(std::move(bytes), name);
    if (s == Status::Ok)
        visit(RecordBytes(0), 0, m_count);
    ReleaseBytes();
    return s;
}

const uchar* CIndexFile::RecordBytes(qint64 i) const
{
    // The bytes must still be held, so this cannot be used after ReleaseBytes or DecodeAll, and i
    // must lie below RecordCount().
    return reinterpret_cast<const uchar*>(m_bytes.constData()) + QV_FileHeader::kSize + i * QV_FrameHeader::kSize;
}

void CIndexFile::RecordAt(qint64 i, QV_FrameHeader& out) const
{
    QV_FrameHeader::Read(QByteArrayView(RecordBytes(i), QV_FrameHeader::kSize), out);
}

void CIndexFile::ReleaseBytes()
{
    m_bytes = QByteArray();
}

void CIndexFile::DecodeAll()
{
    // After this, Load and Parse leave the records only in Records().
    m_records.resize(size_t(m_count));
    for (qint64 i = 0; i < m_count; ++i)
        RecordAt(i, m_records[size_t(i)]);
    ReleaseBytes();
}

bool CIndexFile::Load(const QString& path)
{
    if (Read(path) != Status::Ok)
        return false;
    DecodeAll();
    return true;
}

bool CIndexFile::Parse(QByteArrayView bytes, const QString& name)
{
    // The view is copied, since ReadBytes takes its array by value and keeps it.
    if (ReadBytes(bytes.toByteArray(), name) != Status::Ok)
        return false;
    DecodeAll();
    return true;
}

bool CIndexFile::Save(const QString& path, const QV_FileHeader& header, const std::vector<QV_FrameHeader>& records,
                      QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = QStringLiteral("Cannot create the index %1: %2").arg(path, f.errorString());
        return false;
    }
    // The whole index is built zero-filled in memory and sent in one write: the header at offset
    // 0, record i at 36 + i * 117.
    QByteArray bytes(QV_FileHeader::kSize + qsizetype(records.size()) * QV_FrameHeader::kSize, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    header.Write(p);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].Write(p + QV_FileHeader::kSize + i * QV_FrameHeader::kSize);
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write the index %1: %2").arg(path, f.errorString());
        f.close();
        // NewOnly made this file new, so only this call's partial file is removed.
        f.remove();
        return false;
    }
    // The QFile closes the file when it goes out of scope here.
    return true;
}
