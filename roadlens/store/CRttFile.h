#pragma once
// An hour table (.rtt): file header (magic HOUR_TABLE_MAGIC), QV_RttHeader, one 60-byte
// minute map per channel holding the recording-kind bits of each minute, then 24-byte
// segments up to the end of the file (a trailing partial segment is ignored).

#include "QV_FileHeader.h"
#include "QV_RttHeader.h"
#include "QV_RttSegment.h"

#include <QString>
#include <array>
#include <vector>

class CRttFile {
public:
    using MinuteMap = std::array<quint8, 60>;

    // Byte offset of the first segment in a table of that many channels.
    static qint64 SegmentsOffset(int channelCount)
    {
        return QV_FileHeader::kSize + QV_RttHeader::kSize + 60 * qint64(channelCount);
    }

    bool Load(const QString& path);
    bool Parse(QByteArrayView bytes, const QString& name = QString());
    // Writes the table; the channel count written is the number of minute maps. An existing
    // file is never replaced.
    bool Save(const QString& path, QString* error) const;
    QByteArray ToBytes() const;

    QV_FileHeader fileHeader;
    QV_RttHeader header;
    std::vector<MinuteMap> minuteMaps;
    std::vector<QV_RttSegment> segments;

    const QString& Error() const { return m_error; }

private:
    bool Fail(const QString& text);
    QString m_error;
};
