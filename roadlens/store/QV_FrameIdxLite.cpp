/*
 * Reads and writes the 66-byte compact entry one field at a time, each at a fixed little-endian
 * offset. It also builds an entry from a parsed record header: the header is written back to its
 * stored bytes, and the inline builder takes the kept fields from there. Only that builder sets
 * payloadOffset. Read and Write never touch it, so an entry that is read keeps whatever the
 * caller's entry held there.
 */
#include "QV_FrameIdxLite.h"

#include "ByteOrder.h"

bool QV_FrameIdxLite::Read(QByteArrayView bytes, QV_FrameIdxLite& e)
{
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    e.localSeconds = le::I32(p, 0);
    e.unset4 = le::Bytes<4>(p, 4);
    e.milliseconds = le::U16(p, 8);
    e.position = le::Bytes<39>(p, 10);
    e.eventFlags = le::U16(p, 49);
    e.eventFlags2 = le::U16(p, 51);
    e.flags2 = le::U16(p, 53);
    e.flags3 = le::U16(p, 55);
    e.signalBits = le::U8(p, 57);
    e.pulseSpeed = le::U16(p, 58);
    e.alarmBits = le::U16(p, 60);
    e.unset62 = le::Bytes<4>(p, 62);
    return true;
}

void QV_FrameIdxLite::Write(uchar* p) const
{
    le::PutI32(p, 0, localSeconds);
    le::PutBytes(p, 4, unset4);
    le::PutU16(p, 8, milliseconds);
    le::PutBytes(p, 10, position);
    le::PutU16(p, 49, eventFlags);
    le::PutU16(p, 51, eventFlags2);
    le::PutU16(p, 53, flags2);
    le::PutU16(p, 55, flags3);
    le::PutU8(p, 57, signalBits);
    le::PutU16(p, 58, pulseSpeed);
    le::PutU16(p, 60, alarmBits);
    le::PutBytes(p, 62, unset62);
}

QByteArray QV_FrameIdxLite::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}

QV_FrameIdxLite BuildLiteEntry(const QV_FrameHeader& h, int offsetMinutes)
{
    // This stack buffer holds the header's full stored size, so the inline builder reads the same
    // offsets it would read from a file.
    uchar raw[QV_FrameHeader::kSize];
    h.Write(raw);
    return BuildLiteEntry(raw, offsetMinutes);
}
