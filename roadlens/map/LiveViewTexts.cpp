/*
 * Turns recorded samples into display strings: G-sensor values, the map strip's GPS fields and the
 * tachograph window's positioned lines. NMEA coordinates pass through SplitDms into degrees,
 * minutes, seconds and truncated hundredths, which the strip and tachograph formats share. Speeds
 * and altitude switch to miles and yards on request.
 */
#include "LiveViewTexts.h"

#include "common/core/Language.h"
#include "roadlens/app/DateTimeText.h"
#include "common/core/PositionText.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/QV_FrameHeader.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"

namespace {

// Example: 100 km/h gives 62.137…, shown as "62.14".
constexpr double kMilesPerKm = 0.621371192237334;
const QChar kDegree(0x02DA);
const QChar kMinute(0x2032);
const QChar kSecond(0x2033);

QString SpeedText(int kmh, bool useMile)
{
    // Miles keep two decimals, while km/h is an integer zero-padded to three digits: 60 gives
    // "060" in km/h and "37.28" in miles, since width 3 is already exceeded there.
    if (useMile)
        return QString::asprintf("%03.02f", kmh * kMilesPerKm);
    return QString::asprintf("%03d", kmh);
}

QString Unit(bool useMile)
{
    return useMile ? GetLangString("GUI", "MPH", "MPH") : GetLangString("GUI", "KMPH", "KMPH");
}

// The sector word of a heading, without the degrees GetCourseText2 puts before it.
QString CourseWord(int heading)
{
    const QString text = GetCourseText2(static_cast<float>(heading));
    // Text with no space is returned whole.
    const int space = text.indexOf(QLatin1Char(' '));
    return space < 0 ? text : text.mid(space + 1);
}

struct Dms {
    bool positive = true;
    int degrees = 0, minutes = 0, seconds = 0, hundredths = 0;
};

Dms SplitDms(double nmea)
{
    const NmeaParts parts = SplitNmeaCoord(nmea);
    Dms d;
    d.positive = parts.positive != 0;
    d.degrees = parts.degrees;
    d.minutes = parts.minutes;
    d.seconds = static_cast<int>(parts.seconds);
    // Hundredths truncated; the small bias keeps 30.00 from reading 29.99 after float rounding.
    d.hundredths = static_cast<int>((parts.seconds - d.seconds) * 100.0 + 1e-3);
    // The bias can carry a fraction of 0.99999 to 100, so it is clamped.
    if (d.hundredths > 99)
        d.hundredths = 99;
    return d;
}

QString TachoCoordinate(const QString& label, double nmea, const char* positive, const char* negative)
{
    const Dms d = SplitDms(nmea);
    // Unlike FormatStripCoordinate, the label leads and a plain double quote marks the seconds.
    return label + QLatin1Char(' ') + QString::number(d.degrees) + kDegree
        + QString::asprintf("%02d", d.minutes) + kMinute
        + QString::asprintf("%02d.%02d", d.seconds, d.hundredths) + QLatin1Char('"') + QLatin1Char(' ')
        + QLatin1String(d.positive ? positive : negative);
}

struct TachoFields {
    int year, month, day, hour, minute, second, speed, rpm, trip;
    double latitude, longitude;
    int heading, brake;
};

// Each line carries its y offset from the window's top. The ODO line at 100 appears only when
// `odometer` is non-null, and otherwise its slot stays empty.
QList<TachoLine> TachoLines(const QString& title, const TachoFields& f, const int* odometer)
{
    QList<TachoLine> lines;
    lines.append({0, title});
    // The year field is printed unpadded after a literal "20".
    lines.append({25, GetLangString("GUI", "DATE/TIME", "DATE/TIME")
                          + QString::asprintf(" 20%d.%02d.%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                                              f.minute, f.second)});
    lines.append({55, GetLangString("GUI", "SPEED", "SPEED") + QString::asprintf(" %02d km/h", f.speed)});
    lines.append({70, QString::asprintf("RPM %02d rpm", f.rpm)});
    lines.append({85, QString::asprintf("TRIP %02d Km", f.trip)});
    if (odometer)
        lines.append({100, QString::asprintf("ODO %03d Km", *odometer)});
    lines.append({115, TachoCoordinate(GetLangString("GUI", "LATITUDE", "LATITUDE"), f.latitude, "N", "S")});
    lines.append({130, TachoCoordinate(GetLangString("GUI", "LONGITUDE", "LONGITUDE"), f.longitude, "E", "W")});
    lines.append({145, GetLangString("GUI", "HEADING", "HEADING") + QString::asprintf(" %03d", f.heading) + kDegree
                           + QLatin1Char(' ')});
    lines.append({160, QStringLiteral("Brake ") + QLatin1String(f.brake != 0 ? "on" : "off")});
    return lines;
}

} // namespace

// Accelerations in thousandths of g are shown as g with three decimals: 1234 gives "1.234".
SensorValueTexts MakeSensorValueTexts(const QV_SensorInfo& s, bool useMile)
{
    SensorValueTexts t;
    t.x = QString::asprintf("%.03f", s.accelX * 0.001);
    t.y = QString::asprintf("%.03f", s.accelY * 0.001);
    t.z = QString::asprintf("%.03f", s.accelZ * 0.001);
    t.rpm = QString::asprintf("%d", s.rpm);
    t.gpsSpeed = SpeedText(s.gpsSpeed, useMile);
    t.pulseSpeed = SpeedText(s.pulseSpeed, useMile);
    return t;
}

QString FormatStripCoordinate(double nmea, const char* positive, const char* negative)
{
    const Dms d = SplitDms(nmea);
    return QString::number(d.degrees) + kDegree + QString::asprintf("%02d", d.minutes) + kMinute
        + QString::asprintf("%02d.%02d", d.seconds, d.hundredths) + kSecond + QLatin1Char(' ')
        + QLatin1String(d.positive ? positive : negative);
}

MapStripTexts MakeMapStripTexts(const QV_FrameHeader& r, bool useMile)
{
    MapStripTexts t;
    // Only gpsState 1 is a valid fix; 0 reads "GPS Off", and any other value reads "No GPS".
    const bool valid = r.gpsState == 1;
    t.unit = Unit(useMile);
    // Seconds are widened to 64 bits before the multiplication by 1000, so large second counts
    // cannot overflow int.
    t.dateTime = FormatDateTime(MsToSystemTime(qint64(r.seconds) * 1000 + r.milliseconds), true);
    if (valid) {
        t.gps = QStringLiteral("GPS");
        // The speed is space-padded by "%3d", unlike the zero padding of the sensor strip.
        t.speed = useMile ? QString::asprintf("%3.02f", r.gpsSpeed * kMilesPerKm) : QString::asprintf("%3d", r.gpsSpeed);
        t.heading = QString::number(r.heading) + kDegree + QLatin1Char(' ') + CourseWord(r.heading);
        // Example: 100 m gives "109.36 yard".
        t.altitude = useMile ? QString::asprintf("%3.02f yard", r.altitude * 1.0936132983377078)
                             : QString::asprintf("%3d m", r.altitude);
        t.latitude = FormatStripCoordinate(r.latitude, "N", "S");
        t.longitude = FormatStripCoordinate(r.longitude, "E", "W");
    } else {
        t.gps = r.gpsState == 0 ? QStringLiteral("GPS Off") : QStringLiteral("No GPS");
        t.speed = QStringLiteral("---");
        // Without a fix the degrees are dashed, but the sector word still comes from the recorded
        // heading.
        t.heading = QStringLiteral("--") + kDegree + QLatin1Char(' ') + CourseWord(r.heading);
        t.altitude = useMile ? QStringLiteral("--- yard") : QStringLiteral("--- m");
        // Both coordinates share one dashed placeholder, which has no hemisphere letter.
        const QString none = QStringLiteral("-") + kDegree + QStringLiteral("--") + kMinute + QStringLiteral("--.--")
            + kSecond + QLatin1Char(' ');
        t.latitude = none;
        t.longitude = none;
    }
    return t;
}

QList<TachoLine> TachoLinesA(const QV_TachoRecordA& r)
{
    // Both record kinds are copied into one TachoFields so that TachoLines lays them out alike.
    const TachoFields f{r.year, r.month, r.day, r.hour, r.minute, r.second, r.speed, r.rpm, r.tripKm,
                        r.LatitudeNmea(), r.LongitudeNmea(), r.heading, r.brake};
    // A local whose address TachoLines reads before it returns; only record A has an odometer.
    const int odometer = r.odometerKm;
    return TachoLines(GetLangString("GUI", "VODEDORTACHO", "VODEDORTACHO"), f, &odometer);
}

QList<TachoLine> TachoLinesB(const QV_TachoRecordB& r)
{
    const TachoFields f{r.year, r.month, r.day, r.hour, r.minute, r.second, r.speed, r.rpm, r.tripKm,
                        r.LatitudeNmea(), r.LongitudeNmea(), r.heading, r.brake};
    return TachoLines(GetLangString("GUI", "HalvornTACHO", "HalvornTACHO"), f, nullptr);
}
