/*
 * Reads a recorder data file record by record, from a file descriptor (pread) or from a seekable
 * QIODevice. Opening validates the file header and the data header that follows it, and the walk
 * starts right after both. Next returns one frame header per call, read through a reusable window.
 * After a Record step, ReadPayload fetches that record's payload. Seek repositions the walk, and
 * Close resets every field. Failures leave their text in m_error via Fail. The first descriptor
 * read failure is kept with its errno and offset, so a read error can be told apart from a file
 * that simply ends.
 */
#include "CDataFileReader.h"

#include "platform/RegularFile.h"

#include "RecordingLayout.h"
#include "common/card/RecordingNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Eight upper-case hex digits with leading zeros, for example 0x00ABCDEF.
QString Hex(quint32 v) { return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0')); }
} // namespace

bool CDataFileReader::Fail(const QString& text)
{
    m_error = text;
    // Always false, so callers can return Fail(...) directly.
    return false;
}

bool CDataFileReader::Open(const QString& path)
{
    // Opening again first drops the previous file and all walk state.
    Close();
    // Read by descriptor (pread): no seek and no read-ahead buffer of a file object. The walk
    // reads headers through its own small window (ReadHeaderAt).
    QString firstError;
    QString opened = path;
    qint64 size = 0;
    int fd = platform::OpenRegularFile(path, &firstError, &size);
    if (fd < 0) {
        const int firstErrno = errno;
        const QString twin = FindDataFile(path);
        // If there is no twin, or the twin is the same path, nothing else is tried. The message
        // names the .mdd counterpart only when the twin differs from the path and the extension
        // could be replaced.
        if (twin.isEmpty() || twin == path) {
            m_systemError = firstErrno;
            // The twin is named only where it was looked for: the path itself was not there.
            const QString mdd = ReplaceRecordingExtension(path, QStringLiteral("mdt"), QStringLiteral("mdd"));
            if (twin == path || mdd.isEmpty())
                return Fail(firstError);
            return Fail(QStringLiteral("Cannot open the data file %1 (nor %2): %3").arg(path, mdd, firstError));
        }
        QString twinError;
        fd = platform::OpenRegularFile(twin, &twinError, &size);
        if (fd < 0) {
            m_systemError = errno;
            return Fail(QStringLiteral("Cannot open the data file %1 (nor %2): %3").arg(path, twin, twinError));
        }
        opened = twin;
    }
    m_fd = fd;
    // A negative m_stopAt means no cap. Otherwise the reader treats the file as ending there.
    m_size = m_stopAt >= 0 ? std::min(size, m_stopAt) : size;
    return OpenDevice(opened);
}

bool CDataFileReader::Open(QIODevice* device, const QString& name)
{
    Close();
    // Sequential devices are refused because every read seeks to an offset.
    if (!device || !device->isOpen() || device->isSequential())
        return Fail(QStringLiteral("The data file %1 is not open for seeking").arg(name));
    m_device = device;
    m_size = device->size();
    return OpenDevice(name);
}

void CDataFileReader::Close()
{
    // Close can be called repeatedly; the descriptor is closed only once because it is then set to
    // -1.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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
    m_windowStart = m_windowSize = 0;
    m_readErrno = m_systemError = 0;
    m_readFailure.clear();
    m_readFailureAt = -1;
}

