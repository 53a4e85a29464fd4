#include "CDataFileReader.h"

#include "platform/RegularFile.h"

#include "RecordingLayout.h"
#include "common/card/RecordingNames.h"

#include <cerrno>
#include <unistd.h>

namespace {
constexpr qint64 kHeadersSize = QV_FileHeader::kSize + QV_DataHeader::kSize;

QString Hex(quint32 v) { return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0')); }
} // namespace

bool CDataFileReader::Fail(const QString& text)
{
    m_error = text;
    return false;
}

bool CDataFileReader::Open(const QString& path)
{
    Close();
    // Unbuffered: a walk reads 117 bytes and then skips a payload, so a read-ahead buffer
    // would only pull in payload bytes that are never looked at.
    constexpr auto mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    auto file = std::make_unique<QFile>();
    QString firstError;
    QString opened = path;
    if (!platform::OpenRegularFile(*file, path, &firstError, mode)) {
        const QString twin = FindDataFile(path);
        if (twin.isEmpty() || twin == path) {
            const QString mdd = ReplaceRecordingExtension(path, QStringLiteral("mdt"), QStringLiteral("mdd"));
            if (mdd.isEmpty())
                return Fail(QStringLiteral("Cannot open the data file %1: %2").arg(path, firstError));
            return Fail(QStringLiteral("Cannot open the data file %1 (nor %2): %3").arg(path, mdd, firstError));
        }
        file = std::make_unique<QFile>();
        if (!platform::OpenRegularFile(*file, twin, nullptr, mode))
            return Fail(QStringLiteral("Cannot open the data file %1 (nor %2): %3").arg(path, twin, firstError));
        opened = twin;
    }
    m_file = std::move(file);
    m_device = m_file.get();
    return OpenDevice(opened);
}

bool CDataFileReader::Open(QIODevice* device, const QString& name)
{
    Close();
    if (!device || !device->isOpen() || device->isSequential())
        return Fail(QStringLiteral("The data file %1 is not open for seeking").arg(name));
    m_device = device;
    return OpenDevice(name);
}

void CDataFileReader::Close()
{
    m_file.reset();
    m_device = nullptr;
    m_name.clear();
    m_error.clear();
    m_fileHeader = {};
    m_dataHeader = {};
    m_size = 0;
    m_next = 0;
    m_recordOffset = -1;
    m_recordPayloadSize = 0;
    m_truncated = false;
    m_embeddedBlocks = 0;
}

bool CDataFileReader::OpenDevice(const QString& name)
{
    m_name = name;
    m_size = m_device->size();
    QByteArray head;
    if (m_size < kHeadersSize || !ReadAt(0, kHeadersSize, head)) {
        const QString text = QStringLiteral("The data file %1 is %2 bytes long, shorter than its two headers (%3 bytes)")
                                 .arg(name).arg(m_size).arg(kHeadersSize);
        Close();
        return Fail(text);
    }
    QV_FileHeader::Read(head, m_fileHeader);
    QV_DataHeader::Read(QByteArrayView(head).sliced(QV_FileHeader::kSize), m_dataHeader);
    QString problem;
    if (m_fileHeader.magic != DATA_FILE_MAGIC)
        problem = QStringLiteral("The data file %1 does not start with the data file magic (found %2)")
                      .arg(name, Hex(m_fileHeader.magic));
    else if (m_dataHeader.magic != DATA_HEADER_MAGIC)
        problem = QStringLiteral("The data file %1 has no data header after its file header (found %2 at byte %3)")
                      .arg(name, Hex(m_dataHeader.magic)).arg(QV_FileHeader::kSize);
    if (!problem.isEmpty()) {
        Close();
        return Fail(problem);
    }
    m_next = kHeadersSize;
    return true;
}

bool CDataFileReader::ReadAt(qint64 offset, qint64 size, QByteArray& out)
{
    if (!m_device || offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        return false;
    out.resize(size);
    if (m_file) {
        // A file of our own is read positionally: one call per block instead of seek and read.
        const int fd = m_file->handle();
        qint64 done = 0;
        while (done < size) {
            const ssize_t got = ::pread(fd, out.data() + done, size_t(size - done), off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    }
    if (!m_device->seek(offset))
        return false;
    return m_device->read(out.data(), size) == size;
}

CDataFileReader::Step CDataFileReader::Next(QV_FrameHeader& header)
{
    m_recordOffset = -1;
    m_recordPayloadSize = 0;
    if (!m_device) {
        Fail(QStringLiteral("No data file is open"));
        return Step::Error;
    }
    for (;;) {
        const qint64 pos = m_next;
        if (pos >= m_size)
            return Step::End;
        QByteArray block;
        if (m_size - pos < QV_FrameHeader::kSize || !ReadAt(pos, QV_FrameHeader::kSize, block)) {
            m_truncated = true;
            return Step::End;
        }
        QV_FrameHeader::Read(block, header);
        if (header.magic == FRAME_HEADER_MAGIC) {
            m_recordOffset = pos;
            m_recordPayloadSize = header.payloadSize;
            const qint64 payloadEnd = pos + QV_FrameHeader::kSize + qint64(header.payloadSize);
            if (payloadEnd > m_size) {
                m_truncated = true;
                m_next = m_size;
            } else {
                m_next = payloadEnd;
            }
            return Step::Record;
        }
        if (m_resync && m_size - pos >= kHeadersSize) {
            QByteArray headers;
            QV_FileHeader fh;
            QV_DataHeader dh;
            if (ReadAt(pos, kHeadersSize, headers) && QV_FileHeader::Read(headers, fh) &&
                QV_DataHeader::Read(QByteArrayView(headers).sliced(QV_FileHeader::kSize), dh) &&
                fh.magic == DATA_FILE_MAGIC && dh.magic == DATA_HEADER_MAGIC) {
                ++m_embeddedBlocks;
                m_next = pos + kHeadersSize;
                continue;
            }
        }
        Fail(QStringLiteral("The data file %1 has no record header at byte %2 (found %3)")
                 .arg(m_name).arg(pos).arg(Hex(header.magic)));
        return Step::Error;
    }
}

bool CDataFileReader::ReadPayload(QByteArray& payload)
{
    if (m_recordOffset < 0)
        return Fail(QStringLiteral("No record has been read from %1").arg(m_name));
    return ReadPayloadAt(m_recordOffset + QV_FrameHeader::kSize, m_recordPayloadSize, payload);
}

bool CDataFileReader::ReadPayloadAt(qint64 offset, qint64 size, QByteArray& payload)
{
    payload.clear();
    if (!m_device)
        return Fail(QStringLiteral("No data file is open"));
    if (offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        return Fail(QStringLiteral("The payload of %1 bytes at byte %2 runs past the end of %3 (%4 bytes)")
                        .arg(size).arg(offset).arg(m_name).arg(m_size));
    if (!ReadAt(offset, size, payload)) {
        payload.clear();
        return Fail(QStringLiteral("Cannot read %1 bytes at byte %2 of %3: %4")
                        .arg(size).arg(offset).arg(m_name, m_device->errorString()));
    }
    return true;
}
