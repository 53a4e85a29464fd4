#pragma once
// Walks a recording data file (.mdt/.mdd): its file and data headers, then one record header
// after another, payloads read or skipped on demand. Every offset and size taken from the file
// is checked against the file's length before it is used.

#include "QV_DataHeader.h"
#include "QV_FileHeader.h"
#include "QV_FrameHeader.h"

#include <QFile>
#include <QString>
#include <memory>

class CDataFileReader {
public:
    // The file header and the data header that open the file.
    static constexpr qint64 kHeadersSize = QV_FileHeader::kSize + QV_DataHeader::kSize;

    enum class Step {
        Record, // a record header was read
        End,    // the file ended (see Truncated())
        Error,  // a block that is no record header, or a read that failed; Error() says where
    };

    // Opens a data file and checks both headers. When the path cannot be opened, the file of
    // that name with ".mdt" or ".mdd" in any case is tried (FindDataFile). Headers that could
    // not be read fail it as a read error (SystemError()), never as a file too short.
    bool Open(const QString& path);
    // The same over an open, seekable device that stays the caller's (files in memory).
    bool Open(QIODevice* device, const QString& name);
    void Close();
    ~CDataFileReader() { Close(); }
    CDataFileReader() = default;
    CDataFileReader(const CDataFileReader&) = delete;
    CDataFileReader& operator=(const CDataFileReader&) = delete;

    const QString& OpenedPath() const { return m_name; }
    const QV_FileHeader& FileHeader() const { return m_fileHeader; }
    const QV_DataHeader& DataHeader() const { return m_dataHeader; }
    qint64 Size() const { return m_size; }

    // When on, a further file header + data header block between two records (a recording
    // the recorder resumed) is stepped over instead of ending the walk.
    void SetResynchronise(bool on) { m_resync = on; }

    Step Next(QV_FrameHeader& header);
    // Goes on with the walk at `offset`, where a record header is expected (the records an
    // index names lie after the two headers). False, and the walk where it was, for an offset
    // outside the file.
    bool Seek(qint64 offset);
    // Byte offset of the header Next() returned last.
    qint64 RecordOffset() const { return m_recordOffset; }
    // The payload of the record Next() returned last (it follows its header directly).
    bool ReadPayload(QByteArray& payload);
    // A payload named by an index entry: `size` bytes at `offset`, which must lie in the file.
    bool ReadPayloadAt(qint64 offset, qint64 size, QByteArray& payload);

    // True when the walk ended inside a record: a short header, or a payload past the end.
    bool Truncated() const { return m_truncated; }
    int EmbeddedHeaderBlocks() const { return m_embeddedBlocks; }
    const QString& Error() const { return m_error; }
    // The system's error of the open that failed, or of the first read since that failed (a
    // worn card's EIO): 0 when the failure was the file's own (too short, no recording, a
    // damaged record, not a regular file) or nothing failed. A read that fails is never taken
    // for the file's end: Open fails, Next gives Error.
    int SystemError() const { return m_systemError; }
    // The first read since Open that failed ("The data file <path> could not be read at byte
    // <n>: Input/output error"); empty when none did. A walk that met one cannot vouch for what
    // it did not read, whatever its caller made of the step.
    const QString& ReadFailure() const { return m_readFailure; }
    // The byte at which that read began; -1 when none failed.
    qint64 ReadFailureAt() const { return m_readFailureAt; }
    // The files opened by path from now on end here for the reader, as a file cut short there does (a
    // failing card's head that reads); negative: where they end. Kept across Open and Close.
    void StopAt(qint64 bytes) { m_stopAt = bytes; }
    // Reads of the open file fetch only the blocks they ask for from now on, no more ahead: on a
    // failing card, a read ahead joins good blocks to a failing one in a span that fails whole.
    void ReadNothingAhead();
    // A read of the open file from `at` failed: where reads of it stop reading, probed a 4 KiB
    // block at a time. The first block from `at`'s on that fails; when `at`'s own block fails,
    // the highest boundary below it, aligned to a power of two up to 2 MiB, whose block before it
    // reads (the page cache fails a whole span it read ahead, a block that fails and the good
    // blocks before it together, and such spans lie at multiples of their own size). At most a
    // few dozen probes; -1 when no block below `at` reads.
    qint64 ReadableEndNear(qint64 at);

private:
    // Record headers are read through a window of this many bytes: the small records (sound,
    // GPS, tachograph) lie close together, and one read then serves several headers. Larger
    // windows catch few more headers behind a picture's payload and cost more to copy.
    static constexpr qint64 kWindow = 2048;

    bool OpenDevice(const QString& name);
    bool IsOpen() const;
    bool ReadRaw(qint64 offset, qint64 size, void* out);
    bool ReadAt(qint64 offset, qint64 size, QByteArray& out);
    // The kSize header bytes at `pos` (at least kSize bytes must remain in the file), from the
    // window or read into it; null when they cannot be read.
    const uchar* ReadHeaderAt(qint64 pos);
    bool Fail(const QString& text);
    // The last ReadRaw failed with a system error (kept as the reader's read failure).
    bool ReadFailed() const { return m_readErrno != 0; }

    int m_fd = -1;                 // a file opened by path
    QIODevice* m_device = nullptr; // or the caller's device
    int m_readErrno = 0;           // of the last ReadRaw
    int m_systemError = 0;
    QString m_readFailure;
    qint64 m_readFailureAt = -1;
    qint64 m_stopAt = -1;
    std::unique_ptr<uchar[]> m_window;
    qint64 m_windowStart = 0;
    qint64 m_windowSize = 0;
    QString m_name;
    QString m_error;
    QV_FileHeader m_fileHeader;
    QV_DataHeader m_dataHeader;
    qint64 m_size = 0;
    qint64 m_next = 0;
    qint64 m_recordOffset = -1;
    quint32 m_recordPayloadSize = 0;
    bool m_resync = false;
    bool m_truncated = false;
    int m_embeddedBlocks = 0;
};
