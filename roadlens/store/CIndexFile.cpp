#include "CIndexFile.h"

#include "RecordingLayout.h"

#include <QFile>

qint64 CIndexFile::RecordCountForSize(qint64 size)
{
    if (size < QV_FileHeader::kSize)
        return -1;
    const qint64 n = (size - QV_FileHeader::kSize) / QV_FrameHeader::kSize;
    return (n >= 1 && n <= MAX_INDEX_RECORDS) ? n : -1;
}

bool CIndexFile::Fail(const QString& text)
{
    m_header = {};
    m_records.clear();
    m_error = text;
    return false;
}

bool CIndexFile::Load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open the index %1: %2").arg(path, f.errorString()));
    const qint64 size = f.size();
    // Judge the header and the size before reading on, so a huge file is never pulled into memory.
    const QByteArray head = f.read(QV_FileHeader::kSize);
    if (head.size() < QV_FileHeader::kSize || RecordCountForSize(size) < 0)
        return ParseSized(head, size, path);
    QByteArray bytes = head + f.read(size - head.size());
    if (bytes.size() != size)
        return Fail(QStringLiteral("The index %1 could not be read whole: %2").arg(path, f.errorString()));
    return Parse(bytes, path);
}

bool CIndexFile::Parse(QByteArrayView bytes, const QString& name)
{
    return ParseSized(bytes, bytes.size(), name);
}

bool CIndexFile::ParseSized(QByteArrayView bytes, qint64 fileSize, const QString& name)
{
    const QString what = name.isEmpty() ? QStringLiteral("(in memory)") : name;
    m_error.clear();
    m_records.clear();
    QV_FileHeader header;
    if (!QV_FileHeader::Read(bytes, header))
        return Fail(QStringLiteral("The index %1 is %2 bytes long, shorter than its %3-byte header")
                        .arg(what).arg(fileSize).arg(QV_FileHeader::kSize));
    if (header.magic != INDEX_FILE_MAGIC)
        return Fail(QStringLiteral("The index %1 does not start with the index magic (found 0x%2)")
                        .arg(what).arg(header.magic, 8, 16, QLatin1Char('0')));
    const qint64 n = RecordCountForSize(fileSize);
    if (n < 0 || bytes.size() < QV_FileHeader::kSize + n * QV_FrameHeader::kSize)
        return Fail(QStringLiteral("The index %1 holds %2 records; 1 to %3 are accepted")
                        .arg(what).arg((fileSize - QV_FileHeader::kSize) / QV_FrameHeader::kSize)
                        .arg(MAX_INDEX_RECORDS));
    m_header = header;
    m_records.resize(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        QV_FrameHeader::Read(bytes.sliced(QV_FileHeader::kSize + i * QV_FrameHeader::kSize, QV_FrameHeader::kSize),
                             m_records[size_t(i)]);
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
