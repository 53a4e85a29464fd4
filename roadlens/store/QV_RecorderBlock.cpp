/*
 * Parses, writes and checks the 40-byte block that may lead a video payload. Read and Write map
 * its five words and twenty carried bytes at fixed little-endian offsets. Make builds a block that
 * its own payload size passes. PictureOffset reads a block only when the payload begins with the
 * marker.
 */
#include "QV_RecorderBlock.h"

#include "ByteOrder.h"

bool QV_RecorderBlock::Read(QByteArrayView bytes, QV_RecorderBlock& b)
{
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    b.marker = le::U32(p, 0);
    b.word4 = le::U32(p, 4);
    b.sizeWord = le::U32(p, 8);
    b.word12 = le::U32(p, 12);
    b.kindWord = le::U32(p, 16);
    b.reserved20 = le::Bytes<20>(p, 20);
    return true;
}

void QV_RecorderBlock::Write(uchar* p) const
{
    le::PutU32(p, 0, marker);
    le::PutU32(p, 4, word4);
    le::PutU32(p, 8, sizeWord);
    le::PutU32(p, 12, word12);
    le::PutU32(p, 16, kindWord);
    le::PutBytes(p, 20, reserved20);
}

QByteArray QV_RecorderBlock::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}

QV_RecorderBlock QV_RecorderBlock::Make(quint32 payloadSize)
{
    QV_RecorderBlock b;
    b.marker = kMarker;
    // The size sits above the low 12 bits: a 1000-byte payload gives 0x3E8000.
    b.sizeWord = payloadSize << 12;
    b.kindWord = kKindValue;
    return b;
}

int QV_RecorderBlock::PictureOffset(QByteArrayView payload)
{
    // Fewer than 4 bytes cannot hold the marker, so such a payload counts as having no block (0).
    if (payload.size() < 4)
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(payload.data());
    if (le::U32(p, 0) != kMarker)
        return 0;
    QV_RecorderBlock b;
    // A payload that starts with the marker but has fewer than 40 bytes is treated as a broken
    // block, not as plain picture data.
    if (!Read(payload, b))
        return -1;
    // The size test works on the 32-bit word as stored, so a payload above 1 MiB cannot pass it.
    if ((b.sizeWord >> 12) != quint64(payload.size()) || (b.kindWord & kKindMask) != kKindValue)
        return -1;
    return kSize;
}
