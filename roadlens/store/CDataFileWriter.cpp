/*
 * Writes a recording as records arrive. Create opens the data file and, if a path is given, the
 * index, then writes their headers. WriteRecord fills each record header's payload offset and size
 * from a running byte position, writes header and payload to the data file, and writes the same
 * header bytes to the index. m_failed latches the first write failure, so every later write is
 * refused and Close reports false. Discard deletes only the files this writer created.
 */
#include "CDataFileWriter.h"

#include <limits>

CDataFileWriter::~CDataFileWriter()
{
    if (m_data.isOpen() || m_index.isOpen())
        Close();
}

bool CDataFileWriter::Create(const QString& dataPath, const QString& indexPath, const QV_FileHeader& fileHeader,
                             const QV_DataHeader& dataHeader)
{
    // A writer still holding open files from an earlier recording flushes and closes them before
    // its state is reset for the new one.
    if (m_data.isOpen() || m_index.isOpen())
        Close();
    m_data.setFileName(QString());
    m_index.setFileName(QString());
    m_createdData = m_createdIndex = false;
    m_error.clear();
    m_failed = false;
    m_position = 0;
    m_records = 0;
    m_data.setFileName(dataPath);
    // NewOnly makes the open fail when the file already exists, and m_createdData then stays
    // false, so a later Discard never deletes that file.
    if (!m_data.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = QStringLiteral("Cannot create the data file %1: %2").arg(dataPath, m_data.errorString());
        return false;
    }
    m_createdData = true;
    if (!indexPath.isEmpty()) {
        m_index.setFileName(indexPath);
        if (!m_index.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_error = QStringLiteral("Cannot create the index %1: %2").arg(indexPath, m_index.errorString());
            // The index was refused, so the data file created just before is removed, and no data
            // file is left without its index.
            m_data.close();
            m_data.remove();
            m_createdData = false;
            return false;
        }
        m_createdIndex = true;
        // The index header goes out before the data file's headers. A failure here leaves both
        // files open with their created flags set, so Discard can remove both.
        if (!Write(m_index, fileHeader.MakeIndexHeader().ToBytes()))
            return false;
    }
    return WriteHeaderBlock(fileHeader, dataHeader);
}

bool CDataFileWriter::Write(QFile& f, QByteArrayView bytes)
{
    // Once any write has failed, nothing more is written to either file.
    if (m_failed)
        return false;
    if (f.write(bytes.data(), bytes.size()) != bytes.size()) {
        m_failed = true;
        m_error = QStringLiteral("Cannot write %1: %2").arg(f.fileName(), f.errorString());
        return false;
    }
    return true;
}

bool CDataFileWriter::WriteHeaderBlock(const QV_FileHeader& fileHeader, const QV_DataHeader& dataHeader)
{
    if (!m_data.isOpen())
        return false;
    const QByteArray bytes = fileHeader.ToBytes() + dataHeader.ToBytes();
    if (!Write(m_data, bytes))
        return false;
    m_position += bytes.size();
    return true;
}

bool CDataFileWriter::WriteRecord(QV_FrameHeader& header, QByteArrayView payload)
{
    if (!m_data.isOpen())
        return false;
    // Offsets and sizes are 32-bit fields.
    const qint64 payloadOffset = m_position + QV_FrameHeader::kSize;
    // This is checked before anything is written, so the quint32 casts below cannot truncate and a
    // refused record leaves no partial bytes behind.
    if (payloadOffset + payload.size() > qint64(std::numeric_limits<quint32>::max())) {
        m_failed = true;
        m_error = QStringLiteral("The data file %1 would grow past 4 GiB").arg(m_data.fileName());
        return false;
    }
    header.payloadOffset = quint32(payloadOffset);
    header.payloadSize = quint32(payload.size());
    const QByteArray bytes = header.ToBytes();
    if (!Write(m_data, bytes) || !Write(m_data, payload))
        return false;
    // The index gets the same header bytes, with the payload offset and size already filled in.
    if (m_index.isOpen() && !Write(m_index, bytes))
        return false;
    // The position advances only after every write succeeded.
    m_position = payloadOffset + payload.size();
    ++m_records;
    return true;
}

bool CDataFileWriter::Close()
{
    for (QFile* f : {&m_data, &m_index}) {
        if (!f->isOpen())
            continue;
        // An earlier failure's message is kept rather than replaced by this one. The file is
        // closed either way.
        if (!f->flush() && !m_failed) {
            m_failed = true;
            m_error = QStringLiteral("Cannot write %1: %2").arg(f->fileName(), f->errorString());
        }
        f->close();
    }
    return !m_failed;
}

void CDataFileWriter::Discard()
{
    Close();
    // Only what this writer created: a name that was refused may belong to someone else's file.
    if (m_createdData)
        m_data.remove();
    if (m_createdIndex)
        m_index.remove();
    // With the flags cleared, a second Discard removes nothing.
    m_createdData = m_createdIndex = false;
}
