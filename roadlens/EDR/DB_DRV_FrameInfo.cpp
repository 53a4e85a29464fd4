/*
 * Writes a frame back to its little-endian bytes at the offsets ReadInto takes them from. `p` must
 * hold kSize bytes, and bytes between the fields are left as the buffer held them.
 */
#include "DB_DRV_FrameInfo.h"

#include "roadlens/store/ByteOrder.h"

void DB_DRV_FrameInfo::Write(uchar* p) const
{
    le::PutU32(p, 0, Signature);
    le::PutU8(p, 4, Valid);
    le::PutI32(p, 8, Time);
    le::PutI16(p, 12, ZoneMinutes);
    le::PutU8(p, 18, GpsValid);
    le::PutF64(p, 19, Latitude);
    le::PutF64(p, 27, Longitude);
    le::PutU16(p, 35, GpsSpeed);
    le::PutI16(p, 37, Metres);
    le::PutI16(p, 57, AccelX);
    le::PutI16(p, 59, AccelY);
    le::PutI16(p, 61, AccelZ);
    le::PutI16(p, 63, DeviceAccelX);
    le::PutU8(p, 117, CheckGroup);
    le::PutU16(p, 119, PulseSpeed);
    le::PutU16(p, 125, Rpm);
}
