#include "ZoomGraphPlot.h"

#include "CEDAData.h"
#include "common/core/TimeBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace graphcolour;

namespace {

constexpr int kZoomNoAccel = 30000;
constexpr double kZoomMile = 0.621371192237334;

void AddZoomSquare(GraphPicture& p, int x, int y, quint32 rgb) { p.AddRect(GraphItem::Fill, {x, y}, {x + 10, y + 10}, rgb); }

void AddMinuteLines(GraphPicture& p, const ZoomSpan& span, int bottom)
{
    for (int i = 0; i < span.minutes; ++i) {
        const int x = int(qint64(i) * span.width / span.minutes);
        p.AddLine({x, 0}, {x, bottom}, kMinor, 1, true);
    }
}

bool ZoomLoaded(const ZoomPlotInput& in) { return in.data && in.data->IsLoaded() && !in.data->IsEmpty(); }

ZoomSpan ZoomSpanOf(const ZoomPlotInput& in)
{
    return ZoomSpan::Make(in.gridMinValue, ZoomLoaded(in), in.data ? in.data->CursorTime() : SYSTEMTIME{}, in.width);
}

void AddZoomCursorLine(GraphPicture& p, const ZoomSpan& span, const CEDAData& data, int bottom)
{
    const qint64 t = SystemTimeToTime(data.CursorTime()).value_or(span.start);
    const int x = span.Column(t);
    p.AddLine({x, 0}, {x, bottom}, kBlue);
}

// Background, minute labels and the MINUTE caption of a graph window.
GraphPicture ZoomScaleBase(int clientWidth, int clientHeight, int gridWidth, const ZoomSpan& span, const QString& minuteText)
{
    GraphPicture p;
    p.AddRect(GraphItem::Fill, {0, 0}, {clientWidth, clientHeight}, kScaleBack);
    // One row: the first minute, the caption, the other minutes, none running into the next.
    for (int i = 0; i <= span.minutes; ++i) {
        const int x = int(float(i) * float(gridWidth) / float(span.minutes) + 18.0f);
        p.AddText({x, clientHeight - 16}, QString::number(MinuteLabel(span.startMinute + i)), kBlack);
        p.LimitLastText(0, clientWidth, 1);
        if (i == 0) {
            p.AddText({30, clientHeight - 16}, minuteText, kBlack);
            p.LimitLastText(0, clientWidth, 1);
        }
    }
    return p;
}

} // namespace

ZoomSpan ZoomSpan::Make(int gridMinValue, bool loaded, const SYSTEMTIME& cursor, int width)
{
    ZoomSpan s;
    s.minutes = std::max(gridMinValue, 1);
    s.width = width;
    if (!loaded)
        return s;
    s.startMinute = int(cursor.wMinute) - (s.minutes - 1) / 2;
    SYSTEMTIME c = cursor;
    c.wSecond = c.wMilliseconds = 0;
    s.start = SystemTimeToTime(c).value_or(0) - qint64((s.minutes - 1) / 2) * 60;
    s.end = s.start + qint64(s.minutes) * 60;
    s.scale = float(width) / float(s.minutes) / 60.0f;
    return s;
}

std::optional<qint64> ZoomSpan::SecondAt(int x) const
{
    if (!(scale > 0))
        return std::nullopt;
    return qint64(std::trunc(double(float(x) / scale))) + start;
}

int MinuteLabel(int m) { return ((m % 60) + 60) % 60; }

GraphPicture BuildZoomSpeedScale(int clientWidth, int clientHeight, int gridWidth, int gridHeight,
                                 const ZoomSpan& span, const DayGraphSettings& settings, const QString& minuteText)
{
    GraphPicture p = ZoomScaleBase(clientWidth, clientHeight, gridWidth, span, minuteText);
    const float q = float(gridHeight - 20) * 0.25f;
    const int m = settings.useMile == 1 ? int(settings.SpeedTop() * kZoomMile) : settings.SpeedTop();
    const int r = settings.RpmTop();
    const int ys[] = {0, int(q - 5), int(2 * q - 5), int(3 * q - 5)};
    const int left[] = {m, m / 4 * 3, m / 2, m / 4};
    const int right[] = {r, r / 4 * 3, r / 2, r / 4};
    for (int i = 0; i < 4; ++i) {
        p.AddText({20, ys[i]}, QString::number(left[i]), kBlack, true);
        p.LimitLastText(0, 25);
        p.AddText({clientWidth, ys[i]}, QString::number(right[i]), kBlack, true);
        p.LimitLastText(clientWidth - 25, clientWidth);
    }
    return p;
}

