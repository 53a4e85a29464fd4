/*
 * Draws the zoom graph as a GraphPicture. ZoomSpan derives the minutes around the day graph's
 * cursor and the pixels per second. BuildZoomGrid adds the background, minute lines and legends,
 * and marks how many items these make. It then adds the cursor line and either the speed or the
 * G-sensor curves of the records inside the span. Both plotters fold the records that fall on one
 * column and, when the column changes, draw a segment from the previous column. FindZoomRecord and
 * BuildZoomReadout turn the second under the mouse into the read-out strip's texts.
 */
#include "ZoomGraphPlot.h"

#include "CEDAData.h"
#include "common/core/TimeBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

using namespace graphcolour;
using namespace graphplot;

namespace {

// Miles per kilometre, the inverse of 1.609344.
constexpr double kZoomMile = 0.621371192237334;

bool ZoomLoaded(const CEDAData* data) { return data && data->IsLoaded() && !data->IsEmpty(); }

// The records the zoom graph reads: the array up to the summary's number of records.
std::span<const DB_DRV_FrameInfo> ZoomRecords(const CEDAData& data)
{
    const auto& records = data.Records();
    // The summary's count is capped by the array size, so a summary that claims more records than
    // were read never indexes past the array.
    return {records.data(), std::min<size_t>(records.size(), data.Summary().Seconds)};
}

// Speed and RPM curves with the driving, speed-limit and engine bands, judged against group 0.
void PlotZoomSpeed(GraphPicture& p, const ZoomPlotInput& in, const ZoomSpan& span, int P)
{
    const int Hc = in.height;
    const DayGraphSettings& s = in.settings;
    const DB_DRV_CheckGroup& g0 = s.Group(0); // the bands always judge against group 0
    const bool gps = s.speedDisplay != 0;
    const qint64 speedTop = s.SpeedTop(), rpmTop = s.RpmTop();
    // A step of at least one pixel and less than one second's width plus one is drawn; a wider
    // step, where seconds are missing, leaves a gap. For example, 2 minutes over 480 pixels gives
    // scale 4 and pw 5, so steps of 1 to 4 pixels are joined.
    const float pw = span.scale + 1.0f;
    const int w = int(pw);
    SpeedFold now, prev;
    int last = -1, x0 = 0, prevSpeedY = P, prevRpmY = P;
    for (const DB_DRV_FrameInfo& rec : ZoomRecords(*in.data)) {
        const qint64 t = quint32(rec.Time);
        if (t < span.start || t > span.end)
            continue;
        // Every record of the same column is added to `now` before anything is drawn; the fold is
        // reset only after a column is drawn.
        now.Add(rec, gps);
        const quint32 v = now.v, r = now.r;
        const int speedY = ValueRow(v, P, speedTop), rpmY = ValueRow(r, P, rpmTop);
        // The speed plot places second t one second to the right (t - start + 1), unlike Column in
        // the G-sensor plot: with scale 4, the first second lands at x 4.
        const int x = int(float(t - span.start + 1) * span.scale);
        if (x == last)
            continue;
        const int dx = x - x0;
        // For the first drawn column, x0 is 0 and the previous rows are P, so a segment from the
        // left edge at the baseline appears when x is below pw.
        if (dx >= 1 && float(dx) < pw) {
            // A segment is drawn when either end is above zero, so a run at zero speed or zero RPM
            // leaves no line.
            if (v > 0 || prev.v > 0)
                p.AddLine({x0, prevSpeedY}, {x, speedY}, kRed);
            if (r > 0 || prev.r > 0)
                p.AddLine({x0, prevRpmY}, {x, rpmY}, kGrey);
            if (r > 0) {
                // The engine band runs from P + 21 to the bottom: red above group 0's RPM limit,
                // otherwise blue.
                const quint32 c = qint64(r) > g0.rpm ? kRed : kBlue;
                p.AddLine({x0, P + 21}, {x0, Hc - 1}, c);
                p.AddRect(GraphItem::Fill, {x0, P + 21}, {x0 + w, Hc - 1}, c);
            } else if (prev.r > 0) {
                p.AddRect(GraphItem::Fill, {x0, P + 21}, {x0 + w, Hc - 1}, kBlue);
            }
            if (v > 0 || prev.v > 0) {
                // The driving band is blue while moving. The limit band is red above group 0's
                // speed, green from its eco speed up, and empty below. With GPS speed shown, a
                // record without a valid fix gets no limit band.
                p.AddRect(GraphItem::Fill, {x0, P + 1}, {x0 + w, P + 9}, kBlue);
                if (!gps || rec.GpsValid != 0) {
                    if (qint64(v) > g0.speed)
                        p.AddRect(GraphItem::Fill, {x0, P + 11}, {x0 + w, P + 19}, kRed);
                    else if (qint64(v) >= g0.ecoSpeed)
                        p.AddRect(GraphItem::Fill, {x0, P + 11}, {x0 + w, P + 19}, kGreen);
                }
            } else if (r > 0) {
                // A running engine at zero speed gets a grey driving band.
                p.AddRect(GraphItem::Fill, {x0, P + 1}, {x0 + w, P + 9}, GraphRgb(128, 128, 128));
            }
        }
        last = x0 = x;
        prevSpeedY = speedY, prevRpmY = rpmY;
        prev = now;
        now = {};
    }
}

// The X, Y and Z curves with the harsh-acceleration band.
void PlotZoomGSensor(GraphPicture& p, const ZoomPlotInput& in, const ZoomSpan& span, int P)
{
    const DayGraphSettings& s = in.settings;
    // The G curves centre on half the plot height, scaled against the G top of the settings.
    const int mid = P / 2, g = s.GTop();
    const float pw = span.scale + 1.0f;
    const int w = int(pw);
    GFold f;
    int last = -1, x0 = 0, prevX = mid, prevY = mid, prevZ = mid;
    for (const DB_DRV_FrameInfo& rec : ZoomRecords(*in.data)) {
        const qint64 t = quint32(rec.Time);
        if (t < span.start || t > span.end)
            continue;
        f.Add(rec);
        const int x = span.Column(t);
        if (x == last)
            continue;
        // Z is shifted by 1000 units, matching the read-out, which shows Z as value x 0.001 - 1.
        const int yX = GRow(f.x, mid, P, g), yY = GRow(f.y, mid, P, g), yZ = GRow(f.z - 1000, mid, P, g);
        const int dx = x - x0;
        if (dx >= 1 && float(dx) < pw) {
            p.AddLine({x0, prevY}, {x, yY}, kGreen);
            p.AddLine({x0, prevZ}, {x, yZ}, kBlue);
            p.AddLine({x0, prevX}, {x, yX}, kRed);
            // The harsh band is judged against the record's own check group, while the speed
            // plot's bands always use group 0.
            const bool harsh = std::abs(f.a) > s.Group(rec.CheckGroup).gx;
            p.AddRect(GraphItem::Fill, {x0, P + 1}, {x0 + w, P + 9}, harsh ? kRed : kBand);
        }
        last = x0 = x;
        prevX = yX, prevY = yY, prevZ = yZ;
        f = {};
    }
}

} // namespace

