/*
 * Simulates one continuous drive in fixed kStepMs steps from a generator seeded by the scenario. A
 * manoeuvre state machine picks an acceleration each step. From it, speed, heading, position and
 * distance are integrated, and every sensor channel is derived: two noisy accelerometers, event
 * and signal bits, door alarm, pulse speed and rpm. Scheduled events, spread evenly over the run,
 * force a harsh braking or a knock. At() reads the sample for a time in the run.
 */
#include "CDriveModel.h"

#include "CSeededRandom.h"
#include "roadlens/store/RecordingLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cardgen {
namespace {

constexpr double kG = 9.80665;
constexpr double kDt = CDriveModel::kStepMs / 1000.0;

enum class Manoeuvre { Idle, Cruise, Approach, Corner, Stop, Harsh, Knock };

// Below 2 km/h this returns the idle 780 rpm. Otherwise rpm climbs from 1150 to 2800 across the
// gear band, plus 120 rpm per m/s² of positive acceleration. At 40 km/h with no acceleration the
// band is 30–50, giving 1150 + 0.5·1650 = 1975. The last band starts at 95 with a span of 60.
int Rpm(double kmh, double accel)
{
    if (kmh < 2)
        return 780;
    static const double kUpper[] = {15, 30, 50, 70, 95, 1000};
    double low = 0;
    for (double high : kUpper) {
        if (kmh < high || high == 1000) {
            const double span = high == 1000 ? 60 : high - low;
            const double r = 1150 + std::min(1.0, (kmh - low) / span) * 1650 + std::max(0.0, accel) * 120;
            return int(std::lround(r));
        }
        low = high;
    }
    return 2000;
}

} // namespace

// Converts to degrees·100 plus minutes and keeps the sign, so 48.5 becomes 4830 and -48.5 becomes
// -4830.
double ToNmea(double degrees)
{
    const double a = std::abs(degrees);
    const double d = std::floor(a);
    const double nmea = d * 100 + (a - d) * 60;
    return degrees < 0 ? -nmea : nmea;
}

