#pragma once
// The 117-byte record header that stands before every payload of a data file and is copied
// into the frame index. Every byte is kept: the spans marked "carried" are read and written
// back unchanged.

#include "ByteOrder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>

struct QV_FrameHeader {
    static constexpr int kSize = 117;
    static constexpr int kDeviceTypeAt = 4;
    static constexpr int kTypeAt = 8;
    static constexpr int kPayloadOffsetAt = 9;
    static constexpr int kPayloadSizeAt = 13;
    static constexpr int kChannelAt = 36;
    static constexpr int kEventPhaseAt = 42;

    quint32 magic = 0;                  // 0, FRAME_HEADER_MAGIC
    quint8 deviceType = 0;              // 4, recorder type code
    std::array<quint8, 3> reserved5{};  // 5, carried
    quint8 type = 0;                    // 8, QV_FrameType
    quint32 payloadOffset = 0;          // 9, absolute offset of the payload (header offset + 117)
    quint32 payloadSize = 0;            // 13
    quint32 seconds = 0;                // 17, UTC seconds since 1970 (read unsigned)
    qint16 utcOffsetMinutes = 0;        // 21
    std::array<quint8, 2> reserved23{}; // 23, carried
    quint16 milliseconds = 0;           // 25, 0..999
    std::array<quint8, 9> reserved27{}; // 27, carried
    quint8 channel = 0;                 // 36
    quint8 pictureKind = 0;             // 37, FRAME_KIND_I / FRAME_KIND_P
    quint16 width = 0;                  // 38
    quint16 height = 0;                 // 40
    quint16 eventPhase = 0;             // 42, 0 normal, 1 pre-event, 2 post-event
    quint8 reserved44 = 0;              // 44, carried
    quint8 gpsState = 0;                // 45, 1 = valid fix
    double latitude = 0;                // 46, NMEA ddmm.mmmm, negative south
    double longitude = 0;               // 54, NMEA dddmm.mmmm, negative west
    quint16 gpsSpeed = 0;               // 62, km/h
    qint16 altitude = 0;                // 64, metres
    quint16 heading = 0;                // 66, degrees
    std::array<quint8, 16> positionRest{}; // 68, carried
    qint16 accelX = 0;                  // 84, thousandths of g
    qint16 accelY = 0;                  // 86
    qint16 accelZ = 0;                  // 88, gravity included
    quint16 eventFlags = 0;             // 90
    quint16 flags2 = 0;                 // 92, carried into compact entries
    quint8 signalBits = 0;              // 94, signal inputs 1..4 in bits 0..3
    quint16 pulseSpeed = 0;             // 95, km/h from the speed-pulse input
    quint16 alarmBits = 0;              // 97, alarm inputs in bits 0..3, outputs in 4..5
    quint16 statusFlags = 0;            // 99
    quint8 externalType = 0;            // 101, 4 = 40-byte external record, else 32 bytes
    quint8 reserved102 = 0;             // 102, carried
    quint16 flags3 = 0;                 // 103, carried into compact entries
    quint16 rpm = 0;                    // 105
    quint16 eventFlags2 = 0;            // 107, ORed into the event flags by the loaders
    std::array<quint8, 2> reserved109{}; // 109, carried
    qint16 accel2X = 0;                 // 111, second sensor, thousandths of g
    qint16 accel2Y = 0;                 // 113
    qint16 accel2Z = 0;                 // 115

    // False when fewer than kSize bytes are given. The magic is the caller's to judge.
    static bool Read(QByteArrayView bytes, QV_FrameHeader& out);
    void Write(uchar* out) const; // kSize bytes
    QByteArray ToBytes() const;

    // Fields read straight from a record's kSize raw bytes, for loaders that judge a record
    // before decoding it.
    static quint32 MagicOf(const uchar* record) { return le::U32(record, 0); }
    static quint8 DeviceTypeOf(const uchar* record) { return record[kDeviceTypeAt]; }
    static quint8 TypeOf(const uchar* record) { return record[kTypeAt]; }
    static quint32 PayloadOffsetOf(const uchar* record) { return le::U32(record, kPayloadOffsetAt); }
    static quint32 PayloadSizeOf(const uchar* record) { return le::U32(record, kPayloadSizeAt); }
    static quint8 ChannelOf(const uchar* record) { return record[kChannelAt]; }
    // Moves a record, in its raw bytes, to another place in a data file (a copy into a backup).
    static void SetPayloadOffsetOf(uchar* record, quint32 offset) { le::PutU32(record, kPayloadOffsetAt, offset); }

    bool HasMagic() const;
    bool IsVideo() const;
    // A video record of a known picture kind (FRAME_KIND_P or FRAME_KIND_I).
    bool IsPicture() const;
    bool IsKeyPicture() const;
    qint64 UtcMs() const { return qint64(seconds) * 1000 + milliseconds; }
    // Byte count of an external record's payload as its device type says.
    int ExternalRecordSize() const;

    bool operator==(const QV_FrameHeader&) const = default;
};
