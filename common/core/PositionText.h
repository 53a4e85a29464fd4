#pragma once
// Positions as the GPS receiver gives them (NMEA ddmm.mmmm, south and west negative), headings
// and event kinds, turned into numbers and the user's texts.

#include <QString>
#include <array>
#include <cstdint>

// Both coordinates replaced by decimal degrees, sign kept.
void NmeaToDegrees(double& latitude, double& longitude);

struct NmeaParts {
    int positive = 1; // 0 for a negative coordinate
    int degrees = 0;
    int minutes = 0;
    float seconds = 0.0f;
};

// Splits an NMEA coordinate into degrees, minutes and seconds; `coord` becomes its absolute value.
NmeaParts SplitNmeaCoord(double& coord);

// Degree-minute-second texts such as 37˚33′30.00″N.
QString FormatLatitudeDMS(double nmeaLatitude);
QString FormatLongitudeDMS(double nmeaLongitude);

// The sector of eight in the user's language; "X" for a heading outside 0 .. 360.
QString GetCourseText(float heading);

// "<whole degrees>˚ <sector>" with the sector of eight in the user's language; "X" for a
// heading outside 0 .. 360.
QString GetCourseText2(float heading);

// The eight sectors' texts in the user's language, north first, clockwise.
using CourseTexts = std::array<QString, 8>;
CourseTexts GetCourseTexts();
// GetCourseText2 with the sectors' texts given.
QString GetCourseText2(float heading, const CourseTexts& sectors);

// The user's text for the first event kind set in an event flag word, in the recorder's order
// of precedence; empty when none is set. Recorders of type below 3 report turns without a side.
QString GetEventKindText(uint16_t flags, int recorderType);
