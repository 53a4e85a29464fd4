/*
 * Builds one day of once-a-second driving logs. Trip is a local builder: each call appends seconds
 * and carries speed, heading and position forward, so consecutive calls and consecutive trips join
 * up. The constructor either fills the day with 24 hourly drives, or places the recording run
 * sampled from CDriveModel alongside four scripted trips that inject and count events. A scripted
 * trip is dropped when it would pass midnight or come near the run. Drives and events are sorted
 * by start at the end.
 */
#include "CDriveDay.h"

#include "CardTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cardgen {
namespace {

constexpr int kIdleRpm = 800;
// Each drive of the around-the-clock day: the hour less a short stop.
constexpr int kHourDriveSeconds = 3590;
// Every trip opens with a minute of idling; this second of it carries the garbled sensor.
constexpr int kImplausibleAt = 20;
// 1 G is 35.28 km/h per second.
constexpr double kKmhPerSecondPerMilliG = 35.28 / 1000;

// At standstill this gives the idle 800 rpm; otherwise it adds 15 rpm per km/h, so 45 km/h gives
// 1475.
int CruiseRpm(int kmh) { return kmh == 0 ? kIdleRpm : 800 + 15 * kmh; }

// One trip, second by second from its start; placed into the day when it fits.
class Trip {
public:
    // The starting position and heading come from where the car was last parked, so trips continue
    // one another.
    Trip(double lat, double lon, double heading) : m_lat(lat), m_lon(lon), m_heading(heading) {}

    void Idle(int secs) { Repeat(secs, [&] { Emit(0, kIdleRpm); }); }
    // A negative rpm means the cruise rpm for the speed, so Hold(40, 25, 3000) gives 25 seconds at
    // 40 km/h with 3000 rpm instead of 1400.
    void Hold(int kmh, int secs, int rpm = -1) { Repeat(secs, [&] { Emit(kmh, rpm < 0 ? CruiseRpm(kmh) : rpm); }); }
    void RampTo(int kmh, int step)
    {
        // Each second moves at most `step` toward the target and never overshoots. From 45 to 95
        // with step 10 this gives 55, 65, 75, 85, 95, which is five seconds. When the speed is
        // already at the target, nothing is emitted.
        while (m_v != kmh)
            Emit(m_v < kmh ? std::min(kmh, m_v + step) : std::max(kmh, m_v - step), -1);
    }
    // Calm driving between 40 and 50 km/h: never more than 1 km/h a second.
    void Cruise(int secs, bool gps = true)
    {
        // A cruise therefore always lasts `secs` plus the ramp to 45; from standstill that ramp is
        // 9 seconds.
        RampTo(45, 5);
        for (int k = 0; k < secs; ++k) {
            // GPS is switched off only inside this loop and switched back on afterwards, so a GPS
            // gap covers exactly these `secs` seconds.
            m_gps = gps;
            // 5·sin(k/40) changes by at most 0.125 km/h a second, so the rounded speed stays
            // within 40 to 50 and steps by at most 1.
            Emit(45 + int(std::lround(5 * std::sin(k / 40.0))), -1);
        }
        m_gps = true;
    }
    // One second that changes the speed by `delta` at once.
    void Jump(int delta) { Emit(m_v + delta, -1); }
    // The event's offset is the index of the next second to be emitted, so it points at the first
    // second of what follows.
    void Mark(const char* kind) { events.push_back({int(seconds.size()), QLatin1String(kind)}); }
    // A second of the recording run, with the GPS fields the recordings carry.
    void Model(const DriveSample& d, bool gpsFix)
    {
        DaySecond s;
        s.gpsValid = gpsFix;
        s.latitude = gpsFix ? d.latitude : 0;
        s.longitude = gpsFix ? d.longitude : 0;
        s.gpsSpeed = gpsFix ? int(std::lround(d.speedKmh)) : 0;
        s.pulseSpeed = d.pulseSpeed;
        s.rpm = d.rpm;
        s.accelX = d.accelX;
        s.accelY = d.accelY;
        s.accelZ = d.accelZ;
        s.altitude = int(std::lround(d.altitude));
        seconds.push_back(s);
        m_lat = d.latitude;
        m_lon = d.longitude;
        m_heading = d.heading;
        m_v = d.pulseSpeed;
    }

