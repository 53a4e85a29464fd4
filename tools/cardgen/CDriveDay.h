#pragma once
// A day of driving as the driving logs record it, one sample a second from local midnight:
// parked, trips with calm driving and the injected events (speeding, over-economy and over-RPM
// runs, harsh accelerations, brakings and starts, idling, GPS gaps), and the scenario's
// recording run taken second by second from the drive the recordings show.

#include "CDriveModel.h"
#include "Scenario.h"

#include <QString>
#include <vector>

namespace cardgen {

struct DaySecond {
    bool present = true;   // false: no record (the gap between two files)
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
    // Seconds of the file of the twentieth hour that are missing at its start.
    static constexpr int kFileGapSeconds = 120;

    // `model` is the drive of the recording run, or null for a day of logs only.
    CDriveDay(const Scenario& scenario, const CDriveModel* model);

    const std::vector<DaySecond>& Seconds() const { return m_seconds; }
    const std::vector<InjectedEvent>& Events() const { return m_events; }
    const DriveDayCounts& Counts() const { return m_counts; }
    // Local milliseconds since 1970 of the day's midnight.
    qint64 MidnightMs() const { return m_midnightMs; }

private:
    std::vector<DaySecond> m_seconds;
    std::vector<InjectedEvent> m_events;
    DriveDayCounts m_counts;
    qint64 m_midnightMs = 0;
};

} // namespace cardgen
