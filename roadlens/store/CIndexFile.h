#pragma once
// A recording's frame index (.mdx): its file header (magic INDEX_FILE_MAGIC) and copies of the
// data file's record headers in data-file order. N = (size - 36) / 117; a trailing partial
// record is ignored; 1 <= N <= MAX_INDEX_RECORDS is required.

#include "QV_FileHeader.h"
#include "QV_FrameHeader.h"

#include <QString>
#include <vector>

class CIndexFile {
public:
    // Number of records an index of `size` bytes holds, or -1 when that number is outside
    // 1..MAX_INDEX_RECORDS.
    static qint64 RecordCountForSize(qint64 size);

    // Reads an index from disk or from memory. On failure Error() says why and the object
    // holds nothing.
    bool Load(const QString& path);
    bool Parse(QByteArrayView bytes, const QString& name = QString());

    // Writes an index; an existing file is never replaced.
    static bool Save(const QString& path, const QV_FileHeader& header, const std::vector<QV_FrameHeader>& records,
                     QString* error);

    const QV_FileHeader& FileHeader() const { return m_header; }
    const std::vector<QV_FrameHeader>& Records() const { return m_records; }
    const QString& Error() const { return m_error; }

private:
    bool ParseSized(QByteArrayView bytes, qint64 fileSize, const QString& name);
    bool Fail(const QString& text);

    QV_FileHeader m_header;
    std::vector<QV_FrameHeader> m_records;
    QString m_error;
};
