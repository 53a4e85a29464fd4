/*
 * Computes the time axis shared by the day and zoom graphs, and builds their hour lines, time
 * labels and scale labels as GraphPicture items. Make fixes the axis from the first record's hour
 * and the grid width; Column and HourX then map seconds and hour indices to pixels.
 * BuildGraphScale draws the window around the grid with hour or minute labels, and a speed and RPM
 * scale or a G scale. CursorOffsetForPixel maps a pixel back to seconds from the span start.
 */
#include "DayGraphAxis.h"

#include "common/core/TimeBase.h"

#include <algorithm>

DayGraphAxis DayGraphAxis::Make(int hours, const SYSTEMTIME& firstTime, int width)
{
    DayGraphAxis a;
    // At least one hour, so the scale below never divides by zero.
    a.hours = std::max(hours, 1);
    a.spanStart = HourStartSeconds(firstTime);
    a.width = width;
    // Pixels per second: a width of 810 over 24 hours gives 810 / 24 / 3600 = 0.009375.
    a.scale = float(width) / float(a.hours) / 3600.0f;
    return a;
}

qint64 HourStartSeconds(const SYSTEMTIME& t)
{
    SYSTEMTIME h = t;
    h.wMinute = h.wSecond = h.wMilliseconds = 0;
    // A time that cannot be converted gives 0.
    return SystemTimeToTime(h).value_or(0);
}

void AddHourLines(GraphPicture& picture, const DayGraphAxis& axis, int bottom)
{
    // Lines for hours 0 .. hours-1 only; none is drawn at the right edge.
    for (int i = 0; i < axis.hours; ++i) {
        const int x = axis.HourX(i);
        const bool major = i % 5 == 0;
        picture.AddLine({x, 0}, {x, bottom}, major ? graphcolour::kGrid : graphcolour::kMinor, 1, !major);
    }
}

namespace {

// Labels i = 0 .. count below a grid `gridWidth` wide that starts at x = 25, in one row that keeps
// within [0, right): the text of label(i), and `caption` after the first one.
template <typename Label>
void AddTimeLabels(GraphPicture& p, int count, int gridWidth, int clientHeight, int right, Label label,
                   const QString* caption = nullptr)
{
    for (int i = 0; i <= count; ++i) {
        // A grid of 810 over 24 labels puts label 1 at int(33.75 + 18) = 51.
        const int x = int(float(i) * float(gridWidth) / float(count) + 18.0f);
        p.AddText({x, clientHeight - 16}, QString::number(label(i)), graphcolour::kBlack);
        // Each label is kept within [0, right).
        p.LimitLastText(0, right, 1);
        if (i == 0 && caption) {
            // The caption follows the first label at x = 30.
            p.AddText({30, clientHeight - 16}, *caption, graphcolour::kBlack);
            p.LimitLastText(0, right, 1);
        }
    }
}

// Right-aligned at x = 20 (and at the right edge), keeping to the margin beside the grid.
void AddScaleText(GraphPicture& p, int y, const QString& left, const QString& right, int clientWidth)
{
    p.AddText({20, y}, left, graphcolour::kBlack, true);
    // The left scale keeps to the 25 units left of the grid, and the right scale to the last 25
    // units of the window.
    p.LimitLastText(0, 25);
    if (right.isNull())
        return;
    p.AddText({clientWidth, y}, right, graphcolour::kBlack, true);
    p.LimitLastText(clientWidth - 25, clientWidth);
}

} // namespace

// Wraps negative and large minutes alike: -5 gives 55 and 75 gives 15.
int MinuteLabel(int m) { return ((m % 60) + 60) % 60; }

void AddHourLabels(GraphPicture& picture, int hours, int startHour, int gridWidth, int clientHeight)
{
    // Hour labels may reach 50 units past the grid's width.
    AddTimeLabels(picture, std::max(hours, 1), gridWidth, clientHeight, gridWidth + 50,
                  [startHour](int i) { return (startHour + i) % 24; });
}

GraphPicture BuildGraphScale(const AnalysisPlot& plot, int clientWidth, int clientHeight, int gridWidth,
                             int gridHeight, int shown, int start, const DayGraphSettings& settings,
                             const QString& minuteText)
{
    const bool day = plot.span == AnalysisPlot::Day;
    GraphPicture p;
    p.AddRect(GraphItem::Fill, {0, 0}, {clientWidth, clientHeight}, graphcolour::kScaleBack);
    // A day span is labelled in hours; a zoom span in minutes, held within the window's width.
    if (day)
        AddHourLabels(p, shown, start, gridWidth, clientHeight);
    else // one row: the first minute, the caption, the other minutes
        AddTimeLabels(p, std::max(shown, 1), gridWidth, clientHeight, clientWidth,
                      [start](int i) { return MinuteLabel(start + i); }, &minuteText);

    if (plot.values == AnalysisPlot::GSensor) {
        // The G scale's quarters over the grid height less 10. A top of 2 gives 2G, 1.0, 0, -1.0
        // and -2; no speed or RPM scale follows.
        const float q = float(gridHeight - 10) * 0.25f;
        const int g = settings.GTop();
        AddScaleText(p, 0, QStringLiteral("%1G").arg(g), {}, clientWidth);
        AddScaleText(p, int(q - 5), QString::number(g * 0.5, 'f', 1), {}, clientWidth);
        AddScaleText(p, int(2 * q - 5), QStringLiteral("0 "), {}, clientWidth);
        AddScaleText(p, int(3 * q - 5), QStringLiteral("-") + QString::number(g * 0.5, 'f', 1), {}, clientWidth);
        AddScaleText(p, gridHeight - 20, QStringLiteral("-%1").arg(g), {}, clientWidth);
        return p;
    }
    // The zoom graph's speed scale sits 10 rows lower and has no "0 " row.
    const float q = float(gridHeight - (day ? 30 : 20)) * 0.25f;
    const int m = settings.useMile == 1 ? int(settings.SpeedTop() * 0.621371192237334) : settings.SpeedTop();
    const int r = settings.RpmTop();
    AddScaleText(p, 0, QString::number(m), QString::number(r), clientWidth);
    // Integer division: a top of 3000 RPM gives 2250, 1500 and 750.
    AddScaleText(p, int(q - 5), QString::number(m / 4 * 3), QString::number(r / 4 * 3), clientWidth);
    AddScaleText(p, int(2 * q - 5), QString::number(m / 2), QString::number(r / 2), clientWidth);
    AddScaleText(p, int(3 * q - 5), QString::number(m / 4), QString::number(r / 4), clientWidth);
    if (day)
        AddScaleText(p, gridHeight - 40, QStringLiteral("0 "), QStringLiteral("0 "), clientWidth);
    return p;
}

std::optional<qint32> CursorOffsetForPixel(int hours, int pixel, int gridWidth)
{
    if (gridWidth <= 0)
        return std::nullopt;
    // The product is taken in 64 bits, then narrowed to 32 bits before dividing. For 24 hours,
    // pixel 405 of 810: 24 * 405 * 3600 / 810 = 43200 s, twelve hours in.
    return qint32(qint32(qint64(hours) * pixel * 3600) / gridWidth);
}