CDriveModel::CDriveModel(const Scenario& s)
{
    CSeededRandom rnd(s.seed * 0x2545F4914F6CDD1DULL + 17);
    // The +1 leaves a sample exactly at the run's end.
    const qint64 steps = qint64(s.durationSeconds) * 1000 / kStepMs + 1;
    m_samples.resize(size_t(steps));

    // The seconds are truncated before scaling. For example, 100 s with 3 events gives 25000,
    // 50000 and 75000 ms.
    for (int i = 0; i < s.eventCount; ++i)
        m_eventTimes.push_back(qint64(s.durationSeconds) * (i + 1) / (s.eventCount + 1) * 1000);

    double v = 0; // m/s
    double heading = rnd.Uniform(0, 360);
    double lat = s.startLatitude;
    double lon = s.startLongitude;
    double dist = 0;
    Manoeuvre m = Manoeuvre::Idle;
    double left = 3.0;     // seconds left in the manoeuvre
    double target = 0;     // target speed, m/s
    double turnLeft = 0;   // degrees still to turn
    double turnRate = 0;   // degrees a second of the bend being driven
    int turnSide = 1;      // 1 right, -1 left
    double standing = 0;   // seconds standing in a stop
    bool hardStart = false;
    double knock = 0;      // seconds since a knock on the car, < 0 when none
    double harshFloor = 0;
    size_t nextEvent = 0;
    double prevV = 0;
    double drivingFor = 0; // seconds since the car last stood still

    // 45% approach a bend, 25% stop, and the rest cruise on. Of those that cruise, 15% target
    // 105–125 km/h.
    auto pickAfterCruise = [&]() {
        const double r = rnd.Unit();
        if (r < 0.45) {
            m = Manoeuvre::Approach;
            turnSide = rnd.Unit() < 0.5 ? -1 : 1;
            const bool brisk = rnd.Unit() < 0.3;
            target = (brisk ? 38 : 24) / 3.6;
            turnRate = brisk ? 26 : 15;
            left = 7;
        } else if (r < 0.7) {
            m = Manoeuvre::Stop;
            target = 0;
            standing = 0;
            left = rnd.Uniform(4, 9); // seconds to stand once stopped
        } else {
            m = Manoeuvre::Cruise;
            left = rnd.Uniform(8, 20);
            target = (rnd.Unit() < 0.15 ? rnd.Uniform(105, 125) : rnd.Uniform(35, 75)) / 3.6;
        }
    };

    for (qint64 i = 0; i < steps; ++i) {
        const qint64 t = i * kStepMs;
        // Each scheduled time fires once. Above 5 m/s (18 km/h) it starts a harsh braking;
        // otherwise it starts a 2-second knock.
        if (nextEvent < m_eventTimes.size() && t >= m_eventTimes[nextEvent]) {
            if (v > 5) {
                m = Manoeuvre::Harsh;
                // The braking sheds 35 km/h. For example, from 72 km/h (20 m/s) it ends near 10.3
                // m/s, about 37 km/h.
                harshFloor = std::max(0.0, v - 35 / 3.6);
                m_eventKinds.push_back(REC_KIND_GSENSOR);
            } else {
                m = Manoeuvre::Knock;
                knock = 0;
                left = 2;
                m_eventKinds.push_back(REC_KIND_GSENSOR);
            }
            ++nextEvent;
        }

        // Longitudinal control.
        double a = 0;
        double rate = 0;
        switch (m) {
        case Manoeuvre::Idle:
            left -= kDt;
            if (left <= 0) {
                m = Manoeuvre::Cruise;
                left = rnd.Uniform(10, 20);
                target = rnd.Uniform(40, 60) / 3.6;
            }
            break;
        case Manoeuvre::Cruise:
            // After a hard start, the acceleration limit rises from 2.0 to 3.6 m/s² until the car
            // passes 30 km/h.
            a = std::clamp((target - v) * 0.6, -2.5, hardStart ? 3.6 : 2.0);
            if (hardStart && v > 30 / 3.6)
                hardStart = false;
            left -= kDt;
            if (left <= 0)
                pickAfterCruise();
            break;
        case Manoeuvre::Approach:
            a = std::clamp((target - v) * 0.8, -3.0, 1.5);
            left -= kDt;
            // The bend begins once the car is within 0.5 m/s of the target speed, or after 7
            // seconds in any case.
            if (v <= target + 0.5 || left <= 0) {
                m = Manoeuvre::Corner;
                turnLeft = 90;
            }
            break;
        case Manoeuvre::Corner:
            a = std::clamp((target - v) * 0.5, -1.0, 1.0);
            rate = turnSide * turnRate;
            // Each bend is 90°: about 6 s at 15°/s, or about 3.5 s at 26°/s.
            turnLeft -= turnRate * kDt;
            if (turnLeft <= 0) {
                m = Manoeuvre::Cruise;
                left = rnd.Uniform(8, 18);
                target = rnd.Uniform(40, 70) / 3.6;
            }
            break;
        case Manoeuvre::Stop:
            // Braking is 0.9 + 0.25·v, capped at 3 m/s². At 10 m/s it is already capped.
            a = v > 0.05 ? -std::min(3.0, 0.9 + v * 0.25) : 0;
            if (v <= 0.05) {
                standing += kDt;
                if (standing >= left) {
                    m = Manoeuvre::Cruise;
                    hardStart = rnd.Unit() < 0.35;
                    left = rnd.Uniform(10, 20);
                    target = rnd.Uniform(45, 70) / 3.6;
                }
            }
            break;
        case Manoeuvre::Harsh:
            // -6.5 m/s² is about -663 milli-G, past the -450 braking threshold below.
            a = -6.5;
            if (v <= harshFloor + 0.1) {
                m = Manoeuvre::Cruise;
                left = rnd.Uniform(6, 12);
                target = rnd.Uniform(30, 50) / 3.6;
            }
            break;
        case Manoeuvre::Knock:
            knock += kDt;
            left -= kDt;
            if (left <= 0) {
                m = Manoeuvre::Cruise;
                left = rnd.Uniform(8, 15);
                target = rnd.Uniform(35, 55) / 3.6;
            }
            break;
        }

        prevV = v;
        // realA is taken after clamping at zero, so the last braking step shows the real change in
        // speed.
        v = std::max(0.0, v + a * kDt);
        const double realA = (v - prevV) / kDt;
        // Adding 360 keeps the argument positive for left turns.
        heading = std::fmod(heading + rate * kDt + 360.0, 360.0);
        const double h = heading * std::numbers::pi / 180;
        lat += v * std::cos(h) * kDt / 111320.0;
        lon += v * std::sin(h) * kDt / (111320.0 * std::cos(lat * std::numbers::pi / 180));
        dist += v * kDt;

        DriveSample& d = m_samples[size_t(i)];
        d.latitude = lat;
        d.longitude = lon;
        // Altitude follows the distance covered, so it does not change while standing.
        d.altitude = 520 + 14 * std::sin(dist / 700) + 4 * std::sin(dist / 173);
        d.speedKmh = v * 3.6;
        d.heading = heading;
        d.turnRate = v > 0.5 ? rate : 0;
        d.distance = dist;

        // Lateral acceleration is v times the turn rate in radians a second.
        const double lateral = v * (d.turnRate * std::numbers::pi / 180);
        const double vibration = 4 + 0.22 * d.speedKmh;
        double ax = realA / kG * 1000 + rnd.Noise() * 4;
        double ay = lateral / kG * 1000 + rnd.Noise() * 4;
        double az = 1000 + rnd.Noise() * vibration;
        // For 0.4 s a decaying spike: upward during the first 0.05 s, then a rebound at -0.4 of
        // it.
        if (m == Manoeuvre::Knock && knock < 0.4) {
            const double fade = std::exp(-knock * 8);
            az += 900 * fade * (knock < 0.05 ? 1 : -0.4);
            ax += 420 * fade;
            ay -= 260 * fade;
        }
        d.accelX = int(std::lround(ax));
        d.accelY = int(std::lround(ay));
        d.accelZ = int(std::lround(az));
        // The second sensor reads the same motion slightly rotated, with noise of its own.
        d.accel2X = int(std::lround(ax * 0.97 + ay * 0.05 + rnd.Noise() * 3));
        d.accel2Y = int(std::lround(ay * 0.97 - ax * 0.05 + rnd.Noise() * 3));
        d.accel2Z = int(std::lround(az + rnd.Noise() * 3));

        quint16 ev = 0;
        quint16 ev2 = 0;
        if (ax > 300)
            ev |= EVENT_ACCEL;
        if (ax < -450)
            ev |= EVENT_BRAKE;
        if (std::abs(ay) > 300) {
            // Left turns, and every turn when deviceType is below 3, set EVENT_TURN; right turns
            // on other devices set EVENT_TURNRIGHT.
            if (s.deviceType < 3 || ay < 0)
                ev |= EVENT_TURN;
            else
                ev |= EVENT_TURNRIGHT;
        }
        if (m == Manoeuvre::Knock && knock < 0.4)
            ev |= EVENT_SHOCK;
        if (d.speedKmh > 100)
            ev |= EVENT_SPEEDOVER;
        if (d.speedKmh > 120)
            ev2 |= EVENT_SPEEDOVER2;
        drivingFor = v > 0.05 ? drivingFor + kDt : 0;
        if (s.variants.recordMarks) {
            // The panic mark covers the first 1000 ms after each scheduled event time.
            if (nextEvent > 0 && t - m_eventTimes[nextEvent - 1] < 1000)
                ev2 |= EVENT_PANIC;
            if (m == Manoeuvre::Stop && standing > 3)
                ev2 |= EVENT_PARKING;
            if (drivingFor > 30)
                ev2 |= EVENT_CONTDRV;
        }
        d.eventFlags = ev;
        d.eventFlags2 = ev2;

        quint8 sig = 0;
        // 0x01 marks a left bend and 0x02 a right one, throughout the approach and the corner.
        // 0x04 marks slowing by more than 0.6 m/s².
        if (m == Manoeuvre::Approach || m == Manoeuvre::Corner)
            sig |= turnSide < 0 ? 0x01 : 0x02;
        if (realA < -0.6)
            sig |= 0x04;
        d.signalBits = sig;
        // The door bits are set only after standing more than 2 s in a stop.
        const bool door = m == Manoeuvre::Stop && standing > 2;
        d.alarmBits = door ? 0x11 : 0;
        d.statusFlags = door ? 0x01 : 0;
        // The pulse speed reads 2% high, so 50 km/h gives 51.
        d.pulseSpeed = int(std::lround(d.speedKmh * 1.02));
        d.rpm = Rpm(d.speedKmh, realA);
    }
    // An event that falls on the very end of the run is still listed.
    while (m_eventKinds.size() < m_eventTimes.size())
        m_eventKinds.push_back(REC_KIND_GSENSOR);
}

const DriveSample& CDriveModel::At(qint64 runMs) const
{
    // The run time is truncated to a step and clamped to the first or last sample, so times
    // outside the run still return a sample.
    const qint64 i = std::clamp<qint64>(runMs / kStepMs, 0, qint64(m_samples.size()) - 1);
    return m_samples[size_t(i)];
}

} // namespace cardgen