bool CDataFileReader::OpenDevice(const QString& name)
{
    m_name = name;
    // The window's first read takes the headers and the first records with them.
    const uchar* block = m_size < kHeadersSize ? nullptr : ReadHeaderAt(0);
    if (!block || m_windowSize < kHeadersSize) {
        // A failing card's headers are there, only unread: never "too short".
        const int readError = m_systemError;
        const QString text = readError != 0
            ? QStringLiteral("The data file %1 could not be read: %2").arg(name, platform::ReadFailureText(readError))
            : QStringLiteral("The data file %1 is %2 bytes long, shorter than its two headers (%3 bytes)")
                  .arg(name).arg(m_size).arg(kHeadersSize);
        Close();
        m_systemError = readError;
        return Fail(text);
    }
    const QByteArrayView head(block, kHeadersSize);
    QV_FileHeader::Read(head, m_fileHeader);
    QV_DataHeader::Read(head.sliced(QV_FileHeader::kSize), m_dataHeader);
    QString problem;
    // The file magic is checked first, so only the first mismatch is reported.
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

bool CDataFileReader::IsOpen() const
{
    return m_fd >= 0 || m_device;
}

bool CDataFileReader::ReadRaw(qint64 offset, qint64 size, void* out)
{
    m_readErrno = 0;
    // Writing the check as size > m_size - offset avoids overflow from offset + size. A range
    // ending exactly at m_size is allowed.
    if (!IsOpen() || offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        return false;
    if (m_fd >= 0) {
        const bool ok = platform::ReadFully(m_fd, offset, out, size);
        m_readErrno = ok ? 0 : errno;
        // Only the first descriptor failure is recorded. Later failures update only m_readErrno.
        // Device reads set neither value.
        if (m_readErrno != 0 && m_systemError == 0) {
            m_systemError = m_readErrno;
            m_readFailureAt = offset;
            m_readFailure = QStringLiteral("The data file %1 could not be read at byte %2: %3")
                                .arg(m_name).arg(offset).arg(platform::ReadFailureText(m_readErrno));
        }
        return ok;
    }
    if (!m_device->seek(offset))
        return false;
    return m_device->read(static_cast<char*>(out), size) == size;
}

void CDataFileReader::ReadNothingAhead()
{
    if (m_fd >= 0)
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_RANDOM);
}

// Probes single bytes at 4096-byte block starts. If the block holding `at` reads, it steps forward
// up to 64 more blocks and returns the first unreadable block start, or the block after the last
// probe. Otherwise it tries spans of 8 KiB up to 2 MiB, probing the block just before `at` rounded
// down to each span, and returns that rounded start once a probe reads. Example: at = 10000 with
// its block unreadable probes 4096; if that reads it returns 8192, otherwise the 16 KiB span
// rounds to 0 and it returns -1. Device-backed readers always get -1.
qint64 CDataFileReader::ReadableEndNear(qint64 at)
{
    constexpr qint64 kBlock = 4096;
    constexpr qint64 kWidestSpan = 2 << 20;
    constexpr int kForwardProbes = 64;
    if (m_fd < 0 || at < 0)
        return -1;
    ReadNothingAhead();
    const auto reads = [this](qint64 block) {
        char byte;
        return platform::ReadFully(m_fd, block, &byte, 1);
    };
    const qint64 first = at / kBlock * kBlock;
    if (reads(first)) {
        qint64 block = first + kBlock;
        for (int probe = 0; probe < kForwardProbes && reads(block); ++probe)
            block += kBlock;
        return block;
    }
    qint64 probed = first;
    for (qint64 span = 2 * kBlock; span <= kWidestSpan; span *= 2) {
        const qint64 start = at / span * span;
        if (start < kBlock)
            return -1;
        // A span that rounds to the same start as a smaller span would re-probe the same block, so
        // it is skipped.
        if (start - kBlock < probed) {
            probed = start - kBlock;
            if (reads(probed))
                return start;
        }
    }
    return -1;
}

bool CDataFileReader::ReadAt(qint64 offset, qint64 size, QByteArray& out)
{
    if (!IsOpen() || offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        return false;
    out.resize(size);
    return ReadRaw(offset, size, out.data());
}

const uchar* CDataFileReader::ReadHeaderAt(qint64 pos)
{
    constexpr qint64 kHeader = QV_FrameHeader::kSize;
    // A hit needs the whole header inside the window, not just its first byte.
    if (pos >= m_windowStart && pos + kHeader <= m_windowStart + m_windowSize)
        return m_window.get() + (pos - m_windowStart);
    if (!m_window)
        m_window.reset(new uchar[kWindow]);
    const qint64 want = std::min(kWindow, m_size - pos);
    // The window is emptied before the read so that a failed read leaves no stale bytes behind.
    m_windowStart = m_windowSize = 0;
    if (want < kHeader || !ReadRaw(pos, want, m_window.get()))
        return nullptr;
    m_windowStart = pos;
    m_windowSize = want;
    return m_window.get();
}

CDataFileReader::Step CDataFileReader::Next(QV_FrameHeader& header)
{
    // The current record is cleared up front. ReadPayload then works only after a call that
    // returned Record.
    m_recordOffset = -1;
    m_recordPayloadSize = 0;
    if (!IsOpen()) {
        Fail(QStringLiteral("No data file is open"));
        return Step::Error;
    }
    for (;;) {
        const qint64 pos = m_next;
        m_readErrno = 0;
        if (pos >= m_size)
            return Step::End;
        const uchar* block = m_size - pos < QV_FrameHeader::kSize ? nullptr : ReadHeaderAt(pos);
        // A failed read is an Error. Fewer bytes than a header at the tail is a truncated End.
        if (!block && ReadFailed()) {
            Fail(m_readFailure);
            return Step::Error;
        }
        if (!block) {
            m_truncated = true;
            return Step::End;
        }
        QV_FrameHeader::Read(QByteArrayView(block, QV_FrameHeader::kSize), header);
        if (header.magic == FRAME_HEADER_MAGIC) {
            m_recordOffset = pos;
            m_recordPayloadSize = header.payloadSize;
            const qint64 payloadEnd = pos + QV_FrameHeader::kSize + qint64(header.payloadSize);
            // A payload declared past the end still returns the record but marks the file
            // truncated. The next call returns End. Its ReadPayload then fails the bounds check,
            // because the full declared size was kept.
            if (payloadEnd > m_size) {
                m_truncated = true;
                m_next = m_size;
            } else {
                m_next = payloadEnd;
            }
            return Step::Record;
        }
        // With resync enabled, a complete pair of file and data headers found mid-file is counted
        // and skipped, and the walk continues after it.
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
            if (ReadFailed()) {
                Fail(m_readFailure);
                return Step::Error;
            }
        }
        Fail(QStringLiteral("The data file %1 has no record header at byte %2 (found %3)")
                 .arg(m_name).arg(pos).arg(Hex(header.magic)));
        return Step::Error;
    }
}

bool CDataFileReader::Seek(qint64 offset)
{
    // Seek cannot land inside the headers. An offset equal to the size is allowed and makes the
    // next Next return End.
    if (!IsOpen() || offset < kHeadersSize || offset > m_size)
        return false;
    m_next = offset;
    m_recordOffset = -1;
    m_recordPayloadSize = 0;
    m_truncated = false;
    return true;
}

bool CDataFileReader::ReadPayload(QByteArray& payload)
{
    if (m_recordOffset < 0)
        return Fail(QStringLiteral("No record has been read from %1").arg(m_name));
    return ReadPayloadAt(m_recordOffset + QV_FrameHeader::kSize, m_recordPayloadSize, payload);
}

bool CDataFileReader::ReadPayloadAt(qint64 offset, qint64 size, QByteArray& payload)
{
    // The payload is emptied first, so every failure leaves it empty.
    payload.clear();
    if (!IsOpen())
        return Fail(QStringLiteral("No data file is open"));
    if (offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        return Fail(QStringLiteral("The payload of %1 bytes at byte %2 runs past the end of %3 (%4 bytes)")
                        .arg(size).arg(offset).arg(m_name).arg(m_size));
    if (!ReadAt(offset, size, payload)) {
        payload.clear();
        return Fail(QStringLiteral("Cannot read %1 bytes at byte %2 of %3: %4")
                        .arg(size).arg(offset)
                        .arg(m_name, m_fd >= 0 ? platform::ReadFailureText(m_readErrno) : m_device->errorString()));
    }
    return true;
}
