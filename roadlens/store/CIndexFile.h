#pragma once
// A recording's frame index (.mdx): its file header (magic INDEX_FILE_MAGIC) and copies of the
// data file's record headers in data-file order. N = (size - 36) / 117; a trailing partial
// record is ignored; 1 <= N <= MAX_INDEX_RECORDS is required.

#include "QV_FileHeader.h"
#include "QV_FrameHeader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <vector>

class CIndexFile {
public:
    // Outcome of reading an index file, for loaders that treat the failures differently.
    enum class Status {
        Ok,
        CannotOpen,     // missing or unreadable
        Empty,          // 0 bytes long
        ShortRead,      // fewer bytes arrived than the file's length
        WrongMagic,     // shorter than its header, or not the index magic
        NoRecords,      // N = 0
        TooManyRecords, // N > MAX_INDEX_RECORDS
    };

    // Number of records an index of `size` bytes holds, or -1 when that number is outside
    // 1..MAX_INDEX_RECORDS.
    static qint64 RecordCountForSize(qint64 size);

    // Reads an index from disk or from memory. On failure Error() says why and the object
    // holds nothing.
    bool Load(const QString& path);
    bool Parse(QByteArrayView bytes, const QString& name = QString());

    // Reads the whole file in one piece and checks header and record count without decoding
    // the records; RecordAt decodes them from the kept bytes. The header and the count are
    // judged before the body is read, so a huge file is never pulled into memory.
    Status Read(const QString& path);
    // The same over bytes already in memory.
    Status ReadBytes(QByteArray bytes, const QString& name = QString());
    qint64 RecordCount() const { return m_count; }
    // Record i (0 <= i < RecordCount()) of a successful Read or ReadBytes.
    void RecordAt(qint64 i, QV_FrameHeader& out) const;
    // The 117 raw bytes of record i.
    const uchar* RecordBytes(qint64 i) const;
    // Frees the kept bytes (the decoded records and the header stay).
    void ReleaseBytes();

    // Receives `count` consecutive 117-byte records, the first of them record number `first`.
    using RecordVisitor = std::function<void(const uchar* records, qint64 first, qint64 count)>;
    // Reads the file piece by piece into one small reused buffer and hands every record to
    // `visit` in file order, so a large index is never held in memory twice. Header and count
    // are judged first; a short read at any point gives ShortRead (some records may have
    // been visited by then). Nothing is kept but the header and the count.
    Status Visit(const QString& path, const RecordVisitor& visit);
    // The same over bytes already in memory.
    Status VisitBytes(QByteArray bytes, const RecordVisitor& visit, const QString& name = QString());

    // Writes an index; an existing file is never replaced.
    static bool Save(const QString& path, const QV_FileHeader& header, const std::vector<QV_FrameHeader>& records,
                     QString* error);

    const QV_FileHeader& FileHeader() const { return m_header; }
    const std::vector<QV_FrameHeader>& Records() const { return m_records; }
    const QString& Error() const { return m_error; }
    // The system's error behind CannotOpen or ShortRead (ENOENT for no file, EACCES, EIO); 0
    // for a file that is not a regular file, one that ended early, or no failure.
    int SystemError() const { return m_systemError; }

private:
    Status Open(const QString& path, int& fd, qint64& size);
    Status JudgeHeaderOnly(int fd, const QString& path, qint64 size);
    Status Check(QByteArrayView head, qint64 fileSize, const QString& what);
    Status Fail(Status status, const QString& text);
    void DecodeAll();

    QV_FileHeader m_header;
    std::vector<QV_FrameHeader> m_records;
    QByteArray m_bytes;
    qint64 m_count = 0;
    QString m_error;
    int m_systemError = 0;
};