GraphPicture BuildZoomGSensorScale(int clientWidth, int clientHeight, int gridWidth, int gridHeight,
                                   const ZoomSpan& span, const DayGraphSettings& settings, const QString& minuteText)
{
    GraphPicture p = ZoomScaleBase(clientWidth, clientHeight, gridWidth, span, minuteText);
    // The day graph's G labels: drop its background and hour labels, keep the five texts.
    const GraphPicture day = BuildGSensorScale(clientWidth, clientHeight, gridWidth, gridHeight, 1, 0, settings);
    for (const GraphItem& item : day.items)
        if (item.kind == GraphItem::Text && item.rightAligned)
            p.items.push_back(item);
    return p;
}

GraphPicture BuildZoomSpeedGrid(const ZoomPlotInput& in, const DayGraphLegends& legends, ZoomSpan* spanOut)
{
    GraphPicture p;
    const int W = in.width, Hc = in.height, P = Hc - 30;
    p.AddRect(GraphItem::Frame, {0, 0}, {W, P}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P}, {W, P + 10}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P + 10}, {W, P + 20}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P + 20}, {W, Hc}, kGrid);
    const ZoomSpan span = ZoomSpanOf(in);
    if (spanOut)
        *spanOut = span;
    if (W <= 0)
        return p;
    AddMinuteLines(p, span, P);
    for (int i = 0; i <= 20; ++i) {
        const int y = int(float(i) * float(P) * 0.05f);
        const bool major = i % 5 == 0;
        p.AddLine({0, y}, {W, y}, major ? kGrid : kMinor, 1, !major);
    }
    AddZoomSquare(p, 5, 5, kBlue);
    AddZoomSquare(p, 15, 5, kGrey);
    p.AddText({27, 2}, legends.driveIdling, kBlack);
    AddZoomSquare(p, 5, 17, kGreen);
    AddZoomSquare(p, 15, 17, kRed);
    p.AddText({27, 14}, legends.ecoSpeed, kBlack);
    AddZoomSquare(p, 5, 29, kBlue);
    AddZoomSquare(p, 15, 29, kRed);
    p.AddText({27, 26}, legends.engine, kBlack);
    p.backgroundItems = p.items.size();
    if (!ZoomLoaded(in))
        return p;

    AddZoomCursorLine(p, span, *in.data, P);
    const DayGraphSettings& s = in.settings;
    const DB_DRV_CheckGroup& g0 = s.Group(0); // the bands always judge against group 0
    const bool gps = s.speedDisplay != 0;
    const qint64 speedTop = s.SpeedTop(), rpmTop = s.RpmTop();
    const float pw = span.scale + 1.0f;
    const int w = int(pw);
    quint32 v = 0, r = 0, prevV = 0, prevR = 0;
    int last = -1, x0 = 0, prevSpeedY = P, prevRpmY = P;
    const auto& records = in.data->Records();
    const size_t n = std::min<size_t>(records.size(), in.data->Summary().Seconds);
    for (size_t i = 0; i < n; ++i) {
        const DB_DRV_FrameInfo& rec = records[i];
        const qint64 t = quint32(rec.Time);
        if (t < span.start || t > span.end)
            continue;
        if (!gps)
            v = std::max<quint32>(v, rec.PulseSpeed);
        else if (rec.GpsValid != 0)
            v = std::max<quint32>(v, rec.GpsSpeed);
        r = std::max<quint32>(r, rec.Rpm);
        const int speedY = int(P - qint64(v) * P / speedTop);
        const int rpmY = int(P - qint64(r) * P / rpmTop);
        const int x = int(float(t - span.start + 1) * span.scale);
        if (x == last)
            continue;
        const int dx = x - x0;
        if (dx >= 1 && float(dx) < pw) {
            if (v > 0 || prevV > 0)
                p.AddLine({x0, prevSpeedY}, {x, speedY}, kRed);
            if (r > 0 || prevR > 0)
                p.AddLine({x0, prevRpmY}, {x, rpmY}, kGrey);
            if (r > 0) {
                const quint32 c = qint64(r) > g0.rpm ? kRed : kBlue;
                p.AddLine({x0, P + 21}, {x0, Hc - 1}, c);
                p.AddRect(GraphItem::Fill, {x0, P + 21}, {x0 + w, Hc - 1}, c);
            } else if (prevR > 0) {
                p.AddRect(GraphItem::Fill, {x0, P + 21}, {x0 + w, Hc - 1}, kBlue);
            }
            if (v > 0 || prevV > 0) {
                p.AddRect(GraphItem::Fill, {x0, P + 1}, {x0 + w, P + 9}, kBlue);
                if (!gps || rec.GpsValid != 0) {
                    if (qint64(v) > g0.speed)
                        p.AddRect(GraphItem::Fill, {x0, P + 11}, {x0 + w, P + 19}, kRed);
                    else if (qint64(v) >= g0.ecoSpeed)
                        p.AddRect(GraphItem::Fill, {x0, P + 11}, {x0 + w, P + 19}, kGreen);
                }
            } else if (r > 0) {
                p.AddRect(GraphItem::Fill, {x0, P + 1}, {x0 + w, P + 9}, GraphRgb(128, 128, 128));
            }
        }
        last = x0 = x;
        prevSpeedY = speedY, prevRpmY = rpmY;
        prevV = v, prevR = r;
        v = r = 0;
    }
    return p;
}

