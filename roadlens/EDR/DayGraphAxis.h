#pragma once
// The time axis the day graph shares with the zoom graph: whole hours from the first record's
// hour across a grid's width, the hour lines and labels, the scales of the graph windows and the
// cursor arithmetic. Everything returns draw primitives or numbers.

#include "DayGraphSettings.h"
#include "AnalysisPlot.h"
#include "GraphPicture.h"
#include "common/core/WinTypes.h"

#include <optional>

namespace graphcolour {
constexpr quint32 kGrid = GraphRgb(200, 200, 200);
constexpr quint32 kMinor = GraphRgb(230, 230, 230);
constexpr quint32 kRed = GraphRgb(255, 0, 0);
constexpr quint32 kGreen = GraphRgb(0, 255, 0);
constexpr quint32 kBlue = GraphRgb(0, 0, 255);
constexpr quint32 kGrey = GraphRgb(125, 125, 125);
constexpr quint32 kBand = GraphRgb(180, 180, 180);
constexpr quint32 kBlack = GraphRgb(0, 0, 0);
constexpr quint32 kWhite = GraphRgb(255, 255, 255);
constexpr quint32 kScaleBack = GraphRgb(255, 255, 250);
} // namespace graphcolour

struct DayGraphAxis {
    int hours = 24;        // at least 1
    qint64 spanStart = 0;  // seconds since 1970 of the first shown hour
    int width = 0;         // grid client width
    float scale = 0;       // pixels per second, in single precision

    // `hours` below 1 counts as 1.
    static DayGraphAxis Make(int hours, const SYSTEMTIME& firstTime, int width);
    // Column of a second.
    int Column(qint64 t) const { return int(float(t - spanStart) * scale); }
    // Column of hour line i.
    int HourX(int i) const { return int(float(i) * (float(width) / float(hours))); }
};

// Seconds since 1970 of the hour that holds `t` (0 when `t` has no count).
qint64 HourStartSeconds(const SYSTEMTIME& t);

// Hour lines 0 .. hours-1 from y = 0 to `bottom`: every fifth in the grid pen, the others dotted.
void AddHourLines(GraphPicture& picture, const DayGraphAxis& axis, int bottom);

// Labels (startHour + i) mod 24 for i = 0 .. hours under a grid of `gridWidth` that starts at
// x = 25 of a window `clientHeight` high.
void AddHourLabels(GraphPicture& picture, int hours, int startHour, int gridWidth, int clientHeight);

// The label of minute `m`, wrapped into 0..59.
int MinuteLabel(int m);

// A graph window around its grid: background, the time labels below the grid (`shown` hours from
// `start`, or minutes with `minuteText` after the first) and the scale labels: speed on the left
// and RPM on the right, or G on the left.
GraphPicture BuildGraphScale(const AnalysisPlot& plot, int clientWidth, int clientHeight, int gridWidth,
                             int gridHeight, int shown, int start, const DayGraphSettings& settings,
                             const QString& minuteText = {});

// Cursor offset in seconds from the span start for a pixel of a grid `gridWidth` wide; none for
// a grid of no width. 32-bit arithmetic, truncating.
std::optional<qint32> CursorOffsetForPixel(int hours, int pixel, int gridWidth);
