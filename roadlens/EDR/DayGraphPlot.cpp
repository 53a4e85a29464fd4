/*
 * Turns the loaded day's records into draw lists for the speed and RPM grid and for the G-sensor
 * grid. Each builder first adds the frames, hour lines, grid rows and legends, and stores their
 * count in backgroundItems. Only when records exist does it add the cursor line and make one pass
 * over the records. In that pass, values fold into running values until a record lands in a new
 * column; the fold is plotted only when that column is next to the previous one, and then it is
 * reset. DayGraphCursorColumn builds the same axis as the grids, so its column matches the drawn
 * cursor line.
 */
#include "DayGraphPlot.h"

#include "CEDAData.h"
#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "roadlens/app/TextConvert.h"

#include <algorithm>
#include <cstdlib>

using namespace graphcolour;

namespace {

// A record whose AccelX equals this is left out of the band's fold.
constexpr int kNoAccel = 30000;

// Draws 21 rows from 0 down to bottom. With bottom 200, i = 1 gives y = 10 (dotted), i = 5 gives
// 50 (grid pen), and i = 10 gives 100, which is the 2-px black line when zeroLine is set.
void AddHorizontalLines(GraphPicture& p, int width, int bottom, bool zeroLine)
{
    for (int i = 0; i <= 20; ++i) {
        const int y = int(float(i) * float(bottom) * 0.05f);
        if (i % 5 != 0)
            p.AddLine({0, y}, {width, y}, kMinor, 1, true);
        else if (zeroLine && i == 10)
            p.AddLine({0, y}, {width, y}, kBlack, 2);
        else
            p.AddLine({0, y}, {width, y}, kGrid);
    }
}

void AddSquare(GraphPicture& p, int x, int y, quint32 rgb) { p.AddRect(GraphItem::Fill, {x, y}, {x + 10, y + 10}, rgb); }

bool HasRecords(const DayGraphPlotInput& in) { return in.data && !in.data->IsEmpty() && in.width > 0; }

// Truncates the cursor offset times the axis scale: an offset of 3600 at scale 0.05 gives column
// 180.
int CursorColumn(const DayGraphPlotInput& in, const DayGraphAxis& axis)
{
    return int(float(in.cursorOffset) * axis.scale);
}

void AddCursorLine(GraphPicture& p, const DayGraphPlotInput& in, const DayGraphAxis& axis)
{
    const int x = CursorColumn(in, axis);
    // The index is taken before the line is added, so cursorItem points at this line.
    p.cursorItem = p.items.size();
    p.AddLine({x, 1}, {x, in.height - 1}, kBlue);
}

// Folds by magnitude: the value with the strictly larger size wins.
void FoldSigned(int& running, int value)
{
    // A tie keeps the running value: running −300 with value 300 leaves −300.
    if (std::abs(value) > std::abs(running))
        running = value;
}

} // namespace

DayGraphLegends DayGraphLegends::FromLanguage()
{
    DayGraphLegends l;
    // Each legend joins strings from section GUI with " / ". The G-sensor legend puts the normal
    // text before the three event names.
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
    // Without records no cursor line is drawn, so there is no column.
    if (!HasRecords(in))
        return std::nullopt;
    return CursorColumn(in, DayGraphAxis::Make(in.hours, in.firstTime, in.width));
}

