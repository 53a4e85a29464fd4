/*
 * Reads and writes the 117-byte record header field by field at fixed little-endian offsets that
 * together cover every byte, so an unmodified header writes back exactly as read. The predicates
 * below judge a decoded header: its magic, whether it is video, a picture or a key picture, and
 * the length of its external record.
 */
#include "QV_FrameHeader.h"

#include "ByteOrder.h"
#include "RecordingLayout.h"

bool QV_FrameHeader::Read(QByteArrayView bytes, QV_FrameHeader& h)
{
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    h.magic = le::U32(p, 0);
    h.deviceType = le::U8(p, kDeviceTypeAt);
    h.reserved5 = le::Bytes<3>(p, 5);
    h.type = le::U8(p, kTypeAt);
    h.payloadOffset = le::U32(p, kPayloadOffsetAt);
    h.payloadSize = le::U32(p, kPayloadSizeAt);
    // Time is split across three fields: UTC seconds at 17, the offset at 21 and milliseconds at
    // 25. UtcMs joins seconds and milliseconds and leaves the offset out.
    h.seconds = le::U32(p, 17);
    h.utcOffsetMinutes = le::I16(p, 21);
    h.reserved23 = le::Bytes<2>(p, 23);
    h.milliseconds = le::U16(p, 25);
    h.reserved27 = le::Bytes<9>(p, 27);
    h.channel = le::U8(p, kChannelAt);
    h.pictureKind = le::U8(p, 37);
    h.width = le::U16(p, 38);
    h.height = le::U16(p, 40);
    h.eventPhase = le::U16(p, 42);
    h.reserved44 = le::U8(p, 44);
    h.gpsState = le::U8(p, 45);
    // Latitude and longitude are raw 8-byte doubles in NMEA degree-minute form, not decimal
    // degrees.
    h.latitude = le::F64(p, 46);
    h.longitude = le::F64(p, 54);
    h.gpsSpeed = le::U16(p, 62);
    h.altitude = le::I16(p, 64);
    h.heading = le::U16(p, 66);
    h.positionRest = le::Bytes<16>(p, 68);
    h.accelX = le::I16(p, 84);
    h.accelY = le::I16(p, 86);
    h.accelZ = le::I16(p, 88);
    h.eventFlags = le::U16(p, 90);
    h.flags2 = le::U16(p, 92);
    h.signalBits = le::U8(p, 94);
    // From the single signal byte at 94 on, the fields sit on odd offsets, ending with the accel2
    // triple at 111..116, the header's last byte.
    h.pulseSpeed = le::U16(p, 95);
    h.alarmBits = le::U16(p, 97);
    h.statusFlags = le::U16(p, 99);
    h.externalType = le::U8(p, 101);
    h.reserved102 = le::U8(p, 102);
    h.flags3 = le::U16(p, 103);
    h.rpm = le::U16(p, 105);
    h.eventFlags2 = le::U16(p, 107);
    h.reserved109 = le::Bytes<2>(p, 109);
    h.accel2X = le::I16(p, 111);
    h.accel2Y = le::I16(p, 113);
    h.accel2Z = le::I16(p, 115);
    return true;
}

void QV_FrameHeader::Write(uchar* p) const
{
    le::PutU32(p, 0, magic);
    le::PutU8(p, 4, deviceType);
    le::PutBytes(p, 5, reserved5);
    le::PutU8(p, 8, type);
    // Write mixes the named offset constants with plain numbers; both name the same places that
    // Read uses.
    le::PutU32(p, kPayloadOffsetAt, payloadOffset);
    le::PutU32(p, kPayloadSizeAt, payloadSize);
    le::PutU32(p, 17, seconds);
    le::PutI16(p, 21, utcOffsetMinutes);
    le::PutBytes(p, 23, reserved23);
    le::PutU16(p, 25, milliseconds);
    le::PutBytes(p, 27, reserved27);
    le::PutU8(p, 36, channel);
    le::PutU8(p, 37, pictureKind);
    le::PutU16(p, 38, width);
    le::PutU16(p, 40, height);
    le::PutU16(p, 42, eventPhase);
    le::PutU8(p, 44, reserved44);
    le::PutU8(p, 45, gpsState);
    le::PutF64(p, 46, latitude);
    le::PutF64(p, 54, longitude);
    le::PutU16(p, 62, gpsSpeed);
    le::PutI16(p, 64, altitude);
    le::PutU16(p, 66, heading);
    le::PutBytes(p, 68, positionRest);
    le::PutI16(p, 84, accelX);
    le::PutI16(p, 86, accelY);
    le::PutI16(p, 88, accelZ);
    le::PutU16(p, 90, eventFlags);
    le::PutU16(p, 92, flags2);
    le::PutU8(p, 94, signalBits);
    le::PutU16(p, 95, pulseSpeed);
    le::PutU16(p, 97, alarmBits);
    le::PutU16(p, 99, statusFlags);
    le::PutU8(p, 101, externalType);
    le::PutU8(p, 102, reserved102);
    le::PutU16(p, 103, flags3);
    le::PutU16(p, 105, rpm);
    le::PutU16(p, 107, eventFlags2);
    le::PutBytes(p, 109, reserved109);
    le::PutI16(p, 111, accel2X);
    le::PutI16(p, 113, accel2Y);
    le::PutI16(p, 115, accel2Z);
}

QByteArray QV_FrameHeader::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}

bool QV_FrameHeader::HasMagic() const { return magic == FRAME_HEADER_MAGIC; }

// Only EXTERNAL_TYPE_B gives 40 bytes; every other value, 0 included, gives 32.
int QV_FrameHeader::ExternalRecordSize() const { return externalType == EXTERNAL_TYPE_B ? 40 : 32; }

bool QV_FrameHeader::IsVideo() const
{
    return type == FRAME_VIDEO;
}

bool QV_FrameHeader::IsPicture() const
{
    // A video record with any other picture kind counts as video but not as a picture.
    return type == FRAME_VIDEO && (pictureKind == FRAME_KIND_P || pictureKind == FRAME_KIND_I);
}

bool QV_FrameHeader::IsKeyPicture() const
{
    return type == FRAME_VIDEO && pictureKind == FRAME_KIND_I;
}
