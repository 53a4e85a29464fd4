/*
 * Converts one 122-byte frame index entry to and from its little-endian stored form. The record
 * header fills bytes 0 to 116, followed by the spare byte and the 32-bit video ordinal.
 */
#include "QV_FrameIdx.h"

#include "ByteOrder.h"

bool QV_FrameIdx::Read(QByteArrayView bytes, QV_FrameIdx& out)
{
    // The `||` test stops early, so a view that is too short fails before the header parser sees
    // it.
    if (bytes.size() < kSize || !QV_FrameHeader::Read(bytes, out.header))
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    out.spare = le::U8(p, 117);
    out.videoOrdinal = le::I32(p, 118);
    return true;
}

void QV_FrameIdx::Write(uchar* p) const
{
    header.Write(p);
    le::PutU8(p, 117, spare);
    le::PutI32(p, 118, videoOrdinal);
}

QByteArray QV_FrameIdx::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}
