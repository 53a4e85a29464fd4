#include "DayGraphAxis.h"

#include "common/core/TimeBase.h"

#include <algorithm>

DayGraphAxis DayGraphAxis::Make(int hours, const SYSTEMTIME& firstTime, int width)
{
    DayGraphAxis a;
    a.hours = std::max(hours, 1);
    a.spanStart = HourStartSeconds(firstTime);
    a.width = width;
    a.scale = float(width) / float(a.hours) / 3600.0f;
    return a;
}

qint64 HourStartSeconds(const SYSTEMTIME& t)
{
    SYSTEMTIME h = t;
    h.wMinute = h.wSecond = h.wMilliseconds = 0;
    return SystemTimeToTime(h).value_or(0);
}

void AddHourLines(GraphPicture& picture, const DayGraphAxis& axis, int bottom)
{
    for (int i = 0; i < axis.hours; ++i) {
        const int x = axis.HourX(i);
        const bool major = i % 5 == 0;
        picture.AddLine({x, 0}, {x, bottom}, major ? graphcolour::kGrid : graphcolour::kMinor, 1, !major);
    }
}

void AddHourLabels(GraphPicture& picture, int hours, int startHour, int gridWidth, int clientHeight)
{
    hours = std::max(hours, 1);
    for (int i = 0; i <= hours; ++i) {
        const int x = int(float(i) * float(gridWidth) / float(hours) + 18.0f);
        picture.AddText({x, clientHeight - 16}, QString::number((startHour + i) % 24), graphcolour::kBlack);
        picture.LimitLastText(0, gridWidth + 50, 1);
    }
}

namespace {

GraphPicture ScaleBase(int clientWidth, int clientHeight, int gridWidth, int hours, int startHour)
{
    GraphPicture p;
    p.AddRect(GraphItem::Fill, {0, 0}, {clientWidth, clientHeight}, graphcolour::kScaleBack);
    AddHourLabels(p, hours, startHour, gridWidth, clientHeight);
    return p;
}

} // namespace

GraphPicture BuildSpeedScale(int clientWidth, int clientHeight, int gridWidth, int gridHeight, int hours,
                             int startHour, const DayGraphSettings& settings)
{
    GraphPicture p = ScaleBase(clientWidth, clientHeight, gridWidth, hours, startHour);
    const float q = float(gridHeight - 30) * 0.25f;
    const int m = settings.useMile == 1 ? int(settings.SpeedTop() * 0.621371192237334) : settings.SpeedTop();
    const int r = settings.RpmTop();
    const int ys[] = {0, int(q - 5), int(2 * q - 5), int(3 * q - 5), gridHeight - 40};
    const QString left[] = {QString::number(m), QString::number(m / 4 * 3), QString::number(m / 2),
                            QString::number(m / 4), QStringLiteral("0 ")};
    const QString right[] = {QString::number(r), QString::number(r / 4 * 3), QString::number(r / 2),
                             QString::number(r / 4), QStringLiteral("0 ")};
    for (int i = 0; i < 5; ++i) {
        // Each scale keeps to its margin beside the grid.
        p.AddText({20, ys[i]}, left[i], graphcolour::kBlack, true);
        p.LimitLastText(0, 25);
        p.AddText({clientWidth, ys[i]}, right[i], graphcolour::kBlack, true);
        p.LimitLastText(clientWidth - 25, clientWidth);
    }
    return p;
}

GraphPicture BuildGSensorScale(int clientWidth, int clientHeight, int gridWidth, int gridHeight, int hours,
                               int startHour, const DayGraphSettings& settings)
{
    GraphPicture p = ScaleBase(clientWidth, clientHeight, gridWidth, hours, startHour);
    const float q = float(gridHeight - 10) * 0.25f;
    const int g = settings.GTop();
    const int ys[] = {0, int(q - 5), int(2 * q - 5), int(3 * q - 5), gridHeight - 20};
    const QString texts[] = {QStringLiteral("%1G").arg(g), QString::number(g * 0.5, 'f', 1), QStringLiteral("0 "),
                             QStringLiteral("-") + QString::number(g * 0.5, 'f', 1), QStringLiteral("-%1").arg(g)};
    for (int i = 0; i < 5; ++i) {
        p.AddText({20, ys[i]}, texts[i], graphcolour::kBlack, true);
        p.LimitLastText(0, 25);
    }
    return p;
}

std::optional<qint32> CursorOffsetForPixel(int hours, int pixel, int gridWidth)
{
    if (gridWidth <= 0)
        return std::nullopt;
    return qint32(qint32(qint64(hours) * pixel * 3600) / gridWidth);
}
