#pragma once
// The 66-byte compact entry that the event search keeps for each channel-0 video record.

#include "ByteOrder.h"
#include "QV_FrameHeader.h"

#include <cstring>

struct QV_FrameIdxLite {
    static constexpr int kSize = 66;

    qint32 localSeconds = 0;             // 0, read unsigned by the event search
    std::array<quint8, 4> unset4{};      // 4
    quint16 milliseconds = 0;            // 8
    std::array<quint8, 39> position{};   // 10, header bytes 45..83 (GPS state .. position block)
    quint16 eventFlags = 0;              // 49, header word 90 OR word 107
    quint16 eventFlags2 = 0;             // 51, header word 107
    quint16 flags2 = 0;                  // 53, header word 92
    quint16 flags3 = 0;                  // 55, header word 103
    quint8 signalBits = 0;               // 57
    quint16 pulseSpeed = 0;              // 58
    quint16 alarmBits = 0;               // 60
    std::array<quint8, 4> unset62{};     // 62
    // Where the record's payload lies in its data file: the picture's place, which a time held
    // twice does not give. Kept beside the stored layout, never written with it.
    quint32 payloadOffset = 0;

    static bool Read(QByteArrayView bytes, QV_FrameIdxLite& out);
    void Write(uchar* out) const; // kSize bytes
    QByteArray ToBytes() const;

    bool operator==(const QV_FrameIdxLite&) const = default;
};

// The compact entry of one record header; its seconds are moved by offsetMinutes (the zone
// offset the loader chose: the record's own or the PC's).
QV_FrameIdxLite BuildLiteEntry(const QV_FrameHeader& header, int offsetMinutes);
// The same from a record header as stored (QV_FrameHeader::kSize bytes), reading only what the
// compact entry keeps, into an entry whose unset bytes are zero. Inline and in place: the event
// search fills one for every picture of every recording, and an entry built aside and then
// copied in stalls on its own half-written bytes.
inline void FillLiteEntry(const uchar* raw, int offsetMinutes, QV_FrameIdxLite& e)
{
    // 32-bit wrap-around, as the stored field is 32 bits wide.
    e.localSeconds = static_cast<qint32>(le::U32(raw, 17) + static_cast<quint32>(offsetMinutes * 60));
    e.milliseconds = le::U16(raw, 25);
    std::memcpy(e.position.data(), raw + 45, e.position.size());
    e.eventFlags2 = le::U16(raw, 107);
    e.eventFlags = le::U16(raw, 90) | e.eventFlags2;
    e.flags2 = le::U16(raw, 92);
    e.flags3 = le::U16(raw, 103);
    e.signalBits = le::U8(raw, 94);
    e.pulseSpeed = le::U16(raw, 95);
    e.alarmBits = le::U16(raw, 97);
    e.payloadOffset = QV_FrameHeader::PayloadOffsetOf(raw);
}

inline QV_FrameIdxLite BuildLiteEntry(const uchar* raw, int offsetMinutes)
{
    QV_FrameIdxLite e;
    FillLiteEntry(raw, offsetMinutes, e);
    return e;
}
