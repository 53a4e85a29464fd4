#pragma once
// A plausible drive, simulated ten times a second from the scenario's seed: cruising, stops at
// lights, bends with the turn signal on, now and then too fast, and a harsh stop (or, when
// standing, a knock on the car) at each event time. Everything the recorder logs comes from it.

#include "Scenario.h"

#include <vector>

namespace cardgen {

struct DriveSample {
    double latitude = 0;   // decimal degrees
    double longitude = 0;
    double altitude = 0;   // metres
    double speedKmh = 0;
    double heading = 0;    // degrees clockwise from north, 0..360
    double turnRate = 0;   // degrees a second, positive to the right
    double distance = 0;   // metres since the start
    int accelX = 0;        // thousandths of g: forward, right, up (gravity included)
    int accelY = 0;
    int accelZ = 1000;
    int accel2X = 0;       // the second sensor, mounted slightly turned
    int accel2Y = 0;
    int accel2Z = 1000;
    quint16 eventFlags = 0;
    quint16 eventFlags2 = 0;
    quint8 signalBits = 0;   // bit 0 left, 1 right, 2 brake, 3 reverse
    quint16 alarmBits = 0;   // bit 0 alarm input 1, bit 4 alarm output 1
    quint16 statusFlags = 0; // bit 0 alarm output 1 active
    int pulseSpeed = 0;      // km/h
    int rpm = 0;
};

// Decimal degrees in the receiver's NMEA form (ddmm.mmmm), sign kept.
double ToNmea(double degrees);

class CDriveModel {
public:
    static constexpr int kStepMs = 100;

    explicit CDriveModel(const Scenario& scenario);

    // The sample in force at a time since the start of the run (clamped to the run).
    const DriveSample& At(qint64 runMs) const;
    // Times since the start of the run at which the events happen.
    const std::vector<qint64>& EventTimes() const { return m_eventTimes; }
    // Recording-kind bits of event i for the hour tables.
    quint8 EventKind(size_t i) const { return m_eventKinds[i]; }

private:
    std::vector<DriveSample> m_samples;
    std::vector<qint64> m_eventTimes;
    std::vector<quint8> m_eventKinds;
};

} // namespace cardgen