ZoomSpan ZoomSpan::Make(int gridMinValue, bool loaded, const SYSTEMTIME& cursor, int width)
{
    ZoomSpan s;
    s.minutes = std::max(gridMinValue, 1);
    s.width = width;
    // Without data, start, end and scale stay 0, and SecondAt then gives nothing.
    if (!loaded)
        return s;
    // The cursor's minute sits at the middle of the span, (minutes - 1) / 2 minutes in. With 5
    // minutes and a cursor at 10:03:40, the span starts at 10:01:00 and ends at 10:06:00. With 2
    // minutes, it starts at the cursor's own minute. Near the hour, startMinute can be negative
    // (minute 0 and 5 minutes give -2).
    s.startMinute = int(cursor.wMinute) - (s.minutes - 1) / 2;
    SYSTEMTIME c = cursor;
    c.wSecond = c.wMilliseconds = 0;
    // Seconds and milliseconds are cleared so the span starts on a whole minute; a failed
    // conversion gives start 0.
    s.start = SystemTimeToTime(c).value_or(0) - qint64((s.minutes - 1) / 2) * 60;
    s.end = s.start + qint64(s.minutes) * 60;
    // For example, 600 pixels over 5 minutes gives 2 pixels per second.
    s.scale = float(width) / float(s.minutes) / 60.0f;
    return s;
}

ZoomSpan ZoomSpan::Of(const CEDAData* data, int gridMinValue, int width)
{
    return Make(gridMinValue, ZoomLoaded(data), data ? data->CursorTime() : SYSTEMTIME{}, width);
}

