/*
 * Converts one 24-byte hour-table segment to and from its little-endian stored form. Two 32-bit
 * words come first, then the start and end as 64-bit seconds.
 */
#include "QV_RttSegment.h"

#include "ByteOrder.h"

bool QV_RttSegment::Read(QByteArrayView bytes, QV_RttSegment& out)
{
    // A view that is too short fails and leaves `out` untouched.
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    out.sequence = le::I32(p, 0);
    out.word4 = le::I32(p, 4);
    out.startSeconds = le::I64(p, 8);
    out.endSeconds = le::I64(p, 16);
    return true;
}

void QV_RttSegment::Write(uchar* p) const
{
    le::PutI32(p, 0, sequence);
    le::PutI32(p, 4, word4);
    le::PutI64(p, 8, startSeconds);
    le::PutI64(p, 16, endSeconds);
}

QByteArray QV_RttSegment::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}
