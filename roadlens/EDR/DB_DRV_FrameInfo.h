#pragma once
// One second of a driving log (.drv): 127 bytes, little-endian, read and written field by field.
// Bytes the analysis does not interpret are neither kept nor written (they read back as zero).

#include "roadlens/store/ByteOrder.h"

#include <QtGlobal>
#include <bit>
#include <cstddef>
#include <cstring>

struct DB_DRV_FrameInfo {
    static constexpr int kSize = 127;
    static constexpr quint32 kSignature = 0xE5EF00AA;

    // Members ordered for a small record in memory; the comments give the file offsets.
    double Latitude = 0;     // 19, NMEA ddmm.mmmm, negative south
    double Longitude = 0;    // 27, NMEA dddmm.mmmm, negative west
    quint32 Signature = 0;   // 0
    qint32 Time = 0;         // 8, seconds since 1970; local once loaded (ZoneMinutes added)
    qint16 ZoneMinutes = 0;  // 12
    quint16 GpsSpeed = 0;    // 35, km/h
    qint16 Metres = 0;       // 37
    qint16 AccelX = 0;       // 57, milli-G; replaced on load by the acceleration from the speed
    qint16 AccelY = 0;       // 59
    qint16 AccelZ = 0;       // 61
    qint16 DeviceAccelX = 0; // 63, the recorded AccelX, kept on load
    quint16 PulseSpeed = 0;  // 119, km/h
    quint16 Rpm = 0;         // 125
    quint8 Valid = 0;        // 4, nonzero for the zoom read-out to show the record
    quint8 GpsValid = 0;     // 18, 1 = fix
    quint8 CheckGroup = 0;   // 117

    // `p` holds at least kSize bytes.
    static DB_DRV_FrameInfo Read(const uchar* p);
    // The same into a record in place: a record built apart and then copied is written field by
    // field and read back whole, which stalls the processor on every record of a load.
    static void ReadInto(const uchar* p, DB_DRV_FrameInfo& r);
    void Write(uchar* p) const;

    bool operator==(const DB_DRV_FrameInfo&) const = default;
};

// Inline: the loader decodes up to 86,400 of these for a day.
Q_ALWAYS_INLINE void DB_DRV_FrameInfo::ReadInto(const uchar* p, DB_DRV_FrameInfo& r)
{
    if constexpr (std::endian::native == std::endian::little) {
        // Fields that lie side by side in both, in one move each.
        static_assert(offsetof(DB_DRV_FrameInfo, Longitude) == offsetof(DB_DRV_FrameInfo, Latitude) + 8);
        static_assert(offsetof(DB_DRV_FrameInfo, Metres) == offsetof(DB_DRV_FrameInfo, GpsSpeed) + 2);
        static_assert(offsetof(DB_DRV_FrameInfo, DeviceAccelX) == offsetof(DB_DRV_FrameInfo, AccelX) + 6);
        std::memcpy(&r.Latitude, p + 19, 16);
        std::memcpy(&r.GpsSpeed, p + 35, 4);
        std::memcpy(&r.AccelX, p + 57, 8);
    } else {
        r.Latitude = le::F64(p, 19);
        r.Longitude = le::F64(p, 27);
        r.GpsSpeed = le::U16(p, 35);
        r.Metres = le::I16(p, 37);
        r.AccelX = le::I16(p, 57);
        r.AccelY = le::I16(p, 59);
        r.AccelZ = le::I16(p, 61);
        r.DeviceAccelX = le::I16(p, 63);
    }
    r.Signature = le::U32(p, 0);
    r.Time = le::I32(p, 8);
    r.ZoneMinutes = le::I16(p, 12);
    r.PulseSpeed = le::U16(p, 119);
    r.Rpm = le::U16(p, 125);
    r.Valid = le::U8(p, 4);
    r.GpsValid = le::U8(p, 18);
    r.CheckGroup = le::U8(p, 117);
}

inline DB_DRV_FrameInfo DB_DRV_FrameInfo::Read(const uchar* p)
{
    DB_DRV_FrameInfo r;
    ReadInto(p, r);
    return r;
}
