/*
 * Turns NMEA ddmm.mmmm coordinates into decimal degrees, split parts and degree-minute-second
 * text, and turns headings and event flags into the user's texts. Latitude and longitude share one
 * formatter that differs only in the hemisphere letters. Heading texts go through one sector
 * function and the eight keys in kSectors, whose order is the sector index.
 */
#include "PositionText.h"

#include "Language.h"

#include <cmath>
#include <cstdio>

namespace {

// Whole part toward zero, kept inside int for values no receiver gives.
int Trunc(double v)
{
    // The negated comparison also rejects NaN, which then becomes 0 like the other values outside
    // int.
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    return static_cast<int>(v);
}

QString FormatDms(double x, const char* positiveHemisphere, const char* negativeHemisphere)
{
    const double v = std::fabs(x);
    // Example: 3733.5 gives 37 degrees, 33 minutes and (3733.5 - 3733) x 60 = 30 seconds, so
    // 37˚33′30.00″. The sign only picks the hemisphere, and 0 counts as positive.
    const int degrees = Trunc(v * 0.01);
    const int minutes = Trunc(v - degrees * 100.0);
    const double s = (v - (degrees * 100.0 + minutes)) * 60.0;
    const int seconds = Trunc(s);
    const int hundredths = Trunc((s - seconds) * 100.0);
    char numbers[64];
    // Each replace below takes the first remaining '|', so the three placeholders become the
    // degree, minute and second marks in that order.
    std::snprintf(numbers, sizeof numbers, "%d|%02d|%02d.%02d|", degrees, minutes, seconds, hundredths);
    QString text = QString::fromLatin1(numbers);
    text.replace(text.indexOf(QLatin1Char('|')), 1, QChar(0x02DA));
    text.replace(text.indexOf(QLatin1Char('|')), 1, QChar(0x2032));
    text.replace(text.indexOf(QLatin1Char('|')), 1, QChar(0x2033));
    return text + QLatin1String(x >= 0 ? positiveHemisphere : negativeHemisphere);
}

} // namespace

void NmeaToDegrees(double& latitude, double& longitude)
{
    for (double* x : {&latitude, &longitude}) {
        const double v = std::fabs(*x);
        const double d = std::trunc(v * 0.01);
        // The constant is 1/60: 3733.5 becomes 37 + 33.5 / 60 = 37.5583, and the original sign is
        // put back.
        const double result = d + (v - d * 100.0) * 0.016666666666666666;
        *x = *x < 0 ? -result : result;
    }
}

NmeaParts SplitNmeaCoord(double& coord)
{
    NmeaParts parts;
    // Example: -12630.25 sets positive to 0, leaves coord at 12630.25, and gives 126, 30 and 15.0.
    if (coord < 0) {
        parts.positive = 0;
        coord = -coord;
    }
    parts.degrees = Trunc(coord * 0.01);
    parts.minutes = Trunc(coord - parts.degrees * 100.0);
    parts.seconds = static_cast<float>((coord - (parts.minutes + parts.degrees * 100.0)) * 60.0);
    return parts;
}

QString FormatLatitudeDMS(double nmeaLatitude)
{
    return FormatDms(nmeaLatitude, "N", "S");
}

QString FormatLongitudeDMS(double nmeaLongitude)
{
    return FormatDms(nmeaLongitude, "E", "W");
}

namespace {

constexpr LangKey kSectors[] = {
    LangKey{"GUI", "COURSE_N"},  LangKey{"GUI", "COURSE_NE"}, LangKey{"GUI", "COURSE_E"},
    LangKey{"GUI", "COURSE_SE"}, LangKey{"GUI", "COURSE_S"},  LangKey{"GUI", "COURSE_SW"},
    LangKey{"GUI", "COURSE_W"},  LangKey{"GUI", "COURSE_NW"},
};

// The sector of the heading, -1 for one outside 0 .. 360.
int CourseSector(float heading)
{
    if (!(heading >= 0.0f && heading < 360.0f))
        return -1;
    // Sector k covers [k x 45 - 22.5, k x 45 + 22.5); north wraps around 0.
    int k = 0;
    // No i covers 337.5 .. 360 or 0 .. 22.5, so those headings keep k = 0 (north): 350 is north,
    // and 22.5 is northeast.
    for (int i = 1; i < 8; ++i) {
        if (heading >= i * 45.0f - 22.5f && heading < i * 45.0f + 22.5f)
            k = i;
    }
    return k;
}

} // namespace

QString GetCourseText(float heading)
{
    const int k = CourseSector(heading);
    return k < 0 ? QStringLiteral("X") : GetLangString(kSectors[k]);
}

CourseTexts GetCourseTexts()
{
    CourseTexts texts;
    for (int k = 0; k < 8; ++k)
        texts[size_t(k)] = GetLangString(kSectors[k]);
    return texts;
}

QString GetCourseText2(float heading)
{
    // The number is the heading truncated toward zero, so 359.9 shows as 359 and an out-of-range
    // -5 shows as "-5˚ X".
    return QString::number(Trunc(heading)) + QChar(0x02DA) + QLatin1Char(' ') + GetCourseText(heading);
}

QString GetCourseText2(float heading, const CourseTexts& sectors)
{
    const int k = CourseSector(heading);
    return QString::number(Trunc(heading)) + QChar(0x02DA) + QLatin1Char(' ')
        + (k < 0 ? QStringLiteral("X") : sectors[size_t(k)]);
}

QString GetEventKindText(uint16_t flags, int recorderType)
{
    // The turn bit is tested before the table, so 0x4008 gives the turn text. Within the table the
    // first set bit in its order wins, so 0x60 gives BRAKE.
    if (flags & 0x08)
        return recorderType < 3 ? GetLangString(LangKey{"GUI", "TURN"}) : GetLangString(LangKey{"GUI", "TURNLEFT"});
    static constexpr struct {
        uint16_t bit;
        LangKey key;
    } kKinds[] = {
        {0x4000, LangKey{"GUI", "TURNRIGHT"}}, {0x10, LangKey{"GUI", "ACCEL"}},
        {0x20, LangKey{"GUI", "BRAKE"}},       {0x40, LangKey{"GUI", "SHOCK"}},
        {0x0400, LangKey{"GUI", "PANIC"}},     {0x0100, LangKey{"GUI", "SPEEDOVER"}},
    };
    for (const auto& kind : kKinds) {
        if (flags & kind.bit)
            return GetLangString(kind.key);
    }
    if (flags & 0x1000)
        return GetLangString(LangKey{"GUI", "SPEEDOVER"}) + QLatin1Char('2');
    if (flags & 0x2000)
        return GetLangString(LangKey{"GUI", "CONTDRV"});
    return QString();
}