std::optional<qint64> ZoomSpan::SecondAt(int x) const
{
    // The negated comparison also rejects a NaN scale.
    if (!(scale > 0))
        return std::nullopt;
    // Truncated, so with scale 2, pixels 8 and 9 both give start + 4.
    return qint64(std::trunc(double(float(x) / scale))) + start;
}

GraphPicture BuildZoomGrid(AnalysisPlot::Values values, const ZoomPlotInput& in, const DayGraphLegends& legends,
                           ZoomSpan* spanOut)
{
    const bool speed = values == AnalysisPlot::Speed;
    const ZoomSpan span = ZoomSpan::Of(in.data, in.gridMinValue, in.width);
    if (spanOut)
        *spanOut = span;
    GraphPicture p;
    const int P = AddBackground(p, in.width, in.height, speed ? 3 : 1, speed ? Rows::EveryFifth : Rows::Minor,
                                [&](int bottom) {
                                    // One line per minute at i x width / minutes, over the
                                    // background up to its bottom row.
                                    for (int i = 0; i < span.minutes; ++i) {
                                        const int x = int(qint64(i) * span.width / span.minutes);
                                        p.AddLine({x, 0}, {x, bottom}, kMinor, 1, true);
                                    }
                                });
    // A grid without width gets only the background, without legends or data.
    if (in.width <= 0)
        return p;
    if (speed)
        AddSpeedLegend(p, legends);
    else
        AddGSensorLegend(p, 5, 47, legends);
    // Counts the items drawn so far, background and legends, ahead of every data item.
    p.backgroundItems = p.items.size();
    if (!ZoomLoaded(in.data))
        return p;
    // A cursor time that does not convert puts the cursor line at column 0.
    AddCursorLine(p, span.Column(SystemTimeToTime(in.data->CursorTime()).value_or(span.start)), 0, P);
    if (speed)
        PlotZoomSpeed(p, in, span, P);
    else
        PlotZoomGSensor(p, in, span, P);
    return p;
}

const DB_DRV_FrameInfo* FindZoomRecord(const CEDAData& data, qint64 t)
{
    // Linear scan in array order, so the first record of second t wins over any later duplicate.
    for (const DB_DRV_FrameInfo& rec : ZoomRecords(data))
        if (qint64(quint32(rec.Time)) == t)
            return &rec;
    return nullptr;
}

GraphPicture BuildZoomReadout(const DB_DRV_FrameInfo& rec, const DayGraphSettings& s)
{
    GraphPicture p;
    // Nothing is shown for a record without the signature or with Valid 0, nor for one whose time
    // has no year, month or day.
    if (rec.Signature != DB_DRV_FrameInfo::kSignature || rec.Valid == 0)
        return p;
    const SYSTEMTIME t = MsToSystemTime(qint64(rec.Time) * 1000);
    if (t.wYear == 0 || t.wMonth == 0 || t.wDay == 0)
        return p;
    constexpr quint32 kText = GraphRgb(105, 210, 255);
    // One row: a value never runs into its label or the next one.
    const auto add = [&](int x, const QString& text, bool right = false) {
        p.AddText({x, 4}, text, kText, right);
        p.LimitLastText(0, INT_MAX, 1);
    };
    add(10, QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond));
    add(150, QStringLiteral("X :"));
    // The acceleration values are thousandths shown with three decimals: 1234 gives "1.234".
    add(195, QString::asprintf("%.03f", rec.DeviceAccelX * 0.001), true);
    add(205, QStringLiteral("Y :"));
    add(250, QString::asprintf("%.03f", rec.AccelY * 0.001), true);
    add(260, QStringLiteral("Z :"));
    add(305, QString::asprintf("%.03f", rec.AccelZ * 0.001 - 1), true);
    const bool gps = s.speedDisplay != 0;
    // With GPS speed shown, the speed is left out for a record without a valid fix.
    if (!gps || rec.GpsValid != 0) {
        const int speed = gps ? rec.GpsSpeed : rec.PulseSpeed;
        // Miles are truncated: 100 km/h shows as 62 MPH.
        add(390, s.useMile == 1 ? QStringLiteral("%1 MPH").arg(int(speed * kZoomMile)) : QStringLiteral("%1 km/h").arg(speed),
            true);
    }
    add(420, QStringLiteral("RPM : "));
    add(480, QString::number(rec.Rpm), true);
    return p;
}