    std::vector<DaySecond> seconds;
    std::vector<InjectedEvent> events; // daySecond relative to the trip's start
    int Speed() const { return m_v; }
    double Latitude() const { return m_lat; }
    double Longitude() const { return m_lon; }
    double Heading() const { return m_heading; }

private:
    template <typename F>
    void Repeat(int n, F f)
    {
        for (int i = 0; i < n; ++i)
            f();
    }
    // accelX comes from the change in speed since the previous second. For example, a Jump of 16
    // km/h gives 16 / 0.03528 ≈ 454 milli-G. The heading drifts by up to 0.4° a second. The
    // position then advances kmh/3.6 metres, at 111320 m per degree of latitude, with longitude
    // scaled by cos(latitude).
    void Emit(int kmh, int rpm)
    {
        DaySecond s;
        s.gpsValid = m_gps;
        s.pulseSpeed = kmh;
        s.gpsSpeed = m_gps ? kmh : 0;
        s.rpm = rpm < 0 ? CruiseRpm(kmh) : rpm;
        s.accelX = int(std::lround((kmh - m_v) / kKmhPerSecondPerMilliG));
        s.altitude = 520;
        m_heading = std::fmod(m_heading + 0.4 * std::sin(double(seconds.size()) / 90), 360.0);
        const double h = m_heading * std::numbers::pi / 180;
        const double metres = kmh / 3.6;
        m_lat += metres * std::cos(h) / 111320.0;
        m_lon += metres * std::sin(h) / (111320.0 * std::cos(m_lat * std::numbers::pi / 180));
        // During a GPS gap the position still advances, so the fix resumes where the car really
        // is.
        if (m_gps) {
            s.latitude = m_lat;
            s.longitude = m_lon;
        }
        seconds.push_back(s);
        m_v = kmh;
    }

    double m_lat, m_lon, m_heading;
    int m_v = 0;
    bool m_gps = true;
};

} // namespace

// Sums the lengths of all drives, since parked time holds no sample.
int CDriveDay::SecondsOn() const
{
    int n = 0;
    for (const DayDrive& d : m_drives)
        n += int(d.seconds.size());
    return n;
}

