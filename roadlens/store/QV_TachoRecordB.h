#pragma once
// Payload of an external (tachograph) record of device type 4: 40 bytes. It carries no
// odometer, and its position has no sign.

#include <QByteArray>
#include <QByteArrayView>
#include <array>

struct QV_TachoRecordB {
    static constexpr int kSize = 40;

    std::array<quint8, 5> reserved0{};  // 0, carried
    quint8 year = 0;             // 5, year minus 2000
    quint8 month = 0;            // 6
    quint8 day = 0;              // 7
    quint8 hour = 0;             // 8
    quint8 minute = 0;           // 9
    quint8 second = 0;           // 10
    quint8 reserved11 = 0;       // 11, carried
    quint16 speed = 0;           // 12, km/h
    quint16 rpm = 0;             // 14
    quint16 latitudeWhole = 0;   // 16, ddmm
    quint16 latitudeFraction = 0;  // 18, fraction of a minute x 10000
    quint16 longitudeWhole = 0;  // 20, dddmm
    quint16 longitudeFraction = 0; // 22
    quint8 reserved24 = 0;       // 24, carried
    quint16 heading = 0;         // 25, degrees
    quint16 tripKm = 0;          // 27
    std::array<quint8, 4> reserved29{}; // 29, carried
    quint16 brake = 0;           // 33, 0 off
    std::array<quint8, 5> reserved35{}; // 35, carried

    static bool Read(QByteArrayView bytes, QV_TachoRecordB& out);
    void Write(uchar* out) const;
    QByteArray ToBytes() const;

    double LatitudeNmea() const { return (latitudeWhole * 10000.0 + latitudeFraction) * 0.0001; }
    double LongitudeNmea() const { return (longitudeWhole * 10000.0 + longitudeFraction) * 0.0001; }

    bool operator==(const QV_TachoRecordB&) const = default;
};
