#pragma once
// Payload of an external (tachograph) record of device type 3: 32 bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <array>

struct QV_TachoRecordA {
    static constexpr int kSize = 32;

    std::array<quint8, 3> reserved0{}; // 0, carried
    quint8 year = 0;        // 3, year minus 2000
    quint8 month = 0;       // 4
    quint8 day = 0;         // 5
    quint8 hour = 0;        // 6
    quint8 minute = 0;      // 7
    quint8 second = 0;      // 8
    quint8 speed = 0;       // 9, km/h
    quint16 rpm = 0;        // 10
    quint16 tripKm = 0;     // 12
    qint32 odometerKm = 0;  // 14
    qint32 latitude = 0;    // 18, NMEA ddmm.mmmm x 10000, negative south
    qint32 longitude = 0;   // 22, NMEA dddmm.mmmm x 10000, negative west
    quint16 heading = 0;    // 26, degrees
    quint16 brake = 0;      // 28, 0 off
    std::array<quint8, 2> reserved30{}; // 30, carried

    static bool Read(QByteArrayView bytes, QV_TachoRecordA& out);
    void Write(uchar* out) const;
    QByteArray ToBytes() const;

    double LatitudeNmea() const { return latitude * 0.0001; }
    double LongitudeNmea() const { return longitude * 0.0001; }

    bool operator==(const QV_TachoRecordA&) const = default;
};
