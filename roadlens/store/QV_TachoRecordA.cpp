/*
 * Converts the 32-byte type-3 tachograph payload to and from its little-endian stored form. The
 * date fields are one byte each and the counters are 16 bits. The odometer and position are signed
 * 32-bit values. Reserved bytes are carried, so a record that is written back matches what was
 * read.
 */
#include "QV_TachoRecordA.h"

#include "ByteOrder.h"

bool QV_TachoRecordA::Read(QByteArrayView bytes, QV_TachoRecordA& r)
{
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    // The date starts at byte 3; the first three bytes are kept only so they can be written back.
    r.reserved0 = le::Bytes<3>(p, 0);
    r.year = le::U8(p, 3);
    r.month = le::U8(p, 4);
    r.day = le::U8(p, 5);
    r.hour = le::U8(p, 6);
    r.minute = le::U8(p, 7);
    r.second = le::U8(p, 8);
    r.speed = le::U8(p, 9);
    r.rpm = le::U16(p, 10);
    r.tripKm = le::U16(p, 12);
    r.odometerKm = le::I32(p, 14);
    // This value is signed, so a southern latitude stays negative: 35°30.5000' S is stored as
    // -35305000.
    r.latitude = le::I32(p, 18);
    r.longitude = le::I32(p, 22);
    r.heading = le::U16(p, 26);
    r.brake = le::U16(p, 28);
    r.reserved30 = le::Bytes<2>(p, 30);
    return true;
}

void QV_TachoRecordA::Write(uchar* p) const
{
    le::PutBytes(p, 0, reserved0);
    le::PutU8(p, 3, year);
    le::PutU8(p, 4, month);
    le::PutU8(p, 5, day);
    le::PutU8(p, 6, hour);
    le::PutU8(p, 7, minute);
    le::PutU8(p, 8, second);
    le::PutU8(p, 9, speed);
    le::PutU16(p, 10, rpm);
    le::PutU16(p, 12, tripKm);
    le::PutI32(p, 14, odometerKm);
    le::PutI32(p, 18, latitude);
    le::PutI32(p, 22, longitude);
    le::PutU16(p, 26, heading);
    le::PutU16(p, 28, brake);
    le::PutBytes(p, 30, reserved30);
}

QByteArray QV_TachoRecordA::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}
