#include "DayGraphPlot.h"

#include "CEDAData.h"
#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "roadlens/app/TextConvert.h"

#include <algorithm>
#include <cstdlib>

using namespace graphcolour;
using namespace graphplot;

namespace {

constexpr int kNoAccel = 30000;

void AddSquare(GraphPicture& p, int x, int y, quint32 rgb) { p.AddRect(GraphItem::Fill, {x, y}, {x + 10, y + 10}, rgb); }

// A curve's caption at `at` with a sample of its line 6 rows lower, at the top right of a plot
// `width` wide.
void AddCaption(GraphPicture& p, QPoint at, const QString& text, quint32 rgb, bool rightAligned, int width)
{
    p.AddText(at, text, rgb, rightAligned);
    p.AddLine({width - 35, at.y() + 6}, {width - 10, at.y() + 6}, rgb);
}

bool HasRecords(const DayGraphPlotInput& in) { return in.data && !in.data->IsEmpty() && in.width > 0; }

int CursorColumn(const DayGraphPlotInput& in, const DayGraphAxis& axis)
{
    return int(float(in.cursorOffset) * axis.scale);
}

// Folds by magnitude: the value with the strictly larger size wins.
void FoldSigned(int& running, int value)
{
    if (std::abs(value) > std::abs(running))
        running = value;
}

} // namespace

namespace graphplot {

int AddBackground(GraphPicture& p, int width, int height, int bands, Rows rows,
                  const std::function<void(int bottom)>& timeLines)
{
    const int bottom = height - 10 * bands;
    p.AddRect(GraphItem::Frame, {0, 0}, {width, bottom}, kGrid);
    for (int b = 0; b < bands; ++b)
        p.AddRect(GraphItem::Frame, {0, bottom + 10 * b}, {width, bottom + 10 * (b + 1)}, kGrid);
    if (width <= 0)
        return bottom;
    timeLines(bottom);
    for (int i = 0; i <= 20; ++i) {
        const int y = int(float(i) * float(bottom) * 0.05f);
        if (i % 5 != 0 || rows == Rows::Minor)
            p.AddLine({0, y}, {width, y}, kMinor, 1, true);
        else if (rows == Rows::EveryFifthZero && i == 10)
            p.AddLine({0, y}, {width, y}, kBlack, 2);
        else
            p.AddLine({0, y}, {width, y}, kGrid);
    }
    return bottom;
}

void AddSpeedLegend(GraphPicture& p, const DayGraphLegends& legends)
{
    AddSquare(p, 5, 5, kBlue);
    AddSquare(p, 15, 5, kGrey);
    p.AddText({27, 2}, legends.driveIdling, kBlack);
    AddSquare(p, 5, 17, kGreen);
    AddSquare(p, 15, 17, kRed);
    p.AddText({27, 14}, legends.ecoSpeed, kBlack);
    AddSquare(p, 5, 29, kBlue);
    AddSquare(p, 15, 29, kRed);
    p.AddText({27, 26}, legends.engine, kBlack);
}

void AddGSensorLegend(GraphPicture& p, int y, int textX, const DayGraphLegends& legends)
{
    AddSquare(p, 5, y, kGrey);
    AddSquare(p, 15, y, kRed);
    p.AddText({textX, y - 3}, legends.gsensor, kBlack);
}

void AddCursorLine(GraphPicture& p, int x, int top, int bottom)
{
    p.cursorItem = p.items.size();
    p.AddLine({x, top}, {x, bottom}, kBlue);
}

void SpeedFold::Add(const DB_DRV_FrameInfo& rec, bool gps)
{
    if (!gps)
        v = std::max<quint32>(v, rec.PulseSpeed);
    else if (rec.GpsValid != 0)
        v = std::max<quint32>(v, rec.GpsSpeed);
    r = std::max<quint32>(r, rec.Rpm);
}

void GFold::Add(const DB_DRV_FrameInfo& rec)
{
    FoldSigned(x, rec.DeviceAccelX);
    FoldSigned(y, rec.AccelY);
    FoldSigned(z, rec.AccelZ);
    if (rec.AccelX != kNoAccel)
        FoldSigned(a, rec.AccelX);
}

} // namespace graphplot

