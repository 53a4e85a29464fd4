/*
 * Converts the 40-byte type-4 tachograph payload to and from its little-endian stored form.
 * Several 16-bit fields sit at odd offsets: heading at 25, tripKm at 27 and brake at 33. The
 * position is split into unsigned whole and fraction words. The gaps between fields are carried as
 * reserved bytes, so a record that is written back stays unchanged.
 */
#include "QV_TachoRecordB.h"

#include "ByteOrder.h"

bool QV_TachoRecordB::Read(QByteArrayView bytes, QV_TachoRecordB& r)
{
    if (bytes.size() < kSize)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    // A view that is too short fails and leaves `r` untouched.
    r.reserved0 = le::Bytes<5>(p, 0);
    r.year = le::U8(p, 5);
    r.month = le::U8(p, 6);
    r.day = le::U8(p, 7);
    r.hour = le::U8(p, 8);
    r.minute = le::U8(p, 9);
    r.second = le::U8(p, 10);
    r.reserved11 = le::U8(p, 11);
    r.speed = le::U16(p, 12);
    r.rpm = le::U16(p, 14);
    // LatitudeNmea joins the whole and fraction words: whole 3530 and fraction 5000 give
    // 3530.5000, with no sign.
    r.latitudeWhole = le::U16(p, 16);
    r.latitudeFraction = le::U16(p, 18);
    r.longitudeWhole = le::U16(p, 20);
    r.longitudeFraction = le::U16(p, 22);
    r.reserved24 = le::U8(p, 24);
    r.heading = le::U16(p, 25);
    r.tripKm = le::U16(p, 27);
    r.reserved29 = le::Bytes<4>(p, 29);
    r.brake = le::U16(p, 33);
    r.reserved35 = le::Bytes<5>(p, 35);
    return true;
}

void QV_TachoRecordB::Write(uchar* p) const
{
    le::PutBytes(p, 0, reserved0);
    le::PutU8(p, 5, year);
    le::PutU8(p, 6, month);
    le::PutU8(p, 7, day);
    le::PutU8(p, 8, hour);
    le::PutU8(p, 9, minute);
    le::PutU8(p, 10, second);
    le::PutU8(p, 11, reserved11);
    le::PutU16(p, 12, speed);
    le::PutU16(p, 14, rpm);
    le::PutU16(p, 16, latitudeWhole);
    le::PutU16(p, 18, latitudeFraction);
    le::PutU16(p, 20, longitudeWhole);
    le::PutU16(p, 22, longitudeFraction);
    le::PutU8(p, 24, reserved24);
    le::PutU16(p, 25, heading);
    le::PutU16(p, 27, tripKm);
    le::PutBytes(p, 29, reserved29);
    le::PutU16(p, 33, brake);
    le::PutBytes(p, 35, reserved35);
}

QByteArray QV_TachoRecordB::ToBytes() const
{
    QByteArray b(kSize, '\0');
    Write(reinterpret_cast<uchar*>(b.data()));
    return b;
}
