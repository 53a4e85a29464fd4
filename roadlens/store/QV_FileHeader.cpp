/*
 * Reads and writes the 36-byte file header at fixed little-endian offsets that cover every byte,
 * and derives an index file's header from a data file's header.
 */
#include "QV_FileHeader.h"

#include "ByteOrder.h"
#include "RecordingLayout.h"

bool QV_FileHeader::Read(QByteArrayView bytes, QV_FileHeader& out)
{
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    out.magic = le::U32(p, 0);
    out.reserved4 = le::Bytes<4>(p, 4);
    out.startSeconds = le::U32(p, 8);
    out.utcOffsetMinutes = le::I16(p, 12);
    out.reserved14 = le::Bytes<6>(p, 14);
    out.startMilliseconds = le::U16(p, 20);
    out.extension = le::Bytes<3>(p, 22);
    out.reserved25 = le::Bytes<11>(p, 25);
    return true;
}

void QV_FileHeader::Write(uchar* p) const
{
    le::PutU32(p, 0, magic);
    le::PutBytes(p, 4, reserved4);
    le::PutU32(p, 8, startSeconds);
    le::PutI16(p, 12, utcOffsetMinutes);
    le::PutBytes(p, 14, reserved14);
    le::PutU16(p, 20, startMilliseconds);
    le::PutBytes(p, 22, extension);
    le::PutBytes(p, 25, reserved25);
}

QByteArray QV_FileHeader::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}

// The start time, the UTC offset and the reserved bytes stay those of the data file, so the index
// keeps the recording's start.
QV_FileHeader QV_FileHeader::MakeIndexHeader() const
{
    QV_FileHeader h = *this;
    h.magic = INDEX_FILE_MAGIC;
    h.SetExtension("mdx");
    return h;
}

void QV_FileHeader::SetExtension(const char (&letters)[4])
{
    // Only three letters are stored; the string's fourth char, its terminator, has no place in the
    // field.
    for (int i = 0; i < 3; ++i)
        extension[i] = quint8(letters[i]);
}