DayGraphLegends DayGraphLegends::FromLanguage()
{
    DayGraphLegends l;
    l.driveIdling = GetLangString("GUI", "DRIVE", "DRIVE") + QStringLiteral(" / ") + GetLangString("GUI", "IDLING", "IDLING");
    l.ecoSpeed = GetLangString("GUI", "OVERECOSPEED", "OVERECOSPEED") + QStringLiteral(" / ") +
                 GetLangString("GUI", "OVERSPEED", "OVERSPEED");
    l.engine = GetLangString("GUI", "ENGINEOPERATION", "ENGINEOPERATION") + QStringLiteral(" / ") +
               GetLangString("GUI", "OVERRPM", "OVERRPM");
    l.rpm = GetLangString("GUI", "RPM", "RPM");
    l.speed = GetLangString("GUI", "SPEED", "SPEED");
    l.gsensor = QStringLiteral("%1  / %2,%3,%4")
                    .arg(GetLangString("GUI", "NORMAL", "NORMAL"), GetLangString("GUI", "SDNSTART", "SDNSTART"),
                         GetLangString("GUI", "ACCEL", "ACCEL"), GetLangString("GUI", "BRAKE", "BRAKE"));
    return l;
}

std::optional<int> DayGraphCursorColumn(const DayGraphPlotInput& in)
{
    if (!HasRecords(in))
        return std::nullopt;
    return CursorColumn(in, DayGraphAxis::Make(in.hours, in.firstTime, in.width));
}