CDriveDay::CDriveDay(const Scenario& s, const CDriveModel* model)
{
    SYSTEMTIME midnight = s.start;
    // The day is the calendar day of the scenario's start, and all starts are seconds after this
    // midnight.
    midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
    m_midnightMs = ToMs(midnight);

    // Every drive starts on the hour and lasts 3590 seconds, leaving 10 parked seconds before the
    // next. Nothing is counted or marked, so the counts stay zero and exact.
    if (s.variants.drvAroundTheClock) {
        double lat = s.startLatitude, lon = s.startLongitude, heading = 30;
        for (int hour = 0; hour < 24; ++hour) {
            Trip t(lat, lon, heading);
            t.Idle(30);
            // The 9 is the ramp from 0 to 45 in steps of 5. The last 30 leave room for stopping
            // and the closing idle, which then fills the hour to 3590 seconds.
            t.Cruise(kHourDriveSeconds - 30 - 9 - 30);
            t.RampTo(0, 5);
            t.Idle(kHourDriveSeconds - int(t.seconds.size()));
            lat = t.Latitude();
            lon = t.Longitude();
            heading = t.Heading();
            // Each hour's drive starts where the previous one parked.
            m_drives.push_back({hour * 3600, std::move(t.seconds), false});
        }
        return;
    }

    // The recording run's drive, then a calm stop, when it ends within this day. The recorder
    // starts with the car, so the run's first second is the drive's first.
    DayDrive run;
    double runLat = 0, runLon = 0, runHeading = 0;
    if (model) {
        const qint64 runStart = (ToMs(s.start) - m_midnightMs) / 1000;
        Trip t(s.startLatitude, s.startLongitude, 30);
        // Model seconds are taken one per 1000 ms and stop at midnight.
        for (int k = 0; k < s.durationSeconds && runStart + k < kDaySeconds; ++k)
            t.Model(model->At(qint64(k) * 1000), !s.variants.invalidGps);
        t.RampTo(0, 5);
        t.Idle(30);
        // The stop and 30-second idle may still cross midnight. In that case the whole run is left
        // out and the counts stay exact.
        if (runStart + qint64(t.seconds.size()) <= kDaySeconds) {
            run.start = int(runStart);
            run.seconds = std::move(t.seconds);
            run.recordingRun = true;
            runLat = t.Latitude();
            runLon = t.Longitude();
            runHeading = t.Heading();
            // Events in the run's drive come from the model and are not tallied here.
            m_counts.exact = false;
        }
    }
    const bool hasRun = !run.seconds.empty();

    // The trips of the day, each from switching on to switching off; one that would touch the
    // recording run is left out. Each starts where the car was parked.
    struct Planned {
        // Lambdas without captures convert to this function pointer. A script appends the trip's
        // seconds and adds what it injected to the counts it is given.
        int start;
        void (*script)(Trip&, DriveDayCounts&);
    };
    const Planned trips[] = {
        {6 * 3600 + 30 * 60,
         [](Trip& t, DriveDayCounts& c) {
             t.Idle(60);
             t.Cruise(300);
             t.Mark("speeding run");
             t.RampTo(95, 10);
             t.Hold(95, 30);
             t.RampTo(45, 10);
             // A 95 km/h stretch counts as both a speeding run and an over-economy run.
             c.speedingRuns++, c.overEcoRuns++;
             c.topSpeed = std::max(c.topSpeed, 95);
             t.Cruise(300);
             t.Mark("speeding run with a one-second dip");
             t.RampTo(85, 10);
             t.Hold(85, 15);
             // A single second at 78 km/h inside the 85 km/h stretch still counts as only one
             // speeding run.
             t.Hold(78, 1);
             t.Hold(85, 15);
             t.RampTo(45, 10);
             c.speedingRuns++, c.overEcoRuns++;
             t.Cruise(300);
             t.Mark("over-economy run");
             t.RampTo(70, 5);
             t.Hold(70, 40);
             c.overEcoRuns++;
             t.Cruise(200);
             t.Mark("over-RPM run");
             t.RampTo(40, 5);
             t.Hold(40, 25, 3000);
             c.overRpmRuns++;
             t.Cruise(200);
             t.RampTo(30, 5);
             t.Hold(30, 5);
             t.Mark("harsh acceleration");
             // Goes from 30 to 46 km/h in one second, about 454 milli-G.
             t.Jump(16);
             t.Hold(46, 5);
             c.harshAccels++;
             t.Cruise(200);
             t.Mark("GPS gap");
             t.Cruise(45, false);
             c.gpsGaps++;
             t.Cruise(200);
             t.RampTo(50, 5);
             t.Hold(50, 5);
             t.Mark("harsh braking");
             t.Jump(-16);
             t.Hold(34, 5);
             c.harshBrakes++;
             t.Cruise(300);
             t.RampTo(0, 5);
             t.Idle(30);
         }},
        {11 * 3600,
         [](Trip& t, DriveDayCounts& c) {
             t.Idle(60);
             t.Mark("harsh start");
             t.Jump(16);
             // The harsh start jumps from standstill to 16 km/h in one second.
             t.Hold(16, 3);
             c.harshStarts++;
             t.Cruise(900);
             t.RampTo(0, 5);
             t.Mark("idling");
             t.Idle(700);
             c.idlingStretches++;
         }},
        {14 * 3600,
         [](Trip& t, DriveDayCounts& c) {
             t.Idle(60);
             t.Cruise(1200);
             t.RampTo(50, 5);
             t.Mark("harsh braking");
             t.Jump(-16);
             t.Hold(34, 5);
             c.harshBrakes++;
             t.Cruise(300);
             t.RampTo(30, 5);
             t.Mark("harsh acceleration");
             t.Jump(16);
             t.Hold(46, 5);
             c.harshAccels++;
             t.Cruise(300);
             t.Mark("over-RPM run");
             // Keeps the speed the cruise ended on, with a forced 2800 rpm.
             t.Hold(t.Speed(), 30, 2800);
             c.overRpmRuns++;
             t.Cruise(300);
             t.RampTo(0, 5);
             t.Mark("idling");
             t.Idle(650);
             c.idlingStretches++;
             t.Cruise(120);
             t.RampTo(0, 5);
             t.Idle(30);
         }},
        {17 * 3600 + 30 * 60,
         [](Trip& t, DriveDayCounts& c) {
             t.Idle(60);
             t.Cruise(600);
             t.Mark("GPS gap");
             t.Cruise(60, false);
             c.gpsGaps++;
             t.Cruise(300);
             t.Mark("speeding run");
             t.RampTo(90, 10);
             t.Hold(90, 20);
             t.RampTo(45, 10);
             c.speedingRuns++, c.overEcoRuns++;
             t.Cruise(600);
             t.RampTo(0, 5);
             t.Idle(30);
         }},
    };
    double lat = s.startLatitude, lon = s.startLongitude, heading = 30;
    bool runPassed = false;
    std::vector<int> placed; // indexes into m_drives of the planned trips that were kept
    for (const Planned& p : trips) {
        // Once the run lies before this trip's start, the trip leaves from where the run parked.
        // This happens even if the trip is then dropped.
        if (hasRun && !runPassed && run.End() <= p.start) {
            lat = runLat;
            lon = runLon;
            heading = runHeading;
            runPassed = true;
        }
        Trip trip(lat, lon, heading);
        DriveDayCounts counts;
        p.script(trip, counts);
        const int end = p.start + int(trip.seconds.size());
        // A few minutes of standing apart from the recording run.
        if (end > kDaySeconds || (hasRun && end + 300 > run.start && p.start < run.End() + 300))
            continue;
        // A dropped trip does not move the car, so the next trip starts where the last kept one
        // ended.
        lat = trip.Latitude();
        lon = trip.Longitude();
        heading = trip.Heading();
        for (const InjectedEvent& e : trip.events)
            m_events.push_back({p.start + e.daySecond, e.kind});
        m_counts.speedingRuns += counts.speedingRuns;
        m_counts.overEcoRuns += counts.overEcoRuns;
        m_counts.overRpmRuns += counts.overRpmRuns;
        m_counts.harshAccels += counts.harshAccels;
        m_counts.harshBrakes += counts.harshBrakes;
        m_counts.harshStarts += counts.harshStarts;
        m_counts.idlingStretches += counts.idlingStretches;
        m_counts.gpsGaps += counts.gpsGaps;
        m_counts.topSpeed = std::max(m_counts.topSpeed, counts.topSpeed);
        placed.push_back(int(m_drives.size()));
        m_drives.push_back({p.start, std::move(trip.seconds), false});
    }

    // Three seconds of a garbled sensor while standing with the engine on, in the opening idle of
    // the first trips.
    if (s.variants.drvImplausibleSpeeds) {
        // Only kept scripted trips are affected, at most three. Second 20 falls inside each
        // script's opening 60-second idle, so 1500 km/h and 12000 rpm appear while the car stands
        // still.
        for (size_t k = 0; k < placed.size() && k < 3; ++k) {
            DayDrive& d = m_drives[size_t(placed[k])];
            DaySecond& x = d.seconds[size_t(kImplausibleAt)];
            x.pulseSpeed = x.gpsSpeed = 1500;
            x.rpm = 12000;
            m_events.push_back({d.start + kImplausibleAt, QStringLiteral("implausible speed")});
            ++m_counts.implausibleSeconds;
        }
    }
    // The run is added last so that `placed` indexes stay valid, then sorted into place.
    if (hasRun)
        m_drives.push_back(std::move(run));
    std::sort(m_drives.begin(), m_drives.end(), [](const DayDrive& a, const DayDrive& b) { return a.start < b.start; });
    // A stable sort keeps events on the same second in the order they were added.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const InjectedEvent& a, const InjectedEvent& b) { return a.daySecond < b.daySecond; });
}

} // namespace cardgen
