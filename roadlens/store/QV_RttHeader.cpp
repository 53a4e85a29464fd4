/*
 * Converts the 12-byte hour-table header to and from its little-endian stored form. The reserved
 * bytes are kept, so a header that is read and written back stays unchanged.
 */
#include "QV_RttHeader.h"

#include "ByteOrder.h"

bool QV_RttHeader::Read(QByteArrayView bytes, QV_RttHeader& out)
{
    // A view that is too short fails and leaves `out` untouched.
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    out.magic = le::U32(p, 0);
    out.reserved4 = le::Bytes<4>(p, 4);
    out.channelCount = le::U8(p, 8);
    out.reserved9 = le::Bytes<3>(p, 9);
    return true;
}

void QV_RttHeader::Write(uchar* p) const
{
    le::PutU32(p, 0, magic);
    le::PutBytes(p, 4, reserved4);
    le::PutU8(p, 8, channelCount);
    le::PutBytes(p, 9, reserved9);
}

QByteArray QV_RttHeader::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}