namespace {

// Speed and RPM curves with the driving, speed-limit and engine bands.
void PlotDaySpeed(GraphPicture& p, const DayGraphPlotInput& in, const DayGraphAxis& axis, int P)
{
    const int Hc = in.height;
    p.items.reserve(p.items.size() + size_t(in.width) * 5); // at most five marks a column
    const DayGraphSettings& s = in.settings;
    const bool gps = s.speedDisplay != 0;
    const qint64 speedTop = s.SpeedTop(), rpmTop = s.RpmTop();
    SpeedFold now, prev;
    int last = -1, x0 = 0, prevSpeedY = P, prevRpmY = P;
    for (const DB_DRV_FrameInfo& rec : in.data->Records()) {
        now.Add(rec, gps);
        const quint32 v = now.v, r = now.r;
        const int speedY = ValueRow(v, P, speedTop), rpmY = ValueRow(r, P, rpmTop);
        const int x = axis.Column(rec.Time);
        if (x == last)
            continue;
        if (x == x0 + 1) {
            const DB_DRV_CheckGroup& g = s.Group(rec.CheckGroup);
            if (!gps || rec.GpsValid != 0) {
                if (v > 0 || prev.v > 0)
                    p.AddLine({x0, prevSpeedY}, {x, speedY}, kRed);
                if (v > 0) {
                    p.AddLine({x0, P + 1}, {x0, P + 9}, kBlue);
                    if (qint64(v) > g.speed)
                        p.AddLine({x0, P + 11}, {x0, P + 19}, kRed);
                    else if (qint64(v) >= g.ecoSpeed)
                        p.AddLine({x0, P + 11}, {x0, P + 19}, kGreen);
                }
                if (v == 0 && r > 0)
                    p.AddLine({x0, P + 1}, {x0, P + 9}, kGrey);
            }
            if (r > 0 || prev.r > 0)
                p.AddLine({x0, prevRpmY}, {x, rpmY}, kGrey);
            if (r > 0)
                p.AddLine({x0, P + 21}, {x0, Hc - 1}, qint64(r) > g.rpm ? kRed : kBlue);
        }
        last = x0 = x;
        prevSpeedY = speedY, prevRpmY = rpmY;
        prev = now;
        now = {};
    }
}

// The X, Y and Z curves with the harsh-acceleration band, and the log slots along the top.
void PlotDayGSensor(GraphPicture& p, const DayGraphPlotInput& in, const DayGraphAxis& axis, int P)
{
    const int Hc = in.height;
    p.items.reserve(p.items.size() + size_t(in.width) * 6 + 2 * in.data->Summary().SlotCount);
    const DayGraphSettings& s = in.settings;
    const int mid = P / 2, g = s.GTop();
    GFold f;
    int last = -1, x0 = 0, prevX = mid, prevY = mid, prevZ = mid;
    for (const DB_DRV_FrameInfo& rec : in.data->Records()) {
        f.Add(rec);
        const int x = axis.Column(rec.Time);
        if (x == last)
            continue;
        const int yX = GRow(f.x, mid, P, g), yY = GRow(f.y, mid, P, g), yZ = GRow(f.z - 1000, mid, P, g);
        if (x == x0 + 1) {
            p.AddLine({x0, prevY}, {x, yY}, kGreen);
            p.AddLine({x0, prevZ}, {x, yZ}, kBlue);
            p.AddLine({x0, prevX}, {x, yX}, kRed);
            if (std::abs(f.a) > s.Group(rec.CheckGroup).gx && f.a != kNoAccel) {
                for (int bx : {x0 - 1, x0 - 2, x0})
                    p.AddLine({bx, P + 1}, {bx, Hc - 1}, kRed);
            } else {
                p.AddLine({x0, P + 1}, {x0, Hc - 1}, kBand);
            }
        }
        last = x0 = x;
        prevX = yX, prevY = yY, prevZ = yZ;
        f = {};
    }

    const DB_DRV_Summary& sum = in.data->Summary();
    static constexpr quint32 kSlotColours[] = {GraphRgb(180, 180, 180), GraphRgb(160, 160, 160),
                                               GraphRgb(140, 140, 140)};
    const quint32 slotCount = std::min<quint32>(sum.SlotCount, quint32(sum.SlotTable.size()));
    for (quint32 j = 0; j < slotCount; ++j) {
        const DB_DRV_Slot& slot = sum.SlotTable[j];
        const int x1 = axis.Column(SystemTimeToTime(slot.FirstTime).value_or(axis.spanStart));
        const int x2 = axis.Column(SystemTimeToTime(slot.LastTime).value_or(axis.spanStart));
        p.AddRect(GraphItem::Fill, {x1, 0}, {x2, 15}, kSlotColours[j % 3]);
        p.AddText({x1 + 5, 2}, FixedTextToString(slot.VehicleId.data()), kBlack);
    }
}

} // namespace

GraphPicture BuildDayGrid(AnalysisPlot::Values values, const DayGraphPlotInput& in, const DayGraphLegends& legends)
{
    const bool speed = values == AnalysisPlot::Speed;
    GraphPicture p;
    const int W = in.width, Hc = in.height;
    const DayGraphAxis axis = DayGraphAxis::Make(in.hours, in.firstTime, W);
    const int P = AddBackground(p, W, Hc, speed ? 3 : 1, speed ? Rows::EveryFifth : Rows::EveryFifthZero,
                                [&](int bottom) { AddHourLines(p, axis, bottom); });
    if (W <= 0)
        return p;
    if (speed) {
        AddCaption(p, {W - 40, 2}, legends.speed, kRed, true, W);
        AddCaption(p, {W - 40, 14}, legends.rpm, kGrey, true, W);
        AddSpeedLegend(p, legends);
    } else {
        AddCaption(p, {W - 50, 14}, QStringLiteral("X"), kRed, false, W);
        AddCaption(p, {W - 50, 26}, QStringLiteral("Y"), kGreen, false, W);
        AddCaption(p, {W - 50, 38}, QStringLiteral("Z"), kBlue, false, W);
        AddGSensorLegend(p, 20, 30, legends);
    }
    p.backgroundItems = p.items.size();
    if (!HasRecords(in))
        return p;
    AddCursorLine(p, CursorColumn(in, axis), 1, Hc - 1);
    if (speed)
        PlotDaySpeed(p, in, axis, P);
    else
        PlotDayGSensor(p, in, axis, P);
    return p;
}