GraphPicture BuildSpeedGrid(const DayGraphPlotInput& in, const DayGraphLegends& legends)
{
    GraphPicture p;
    // P is the plot's bottom; the three 10-row bands below it take the last 30 rows.
    const int W = in.width, Hc = in.height, P = Hc - 30;
    p.AddRect(GraphItem::Frame, {0, 0}, {W, P}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P}, {W, P + 10}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P + 10}, {W, P + 20}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P + 20}, {W, Hc}, kGrid);
    // A grid with no width keeps only its frames.
    if (W <= 0)
        return p;
    const DayGraphAxis axis = DayGraphAxis::Make(in.hours, in.firstTime, W);
    AddHourLines(p, axis, P);
    AddHorizontalLines(p, W, P, false);

    p.AddText({W - 40, 2}, legends.speed, kRed, true);
    p.AddLine({W - 35, 8}, {W - 10, 8}, kRed);
    p.AddText({W - 40, 14}, legends.rpm, kGrey, true);
    p.AddLine({W - 35, 20}, {W - 10, 20}, kGrey);
    AddSquare(p, 5, 5, kBlue);
    AddSquare(p, 15, 5, kGrey);
    p.AddText({27, 2}, legends.driveIdling, kBlack);
    AddSquare(p, 5, 17, kGreen);
    AddSquare(p, 15, 17, kRed);
    p.AddText({27, 14}, legends.ecoSpeed, kBlack);
    AddSquare(p, 5, 29, kBlue);
    AddSquare(p, 15, 29, kRed);
    p.AddText({27, 26}, legends.engine, kBlack);
    // Every item before this index is drawn whether or not there are records.
    p.backgroundItems = p.items.size();
    if (!HasRecords(in))
        return p;

    // Each column can get the speed line, the drive band, the speed band, the RPM line and the RPM
    // band; the extra one is the cursor.
    p.items.reserve(p.items.size() + size_t(W) * 5 + 1); // at most five marks a column
    AddCursorLine(p, in, axis);
    const DayGraphSettings& s = in.settings;
    // With GPS speed chosen, records without a fix add nothing to v.
    const bool gps = s.speedDisplay != 0;
    const qint64 speedTop = s.SpeedTop(), rpmTop = s.RpmTop();
    quint32 v = 0, r = 0, prevV = 0, prevR = 0;
    int last = -1, x0 = 0, prevSpeedY = P, prevRpmY = P;
    for (const DB_DRV_FrameInfo& rec : in.data->Records()) {
        if (!gps)
            v = std::max<quint32>(v, rec.PulseSpeed);
        else if (rec.GpsValid != 0)
            v = std::max<quint32>(v, rec.GpsSpeed);
        r = std::max<quint32>(r, rec.Rpm);
        // Signed: a value above the scale top lies above the plot instead of wrapping.
        const int speedY = int(P - qint64(v) * P / speedTop);
        // With P = 170 and an RPM top of 4000, 2000 RPM gives row 85 and 5000 gives −42.
        const int rpmY = int(P - qint64(r) * P / rpmTop);
        const int x = axis.Column(rec.Time);
        // Records in an already drawn column keep folding into v and r. The first record in a new
        // column closes the fold with its own value included.
        if (x == last)
            continue;
        // A column that is not next to the previous one draws nothing and leaves a gap. Because x0
        // starts at 0, the first column joins only if it is 1.
        if (x == x0 + 1) {
            // The limits come from the check group of the record that closes the column.
            const DB_DRV_CheckGroup& g = s.Group(rec.CheckGroup);
            // In GPS mode, a closing record without a fix leaves out the speed line and both speed
            // bands for this column.
            if (!gps || rec.GpsValid != 0) {
                // A line is drawn only when either end is above zero, so a stretch at zero leaves
                // no line along the bottom.
                if (v > 0 || prevV > 0)
                    p.AddLine({x0, prevSpeedY}, {x, speedY}, kRed);
                if (v > 0) {
                    p.AddLine({x0, P + 1}, {x0, P + 9}, kBlue);
                    // Above the group's speed the band is red; from ecoSpeed up to that speed it
                    // is green; below ecoSpeed the band stays empty.
                    if (qint64(v) > g.speed)
                        p.AddLine({x0, P + 11}, {x0, P + 19}, kRed);
                    else if (qint64(v) >= g.ecoSpeed)
                        p.AddLine({x0, P + 11}, {x0, P + 19}, kGreen);
                }
                // Stopped with the engine running marks the drive band grey.
                if (v == 0 && r > 0)
                    p.AddLine({x0, P + 1}, {x0, P + 9}, kGrey);
            }
            if (r > 0 || prevR > 0)
                p.AddLine({x0, prevRpmY}, {x, rpmY}, kGrey);
            // RPM above the group's limit marks the bottom band red, otherwise blue.
            if (r > 0)
                p.AddLine({x0, P + 21}, {x0, Hc - 1}, qint64(r) > g.rpm ? kRed : kBlue);
        }
        // Bands mark x0, the column being left, not x.
        last = x0 = x;
        prevSpeedY = speedY, prevRpmY = rpmY;
        prevV = v, prevR = r;
        // Reset so that the next column folds from zero.
        v = r = 0;
    }
    return p;
}