GraphPicture BuildZoomGSensorGrid(const ZoomPlotInput& in, const DayGraphLegends& legends, ZoomSpan* spanOut)
{
    GraphPicture p;
    const int W = in.width, Hc = in.height, P = Hc - 10;
    p.AddRect(GraphItem::Frame, {0, 0}, {W, P}, kGrid);
    p.AddRect(GraphItem::Frame, {0, P}, {W, Hc}, kGrid);
    const ZoomSpan span = ZoomSpanOf(in);
    if (spanOut)
        *spanOut = span;
    if (W <= 0)
        return p;
    AddMinuteLines(p, span, P);
    for (int i = 0; i <= 20; ++i) {
        const int y = int(float(i) * float(P) * 0.05f);
        p.AddLine({0, y}, {W, y}, kMinor, 1, true);
    }
    AddZoomSquare(p, 5, 5, kGrey);
    AddZoomSquare(p, 15, 5, kRed);
    p.AddText({47, 2}, legends.gsensor, kBlack);
    p.backgroundItems = p.items.size();
    if (!ZoomLoaded(in))
        return p;

    AddZoomCursorLine(p, span, *in.data, P);
    const DayGraphSettings& s = in.settings;
    const int mid = P / 2, g = s.GTop();
    const float pw = span.scale + 1.0f;
    const int w = int(pw);
    int ax = 0, ay = 0, az = 0, a = 0;
    int last = -1, x0 = 0, prevX = mid, prevY = mid, prevZ = mid;
    const auto fold = [](int& running, int value) {
        if (std::abs(value) > std::abs(running))
            running = value;
    };
    const auto& records = in.data->Records();
    const size_t n = std::min<size_t>(records.size(), in.data->Summary().Seconds);
    for (size_t i = 0; i < n; ++i) {
        const DB_DRV_FrameInfo& rec = records[i];
        const qint64 t = quint32(rec.Time);
        if (t < span.start || t > span.end)
            continue;
        fold(ax, rec.DeviceAccelX);
        fold(ay, rec.AccelY);
        fold(az, rec.AccelZ);
        if (rec.AccelX != kZoomNoAccel)
            fold(a, rec.AccelX);
        const int x = span.Column(t);
        if (x == last)
            continue;
        const int yX = mid - ((ax * P) / 2 / 1000) / g;
        const int yY = mid - ((ay * P) / 2 / 1000) / g;
        const int yZ = mid - (((az - 1000) * P) / 2 / 1000) / g;
        const int dx = x - x0;
        if (dx >= 1 && float(dx) < pw) {
            p.AddLine({x0, prevY}, {x, yY}, kGreen);
            p.AddLine({x0, prevZ}, {x, yZ}, kBlue);
            p.AddLine({x0, prevX}, {x, yX}, kRed);
            const bool harsh = std::abs(a) > s.Group(rec.CheckGroup).gx;
            p.AddRect(GraphItem::Fill, {x0, P + 1}, {x0 + w, P + 9}, harsh ? kRed : kBand);
        }
        last = x0 = x;
        prevX = yX, prevY = yY, prevZ = yZ;
        ax = ay = az = a = 0;
    }
    return p;
}

const DB_DRV_FrameInfo* FindZoomRecord(const CEDAData& data, qint64 t)
{
    const auto& records = data.Records();
    const size_t n = std::min<size_t>(records.size(), data.Summary().Seconds);
    for (size_t i = 0; i < n; ++i)
        if (qint64(quint32(records[i].Time)) == t)
            return &records[i];
    return nullptr;
}

GraphPicture BuildZoomReadout(const DB_DRV_FrameInfo& rec, const DayGraphSettings& s)
{
    GraphPicture p;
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
    add(195, QString::asprintf("%.03f", rec.DeviceAccelX * 0.001), true);
    add(205, QStringLiteral("Y :"));
    add(250, QString::asprintf("%.03f", rec.AccelY * 0.001), true);
    add(260, QStringLiteral("Z :"));
    add(305, QString::asprintf("%.03f", rec.AccelZ * 0.001 - 1), true);
    const bool gps = s.speedDisplay != 0;
    if (!gps || rec.GpsValid != 0) {
        const int speed = gps ? rec.GpsSpeed : rec.PulseSpeed;
        add(390, s.useMile == 1 ? QStringLiteral("%1 MPH").arg(int(speed * kZoomMile)) : QStringLiteral("%1 km/h").arg(speed),
            true);
    }
    add(420, QStringLiteral("RPM : "));
    add(480, QString::number(rec.Rpm), true);
    return p;
}
