#pragma once
// A day of driving as a recorder logs it: one sample a second while the car is switched on, in
// the day's drives (trips with calm driving and the injected events: speeding, over-economy and
// over-RPM runs, harsh accelerations, brakings and starts, idling, GPS gaps), the scenario's
// recording run among them, taken second by second from the drive the recordings show. Parked
// time holds no sample.

#include "CDriveModel.h"
#include "Scenario.h"

#include <QString>
#include <vector>

namespace cardgen {

struct DaySecond {
    bool gpsValid = true;
    double latitude = 0;   // decimal degrees
    double longitude = 0;
    int gpsSpeed = 0;      // km/h
    int pulseSpeed = 0;    // km/h
    int rpm = 0;
    int accelX = 0;        // milli-G
    int accelY = 0;
    int accelZ = 1000;
    int altitude = 0;      // metres
};

// From switching the car on to switching it off: what one driving log holds.
struct DayDrive {
    int start = 0;                  // local seconds since midnight of its first second
    std::vector<DaySecond> seconds; // one a second, without a gap
    bool recordingRun = false;      // the drive the recordings show

    int End() const { return start + int(seconds.size()); } // exclusive
};

// What the day holds, as the judgement with the default thresholds counts it (car-pulse speed).
struct DriveDayCounts {
    int speedingRuns = 0;
    int overEcoRuns = 0;
    int overRpmRuns = 0;
    int harshAccels = 0;
    int harshBrakes = 0;
    int harshStarts = 0;
    int idlingStretches = 0;
    int gpsGaps = 0;
    int implausibleSeconds = 0;
    int topSpeed = 0;       // km/h
    bool exact = true;      // false when the recording run's drive is part of the day
};

struct InjectedEvent {
    int daySecond = 0;      // local seconds since midnight where it begins
    QString kind;
};

class CDriveDay {
public:
    static constexpr int kDaySeconds = 86400;

    // `model` is the drive of the recording run, or null for a day of logs only.
    CDriveDay(const Scenario& scenario, const CDriveModel* model);

    // In the order of the day; they never touch each other.
    const std::vector<DayDrive>& Drives() const { return m_drives; }
    // Seconds the car was switched on: every logged second.
    int SecondsOn() const;
    const std::vector<InjectedEvent>& Events() const { return m_events; }
    const DriveDayCounts& Counts() const { return m_counts; }
    // Local milliseconds since 1970 of the day's midnight.
    qint64 MidnightMs() const { return m_midnightMs; }

private:
    std::vector<DayDrive> m_drives;
    std::vector<InjectedEvent> m_events;
    DriveDayCounts m_counts;
    qint64 m_midnightMs = 0;
};

} // namespace cardgen
