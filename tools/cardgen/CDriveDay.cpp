#include "CDriveDay.h"

#include "CardTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cardgen {
namespace {

constexpr int kIdleRpm = 800;
// 1 G is 35.28 km/h per second.
constexpr double kKmhPerSecondPerMilliG = 35.28 / 1000;

int CruiseRpm(int kmh) { return kmh == 0 ? kIdleRpm : 800 + 15 * kmh; }

// One trip, second by second from its start; placed into the day when it fits.
class Trip {
public:
    Trip(double lat, double lon, double heading) : m_lat(lat), m_lon(lon), m_heading(heading) {}

    void Off(int secs) { Repeat(secs, [&] { Emit(0, 0); }); }
    void Idle(int secs) { Repeat(secs, [&] { Emit(0, kIdleRpm); }); }
    void Hold(int kmh, int secs, int rpm = -1) { Repeat(secs, [&] { Emit(kmh, rpm < 0 ? CruiseRpm(kmh) : rpm); }); }
    void RampTo(int kmh, int step)
    {
        while (m_v != kmh)
            Emit(m_v < kmh ? std::min(kmh, m_v + step) : std::max(kmh, m_v - step), -1);
    }
    // Calm driving between 40 and 50 km/h: never more than 1 km/h a second.
    void Cruise(int secs, bool gps = true)
    {
        RampTo(45, 5);
        for (int k = 0; k < secs; ++k) {
            m_gps = gps;
            Emit(45 + int(std::lround(5 * std::sin(k / 40.0))), -1);
        }
        m_gps = true;
    }
    // One second that changes the speed by `delta` at once.
    void Jump(int delta) { Emit(m_v + delta, -1); }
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

CDriveDay::CDriveDay(const Scenario& s, const CDriveModel* model)
{
    SYSTEMTIME midnight = s.start;
    midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
    m_midnightMs = ToMs(midnight);
    m_seconds.resize(kDaySeconds);
    std::vector<bool> used(kDaySeconds, false);

    // The recording run's seconds within this day, then a calm stop.
    int window0 = kDaySeconds, window1 = kDaySeconds;
    double lat = s.startLatitude, lon = s.startLongitude, heading = 30;
    auto place = [&](const Trip& trip, int start) {
        for (size_t i = 0; i < trip.seconds.size(); ++i) {
            m_seconds[size_t(start) + i] = trip.seconds[i];
            used[size_t(start) + i] = true;
        }
    };
    if (model) {
        const qint64 runStart = (ToMs(s.start) - m_midnightMs) / 1000;
        Trip run(lat, lon, heading);
        for (int k = 0; k < s.durationSeconds && runStart + k < kDaySeconds; ++k)
            run.Model(model->At(qint64(k) * 1000), !s.variants.invalidGps);
        run.RampTo(0, 5);
        run.Idle(30);
        if (runStart + qint64(run.seconds.size()) <= kDaySeconds) {
            window0 = int(runStart);
            window1 = window0 + int(run.seconds.size());
            place(run, window0);
            m_counts.exact = false;
        }
    }

    // The trips of the day; one that would touch the recording run is left out.
    struct Planned {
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
             c.speedingRuns++, c.overEcoRuns++;
             c.topSpeed = std::max(c.topSpeed, 95);
             t.Cruise(300);
             t.Mark("speeding run with a one-second dip");
             t.RampTo(85, 10);
             t.Hold(85, 15);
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
    for (const Planned& p : trips) {
        Trip trip(lat, lon, heading);
        DriveDayCounts counts;
        p.script(trip, counts);
        const int end = p.start + int(trip.seconds.size());
        // A few minutes of standing apart from the recording run.
        if (end > kDaySeconds || (end + 300 > window0 && p.start < window1 + 300))
            continue;
        place(trip, p.start);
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
    }

    // Parked with the engine off wherever the last drive ended.
    double parkedLat = lat, parkedLon = lon;
    for (int t = 0; t < kDaySeconds; ++t) {
        DaySecond& d = m_seconds[size_t(t)];
        if (used[size_t(t)]) {
            if (d.gpsValid) {
                parkedLat = d.latitude;
                parkedLon = d.longitude;
            }
            continue;
        }
        d.latitude = parkedLat;
        d.longitude = parkedLon;
        d.altitude = 520;
    }
    for (int t = 20 * 3600; t < 20 * 3600 + kFileGapSeconds; ++t)
        m_seconds[size_t(t)].present = false;
    m_events.push_back({20 * 3600, QStringLiteral("gap between files (%1 s)").arg(kFileGapSeconds)});

    if (s.variants.drvImplausibleSpeeds) {
        for (int t : {3 * 3600, 4 * 3600, 22 * 3600}) {
            m_seconds[size_t(t)].pulseSpeed = m_seconds[size_t(t)].gpsSpeed = 1500;
            m_seconds[size_t(t)].rpm = 12000;
            m_events.push_back({t, QStringLiteral("implausible speed")});
            ++m_counts.implausibleSeconds;
        }
    }
    std::sort(m_events.begin(), m_events.end(),
              [](const InjectedEvent& a, const InjectedEvent& b) { return a.daySecond < b.daySecond; });
}

} // namespace cardgen
