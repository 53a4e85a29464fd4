#include "CIndexFile.h"

#include "RecordingLayout.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>

qint64 CIndexFile::RecordCountForSize(qint64 size)
{
    if (size < QV_FileHeader::kSize)
        return -1;
    const qint64 n = (size - QV_FileHeader::kSize) / QV_FrameHeader::kSize;
    return (n >= 1 && n <= MAX_INDEX_RECORDS) ? n : -1;
}

CIndexFile::Status CIndexFile::Fail(Status status, const QString& text)
{
    m_header = {};
    m_records.clear();
    m_bytes.clear();
    m_count = 0;
    m_error = text;
    return status;
}

// Judges the header in m_bytes (at least its first bytes) against the file's size.
CIndexFile::Status CIndexFile::Check(qint64 fileSize, const QString& what)
{
    QV_FileHeader header;
    if (!QV_FileHeader::Read(m_bytes, header))
        return Fail(Status::WrongMagic, QStringLiteral("The index %1 is %2 bytes long, shorter than its %3-byte header")
                                            .arg(what).arg(fileSize).arg(QV_FileHeader::kSize));
    if (header.magic != INDEX_FILE_MAGIC)
        return Fail(Status::WrongMagic, QStringLiteral("The index %1 does not start with the index magic (found 0x%2)")
                                            .arg(what).arg(header.magic, 8, 16, QLatin1Char('0')));
    const qint64 n = (fileSize - QV_FileHeader::kSize) / QV_FrameHeader::kSize;
    if (n < 1 || n > MAX_INDEX_RECORDS)
        return Fail(n < 1 ? Status::NoRecords : Status::TooManyRecords,
                    QStringLiteral("The index %1 holds %2 records; 1 to %3 are accepted").arg(what).arg(n).arg(MAX_INDEX_RECORDS));
    m_header = header;
    m_count = n;
    return Status::Ok;
}

// Opens the index and judges its header and size before anything else is read, so a huge or
// foreign file is never pulled into memory. The header bytes stay in m_bytes.
CIndexFile::Status CIndexFile::OpenAndJudge(QFile& f, const QString& path, qint64* size)
{
    m_error.clear();
    m_records.clear();
    m_bytes.clear();
    m_count = 0;
    QString why;
    if (!platform::OpenRegularFile(f, path, &why, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Fail(Status::CannotOpen, QStringLiteral("Cannot open the index %1: %2").arg(path, why));
    *size = f.size();
    if (*size == 0)
        return Fail(Status::Empty, QStringLiteral("The index %1 is empty").arg(path));
    m_bytes = f.read(QV_FileHeader::kSize);
    if (m_bytes.size() < qMin<qint64>(*size, QV_FileHeader::kSize))
        return Fail(Status::ShortRead, QStringLiteral("The index %1 could not be read: %2").arg(path, f.errorString()));
    return Check(*size, path);
}

CIndexFile::Status CIndexFile::Read(const QString& path)
{
    QFile f(path);
    qint64 size = 0;
    const Status s = OpenAndJudge(f, path, &size);
    if (s != Status::Ok)
        return s;
    // The body goes straight behind the header: one buffer, no second copy.
    m_bytes.resize(size);
    const qint64 want = size - QV_FileHeader::kSize;
    if (f.read(m_bytes.data() + QV_FileHeader::kSize, want) != want)
        return Fail(Status::ShortRead, QStringLiteral("The index %1 could not be read whole: %2").arg(path, f.errorString()));
    return Status::Ok;
}

CIndexFile::Status CIndexFile::ReadBytes(QByteArray bytes, const QString& name)
{
    m_error.clear();
    m_records.clear();
    m_count = 0;
    m_bytes = std::move(bytes);
    return Check(m_bytes.size(), name.isEmpty() ? QStringLiteral("(in memory)") : name);
}

CIndexFile::Status CIndexFile::Visit(const QString& path, const RecordVisitor& visit)
{
    QFile f(path);
    qint64 size = 0;
    const Status s = OpenAndJudge(f, path, &size);
    m_bytes.clear();
    if (s != Status::Ok)
        return s;
    // A piece of 8192 records (about 1 MB) stays in the processor's caches.
    constexpr qint64 kPiece = 8192;
    QByteArray piece(qsizetype(std::min(kPiece, m_count) * QV_FrameHeader::kSize), Qt::Uninitialized);
    for (qint64 first = 0; first < m_count;) {
        const qint64 n = std::min(kPiece, m_count - first);
        const qint64 want = n * QV_FrameHeader::kSize;
        if (f.read(piece.data(), want) != want) {
            const qint64 count = m_count;
            return Fail(Status::ShortRead, QStringLiteral("The index %1 could not be read whole (%2 of %3 records): %4")
                                               .arg(path).arg(first).arg(count).arg(f.errorString()));
        }
        visit(reinterpret_cast<const uchar*>(piece.constData()), first, n);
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
    QByteArray bytes(QV_FileHeader::kSize + qsizetype(records.size()) * QV_FrameHeader::kSize, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    header.Write(p);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].Write(p + QV_FileHeader::kSize + i * QV_FrameHeader::kSize);
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write the index %1: %2").arg(path, f.errorString());
        f.close();
        f.remove();
        return false;
    }
    return true;
}
