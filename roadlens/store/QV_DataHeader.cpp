/*
 * Reads and writes the 234-byte data header at fixed little-endian offsets that cover every byte,
 * reserved spans included, so Read followed by Write gives the same bytes back. The channel table
 * is reached through 12-byte per-channel entries whose first byte is the frame rate. The id fields
 * convert between 30 UTF-16 units and QString.
 */
#include "QV_DataHeader.h"

#include "ByteOrder.h"

bool QV_DataHeader::Read(QByteArrayView bytes, QV_DataHeader& out)
{
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    out.magic = le::U32(p, 0);
    out.reserved4 = le::Bytes<4>(p, 4);
    out.passwordWord = le::U16(p, 8);
    out.reserved10 = le::Bytes<2>(p, 10);
    // Each id field is 30 two-byte units: the vehicle id at 12..71, the user id at 72..131.
    for (int i = 0; i < kIdUnits; ++i) {
        out.vehicleId[i] = le::U16(p, 12 + 2 * i);
        out.userId[i] = le::U16(p, 72 + 2 * i);
    }
    out.channelCount = le::U8(p, 132);
    out.reserved133 = le::Bytes<11>(p, 133);
    out.channelTable = le::Bytes<kChannelTableSize>(p, kChannelTableOffset);
    return true;
}

void QV_DataHeader::Write(uchar* p) const
{
    le::PutU32(p, 0, magic);
    le::PutBytes(p, 4, reserved4);
    le::PutU16(p, 8, passwordWord);
    le::PutBytes(p, 10, reserved10);
    for (int i = 0; i < kIdUnits; ++i) {
        le::PutU16(p, 12 + 2 * i, vehicleId[i]);
        le::PutU16(p, 72 + 2 * i, userId[i]);
    }
    le::PutU8(p, 132, channelCount);
    le::PutBytes(p, 133, reserved133);
    le::PutBytes(p, kChannelTableOffset, channelTable);
}

QByteArray QV_DataHeader::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}

QByteArray QV_DataHeader::ChannelEntry(int channel) const
{
    // Limited both by the header's channel count and by the 7 entries that fit in 90 bytes (84 of
    // them used).
    if (channel < 0 || channel >= channelCount || channel >= kMaxChannelEntries)
        return {};
    return QByteArray(reinterpret_cast<const char*>(channelTable.data()) + channel * kChannelEntrySize,
                      kChannelEntrySize);
}

int QV_DataHeader::ChannelFrameRate(int channel) const
{
    if (channel < 0 || channel >= channelCount || channel >= kMaxChannelEntries)
        return -1;
    return channelTable[channel * kChannelEntrySize];
}

void QV_DataHeader::SetChannelFrameRate(int channel, quint8 fps)
{
    // Unlike the readers, this does not check the channel count, so a rate can be set for a
    // channel beyond it.
    if (channel >= 0 && channel < kMaxChannelEntries)
        channelTable[channel * kChannelEntrySize] = fps;
}

QString QV_DataHeader::IdText(const std::array<quint16, kIdUnits>& field)
{
    int n = 0;
    while (n < kIdUnits && field[n] != 0)
        ++n;
    // The units up to the first 0 are taken as QChars just as they stand; a full field with no 0
    // gives 30 units.
    return QString(reinterpret_cast<const QChar*>(field.data()), n);
}

void QV_DataHeader::SetIdText(std::array<quint16, kIdUnits>& field, const QString& text)
{
    field.fill(0);
    int n = std::min<int>(text.size(), kIdUnits);
    // When a cut at 30 units would end on a high surrogate, 29 units are kept instead.
    if (n == kIdUnits && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    for (int i = 0; i < n; ++i)
        field[i] = text.at(i).unicode();
}
