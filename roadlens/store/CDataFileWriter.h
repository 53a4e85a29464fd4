#pragma once
// Writes a recording as the recorder does: a data file (file header, data header, then each
// record header followed by its payload) and, beside it, its frame index (the index header
// and a copy of every record header). Existing files are never replaced.

#include "QV_DataHeader.h"
#include "QV_FileHeader.h"
#include "QV_FrameHeader.h"

#include <QFile>
#include <QString>

class CDataFileWriter {
public:
    CDataFileWriter() = default;
    ~CDataFileWriter();
    CDataFileWriter(const CDataFileWriter&) = delete;
    CDataFileWriter& operator=(const CDataFileWriter&) = delete;

    // Creates the data file and, unless indexPath is empty, its index. The headers are written
    // as given; the index header is made from the file header.
    bool Create(const QString& dataPath, const QString& indexPath, const QV_FileHeader& fileHeader,
                const QV_DataHeader& dataHeader);
    // Sets the header's payload offset and size, then writes header and payload.
    bool WriteRecord(QV_FrameHeader& header, QByteArrayView payload);
    // A further file header + data header block between records, as a resumed recording has.
    bool WriteHeaderBlock(const QV_FileHeader& fileHeader, const QV_DataHeader& dataHeader);
    // Flushes and closes both files; false when anything failed to reach the disk.
    bool Close();
    // Closes and deletes the files this writer created.
    void Discard();

    qint64 Position() const { return m_position; }
    qint64 RecordCount() const { return m_records; }
    const QString& Error() const { return m_error; }

private:
    bool Write(QFile& f, QByteArrayView bytes);

    QFile m_data;
    QFile m_index;
    qint64 m_position = 0;
    qint64 m_records = 0;
    bool m_failed = false;
    bool m_createdData = false;
    bool m_createdIndex = false;
    QString m_error;
};
