// Feeds arbitrary bytes to every reader of the recorder's files.
#include "CDataFileReader.h"
#include "CIndexFile.h"
#include "CRttFile.h"
#include "QV_RecorderBlock.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The same bytes go to each reader in turn: the index parse, the hour table parse and the data
    // file reader over memory.
    CIndexFile index;
    index.Parse(bytes);
    CRttFile rtt;
    rtt.Parse(bytes);

    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CDataFileReader reader;
    if (reader.Open(&buf, QStringLiteral("fuzz"))) {
        reader.SetResynchronise(true);
        QV_FrameHeader h;
        QByteArray payload;
        // At most 10000 records, so resynchronising over junk stays bounded; type-1 payloads also
        // go to PictureOffset.
        for (int i = 0; i < 10000 && reader.Next(h) == CDataFileReader::Step::Record; ++i)
            if (reader.ReadPayload(payload) && h.type == 1)
                QV_RecorderBlock::PictureOffset(payload);
        // h holds whatever the last Next left, and its offset and size are read once more
        // directly.
        reader.ReadPayloadAt(h.payloadOffset, h.payloadSize, payload);
    }
    return 0;
}
