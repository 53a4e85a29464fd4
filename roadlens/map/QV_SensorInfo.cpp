/*
 * Copies a frame index entry's header into a graph sample, joining seconds and milliseconds into
 * one millisecond time.
 */
#include "QV_SensorInfo.h"

#include "roadlens/store/QV_FrameIdx.h"

QV_SensorInfo QV_SensorInfo::FromEntry(const QV_FrameIdx& entry)
{
    const QV_FrameHeader& h = entry.header;
    QV_SensorInfo s;
    s.time = qint64(h.seconds) * 1000 + h.milliseconds;
    s.gpsState = h.gpsState;
    s.latitude = h.latitude;
    s.longitude = h.longitude;
    s.gpsSpeed = h.gpsSpeed;
    s.altitude = h.altitude;
    s.heading = h.heading;
    s.accelX = h.accelX;
    s.accelY = h.accelY;
    // The header's Z includes 1000 for gravity: 1000 gives 0, and 980 gives -20 after the unsigned
    // wraparound and the cast back.
    s.accelZ = static_cast<qint16>(static_cast<quint16>(h.accelZ) - 1000u);
    s.alarmBits = h.alarmBits;
    s.signalBits = h.signalBits;
    s.eventFlags = h.eventFlags;
    s.pulseSpeed = h.pulseSpeed;
    s.rpm = h.rpm;
    return s;
}