GraphPicture BuildGSensorGrid(const DayGraphPlotInput& in, const DayGraphLegends& legends)
{
    GraphPicture p;
    // A single 10-row band lies under the plot.
    const int W = in.width, Hc = in.height, P = Hc - 10;
    p.AddRect(GraphItem::Frame, {0, 0}, {W, P}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P}, {W, Hc}, kGrid);
    if (W <= 0)
        return p;
    const DayGraphAxis axis = DayGraphAxis::Make(in.hours, in.firstTime, W);
    AddHourLines(p, axis, P);
    AddHorizontalLines(p, W, P, true);

    p.AddText({W - 50, 14}, QStringLiteral("X"), kRed);
    p.AddLine({W - 35, 20}, {W - 10, 20}, kRed);
    p.AddText({W - 50, 26}, QStringLiteral("Y"), kGreen);
    p.AddLine({W - 35, 32}, {W - 10, 32}, kGreen);
    p.AddText({W - 50, 38}, QStringLiteral("Z"), kBlue);
    p.AddLine({W - 35, 44}, {W - 10, 44}, kBlue);
    AddSquare(p, 5, 20, kGrey);
    AddSquare(p, 15, 20, kRed);
    p.AddText({30, 17}, legends.gsensor, kBlack);
    p.backgroundItems = p.items.size();
    if (!HasRecords(in))
        return p;

    // Each column can get three curves and up to three band lines; each slot adds a fill and a
    // text; one more is the cursor.
    p.items.reserve(p.items.size() + size_t(W) * 6 + 2 * in.data->Summary().SlotCount + 1);
    AddCursorLine(p, in, axis);
    const DayGraphSettings& s = in.settings;
    // mid is the plot's middle, where 0 mG lies for X and Y.
    const int mid = P / 2, g = s.GTop();
    int ax = 0, ay = 0, az = 0, a = 0;
    int last = -1, x0 = 0, prevX = mid, prevY = mid, prevZ = mid;
    for (const DB_DRV_FrameInfo& rec : in.data->Records()) {
        // The X curve folds DeviceAccelX, while the band folds AccelX.
        FoldSigned(ax, rec.DeviceAccelX);
        FoldSigned(ay, rec.AccelY);
        FoldSigned(az, rec.AccelZ);
        if (rec.AccelX != kNoAccel)
            FoldSigned(a, rec.AccelX);
        const int x = axis.Column(rec.Time);
        if (x == last)
            continue;
        // With P = 200, mid = 100 and a G top of 2, 500 mG gives (500 × 200) / 2 / 1000 = 50, then
        // / 2 = 25, so the row is 75.
        const int yX = mid - ((ax * P) / 2 / 1000) / g;
        const int yY = mid - ((ay * P) / 2 / 1000) / g;
        // Z is shifted by 1000 mG, so 1 G lies on the middle line.
        const int yZ = mid - (((az - 1000) * P) / 2 / 1000) / g;
        if (x == x0 + 1) {
            p.AddLine({x0, prevY}, {x, yY}, kGreen);
            p.AddLine({x0, prevZ}, {x, yZ}, kBlue);
            p.AddLine({x0, prevX}, {x, yX}, kRed);
            // Beyond the group's gx, the band is marked red across three columns ending at x0;
            // otherwise it gets a single band line.
            if (std::abs(a) > s.Group(rec.CheckGroup).gx && a != kNoAccel) {
                for (int bx : {x0 - 1, x0 - 2, x0})
                    p.AddLine({bx, P + 1}, {bx, Hc - 1}, kRed);
            } else {
                p.AddLine({x0, P + 1}, {x0, Hc - 1}, kBand);
            }
        }
        last = x0 = x;
        prevX = yX, prevY = yY, prevZ = yZ;
        ax = ay = az = a = 0;
    }

    const DB_DRV_Summary& sum = in.data->Summary();
    static constexpr quint32 kSlotColours[] = {GraphRgb(180, 180, 180), GraphRgb(160, 160, 160),
                                               GraphRgb(140, 140, 140)};
    // Slots drawn are bounded by both the stated count and the table's size.
    const quint32 slotCount = std::min<quint32>(sum.SlotCount, quint32(sum.SlotTable.size()));
    for (quint32 j = 0; j < slotCount; ++j) {
        const DB_DRV_Slot& slot = sum.SlotTable[j];
        // A time that does not convert falls back to the axis's span start.
        const int x1 = axis.Column(SystemTimeToTime(slot.FirstTime).value_or(axis.spanStart));
        const int x2 = axis.Column(SystemTimeToTime(slot.LastTime).value_or(axis.spanStart));
        // Shades cycle every three slots in a 15-row strip at the plot's top, with the vehicle id
        // written inside.
        p.AddRect(GraphItem::Fill, {x1, 0}, {x2, 15}, kSlotColours[j % 3]);
        p.AddText({x1 + 5, 2}, FixedTextToString(slot.VehicleId.data()), kBlack);
    }
    return p;
}
