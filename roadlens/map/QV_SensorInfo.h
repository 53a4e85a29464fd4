#pragma once
// One sample of the sensor graph, made from a frame index entry's header.

#include <QtGlobal>

struct QV_FrameIdx;

struct QV_SensorInfo {
    qint64 time = 0;        // record seconds x 1000 + milliseconds
    quint8 gpsState = 0;    // 1 = valid fix
    double latitude = 0;    // NMEA ddmm.mmmm
    double longitude = 0;   // NMEA dddmm.mmmm
    quint16 gpsSpeed = 0;   // km/h
    qint16 altitude = 0;    // metres
    quint16 heading = 0;    // degrees
    qint16 accelX = 0;      // thousandths of g
    qint16 accelY = 0;
    qint16 accelZ = 0;      // gravity removed
    quint16 alarmBits = 0;
    quint8 signalBits = 0;
    quint16 eventFlags = 0;
    quint16 pulseSpeed = 0; // km/h, replaced by the smoothed value
    quint16 rpm = 0;

    static QV_SensorInfo FromEntry(const QV_FrameIdx& entry);

    bool operator==(const QV_SensorInfo&) const = default;
};
