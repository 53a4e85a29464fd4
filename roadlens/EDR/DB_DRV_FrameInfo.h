#pragma once
// One second of a driving log (.drv): 127 bytes, little-endian, read and written field by field.
// Bytes the analysis does not interpret are neither kept nor written (they read back as zero).

#include <QtGlobal>

struct DB_DRV_FrameInfo {
    static constexpr int kSize = 127;
    static constexpr quint32 kSignature = 0xE5EF00AA;

    quint32 Signature = 0;   // 0
    quint8 Valid = 0;        // 4, nonzero for the zoom read-out to show the record
    qint32 Time = 0;         // 8, seconds since 1970; local once loaded (ZoneMinutes added)
    qint16 ZoneMinutes = 0;  // 12
    quint8 GpsValid = 0;     // 18, 1 = fix
    double Latitude = 0;     // 19, NMEA ddmm.mmmm, negative south
    double Longitude = 0;    // 27, NMEA dddmm.mmmm, negative west
    quint16 GpsSpeed = 0;    // 35, km/h
    qint16 Metres = 0;       // 37
    qint16 AccelX = 0;       // 57, milli-G; replaced on load by the acceleration from the speed
    qint16 AccelY = 0;       // 59
    qint16 AccelZ = 0;       // 61
    qint16 DeviceAccelX = 0; // 63, the recorded AccelX, kept on load
    quint8 CheckGroup = 0;   // 117
    quint16 PulseSpeed = 0;  // 119, km/h
    quint16 Rpm = 0;         // 125

    // `p` holds at least kSize bytes.
    static DB_DRV_FrameInfo Read(const uchar* p);
    void Write(uchar* p) const;

    bool operator==(const DB_DRV_FrameInfo&) const = default;
};
