// Feeds arbitrary bytes to the data file walk: the reader over memory, and as a data file
// without index on disk, through the index rebuild and the raw load's walk.
#include "roadlens/store/CDataFileReader.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/QV_RecorderBlock.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CDataFileReader reader;
    if (reader.Open(&buf, QStringLiteral("fuzz"))) {
        reader.SetResynchronise(true);
        QV_FrameHeader h;
        QByteArray payload;
        for (int i = 0; i < 10000 && reader.Next(h) == CDataFileReader::Step::Record; ++i)
            if (reader.ReadPayload(payload) && h.type == 1)
                QV_RecorderBlock::PictureOffset(payload);
        reader.ReadPayloadAt(h.payloadOffset, h.payloadSize, payload);
    }

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0000000001_20240510_120000_001.mdt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return 0;
    f.close();
    CInfoFrameIdx idx;
    idx.RebuildTempIndex(path);
    for (int playback : {0, 1}) {
        idx.Reset();
        if (idx.LoadIndex(path, playback, 0, FrameIndexOptions{}))
            idx.ResetCursors(2);
    }
    return 0;
}
