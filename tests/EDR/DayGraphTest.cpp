// The day graph's primitives: time axis, scales, cursor arithmetic, the two plots' curves and
// bands, and the summary texts.
//
// Most plot cases use one hour on a 3600-pixel grid, so second s of the hour is column s:
//
//   column   0   1   2   3   4 ...
//   record   r0  r1  r2  r3  r4      a segment joins column x0 to x0+1; band marks sit at x0
#include "EdaTestKit.h"
#include "roadlens/EDR/CDayGraphCursor.h"
#include "roadlens/EDR/DayGraphPlot.h"
#include "roadlens/EDR/DayGraphSummary.h"
#include "roadlens/EDR/IGraphCursorSink.h"
#include "common/core/TimeBase.h"

#include <gtest/gtest.h>

namespace {

using namespace edakit;
using namespace graphcolour;

constexpr int kHourW = 3600; // one pixel a second over one hour
constexpr int kHourH = 330;  // plot rows 0..300 on the speed grid

// Takes whole seconds and converts them through milliseconds, so At(kT0 + 9 * 3600) is the
// SYSTEMTIME of that very second.
SYSTEMTIME At(qint64 t) { return MsToSystemTime(t * 1000); }

// Gathers only the text items, in the order the builder added them, so a label list can be
// compared position by position.
std::vector<QString> Texts(const GraphPicture& p)
{
    std::vector<QString> v;
    for (const GraphItem& i : p.items)
        if (i.kind == GraphItem::Text)
            v.push_back(i.text);
    return v;
}

// Lines of a colour that start at column x0 and stay within rows [top, bottom).
int LinesAt(const GraphPicture& p, quint32 rgb, int x0, int top, int bottom)
{
    int n = 0;
    // Counts only vertical lines with both ends on column x0, a.y() at least top and b.y() at most
    // bottom; a line whose ends were stored bottom first would not count even inside the band.
    for (const GraphItem& i : p.items)
        if (i.kind == GraphItem::Line && i.rgb == rgb && i.a.x() == x0 && i.b.x() == x0 && i.a.y() >= top &&
            i.b.y() <= bottom)
            ++n;
    return n;
}

// Non-vertical segments of a colour from column x0.
std::vector<GraphItem> SegmentsFrom(const GraphPicture& p, quint32 rgb, int x0)
{
    std::vector<GraphItem> v;
    // Only lines exactly one column wide count: a band mark (vertical) or a line from x0 reaching
    // further right is left out, which lets the gap test tell curve pieces apart.
    for (const GraphItem& i : p.items)
        if (i.kind == GraphItem::Line && i.rgb == rgb && i.a.x() == x0 && i.b.x() == x0 + 1)
            v.push_back(i);
    return v;
}

// A load without the acceleration pass, so the records keep the AccelX they were given.
void LoadAsIs(CEDAData& d, const std::vector<DB_DRV_FrameInfo>& records, const EdrSettings& settings = {})
{
    // Clears the object first so a reused CEDAData starts empty; slot 0 is chosen before the bytes
    // arrive, and FinishLoad gets the given settings last.
    d.Reset(0);
    d.SetSlotIndex(0);
    d.LoadDrvBytes(Log(records));
    d.FinishLoad(settings, 0, nullptr);
}

// Builds the plot input over the span the load shows; cursorOffset keeps its default, so these
// plots carry no placed cursor.
DayGraphPlotInput HourInput(const CEDAData& d, const DayGraphSettings& s = {})
{
    DayGraphPlotInput in;
    in.data = &d;
    in.width = kHourW;
    in.height = kHourH;
    // With a one-hour load hours is 1 and the width 3600, which is what makes second s land on
    // column s.
    in.hours = d.HoursShown();
    in.firstTime = d.Summary().FirstTime;
    in.settings = s;
    return in;
}

TEST(DayGraphAxis, HoursLinesAndLabelsOfALoad)
{
    struct Case {
        const char* name;
        qint64 first, last;
        int hours;
        std::vector<QString> labels;
    } cases[] = {
        {"morning", kT0 + 9 * 3600 + 15 * 60 + 20, kT0 + 11 * 3600 + 40 * 60 + 5, 3, {"9", "10", "11", "12"}},
        {"across midnight", kT0 + 22 * 3600 + 1800, kT0 + 25 * 3600 + 600, 4, {"22", "23", "0", "1", "2"}},
        {"one hour", kT0 + 3600 + 59, kT0 + 3600 + 120, 1, {"1", "2"}},
    };
    // Each case loads only its first and last record; the hour count runs from the first record's
    // hour to past the last, so 09:15:20..11:40:05 gives 3 and 22:30..01:10 the next day gives 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEDAData d;
        Load(d, {Log({Record({qint32(c.first), 10, -1, 900}), Record({qint32(c.last), 10, -1, 900})})});
        ASSERT_EQ(d.HoursShown(), c.hours);
        const DayGraphAxis axis = DayGraphAxis::Make(d.HoursShown(), d.Summary().FirstTime, 720);
        // spanStart is the first record's time truncated to a whole multiple of 3600 seconds.
        EXPECT_EQ(axis.spanStart, c.first / 3600 * 3600);
        GraphPicture p;
        // There are hours + 1 labels and they wrap at 24, so the midnight case reads 22, 23, 0, 1,
        // 2.
        AddHourLabels(p, d.HoursShown(), d.Summary().FirstTime.wHour, 720, 200);
        EXPECT_EQ(Texts(p), c.labels);
        EXPECT_EQ(p.items.front().a, QPoint(18, 184));
        // The last label sits at the right edge plus 18, as the first sits at 0 plus 18: 720 + 18
        // = 738 in each case, whatever its hour count.
        EXPECT_EQ(p.items.back().a.x(), 738);
    }
    // Three hours on 720 px is 240 px an hour, or 15 seconds a pixel.
    const DayGraphAxis three = DayGraphAxis::Make(3, At(kT0 + 9 * 3600 + 920), 720);
    GraphPicture lines;
    AddHourLines(lines, three, 100);
    // One line per hour start and none at the right edge, so three hours give lines at 0, 240 and
    // 480.
    ASSERT_EQ(lines.items.size(), 3u);
    EXPECT_EQ(lines.items[0].a.x(), 0);
    EXPECT_EQ(lines.items[1].a.x(), 240);
    EXPECT_EQ(lines.items[2].a.x(), 480);
    // The span's start line is solid; the next hour's line is dotted.
    EXPECT_FALSE(lines.items[0].dotted);
    EXPECT_TRUE(lines.items[1].dotted);
    // 5400 s after the span start is 1.5 hours, and 1.5 * 240 = 360.
    EXPECT_EQ(three.Column(three.spanStart + 5400), 360);
}

TEST(DayGraphAxis, ScaleLabels)
{
    struct Case {
        int gridSpeed, gridRpm, useMile;
        std::vector<QString> left, right;
    } cases[] = {
        {100, 3000, 0, {"100", "75", "50", "25", "0 "}, {"3000", "2250", "1500", "750", "0 "}},
        {100, 3000, 1, {"62", "45", "31", "15", "0 "}, {"3000", "2250", "1500", "750", "0 "}},
        {0, 0, 0, {"1", "0", "0", "0", "0 "}, {"1", "0", "0", "0", "0 "}},
    };
    // Left texts are the speed scale and right texts the RPM scale, each reading the grid value
    // down in quarters; a zero grid is shown as 1, whose quarters truncate to 0.
    for (const Case& c : cases) {
        // The key 1000, 1001 or 0 keeps the km, mile and zero-grid rows apart in a failure
        // message.
        SCOPED_TRACE(c.gridSpeed * 10 + c.useMile);
        DayGraphSettings s;
        s.edr.gridSpeed = c.gridSpeed, s.edr.gridRpm = c.gridRpm, s.useMile = c.useMile;
        const GraphPicture p = BuildGraphScale(kDaySpeedPlot, 800, 200, 750, 182, 24, 0, s);
        std::vector<QString> left, right;
        std::vector<int> ys;
        for (const GraphItem& i : p.items)
            if (i.kind == GraphItem::Text && i.rightAligned) {
                (i.a.x() == 20 ? left : right).push_back(i.text);
                if (i.a.x() == 20)
                    ys.push_back(i.a.y());
            }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(ys, (std::vector<int>{0, 33, 71, 109, 142})); // q = (182 - 30) / 4 = 38
    }
    DayGraphSettings g;
    g.edr.gridGValue = 2;
    std::vector<QString> gl;
    // Every right-aligned item is taken here, not only texts, so the expected list also shows
    // nothing else in the G scale is right-aligned.
    for (const GraphItem& i : BuildGraphScale(kDayGSensorPlot, 800, 200, 750, 182, 24, 0, g).items)
        if (i.rightAligned)
            gl.push_back(i.text);
    // With gridGValue 2 the G scale is symmetric about zero: the grid value with its unit on top,
    // half of it as 1.0, then the negatives below.
    EXPECT_EQ(gl, (std::vector<QString>{"2G", "1.0", "0 ", "-1.0", "-2"}));
}

TEST(DayGraphAxis, BeforeAnyLoadHoursZeroToTwentyFour)
{
    GraphPicture p;
    AddHourLabels(p, 24, 0, 720, 200);
    const std::vector<QString> t = Texts(p);
    // 24 hours from hour 0 give 24 + 1 labels, the extra one closing the day.
    ASSERT_EQ(t.size(), 25u);
    EXPECT_EQ(t.front(), "0");
    EXPECT_EQ(t.back(), "0"); // 24 mod 24
}

TEST(DayGraphCursor, OffsetOfAPixel)
{
    // The offset is hours * 3600 * x / width: three hours on 720 px is 15 s a pixel, so pixel 720
    // lands on 10800, the span's end.
    for (int x : {0, 1, 48, 500, 719, 720})
        EXPECT_EQ(CursorOffsetForPixel(3, x, 720), 15 * x) << x;
    EXPECT_EQ(CursorOffsetForPixel(24, 1, 1600), 54); // 86400 / 1600, truncated
    // A grid of no width gives a result that tests false.
    EXPECT_FALSE(CursorOffsetForPixel(3, 10, 0));
}

// Stands in for a cursor listener: keeps every record pointer it is handed, nullptr included, and
// reports shown as the test sets it.
struct FakeSink : IGraphCursorSink {
    bool shown = true;
    std::vector<const DB_DRV_FrameInfo*> records;
    // The cursor asks this before handing a record on; a sink reporting false receives nothing, as
    // the zoom checks below show.
    bool IsShown() const override { return shown; }
    void ShowCursorRecord(const DB_DRV_FrameInfo* r) override { records.push_back(r); }
};

TEST(DayGraphCursor, PlacementHandsTheRecordOn)
{
    CEDAData d;
    // 09:00:00 .. 09:00:09, then 09:30:00 .. 09:30:09, 3 hours shown? no: one hour.
    std::vector<DB_DRV_FrameInfo> recs;
    for (int i = 0; i < 10; ++i)
        recs.push_back(Record({kT0 + 9 * 3600 + i, 20, -1, 1000}));
    for (int i = 0; i < 10; ++i)
        recs.push_back(Record({kT0 + 9 * 3600 + 1800 + i, 20, -1, 1000}));
    // Both batches fall inside the 09 hour, so one hour is shown.
    Load(d, {Log(recs)});
    FakeSink zoom, map;
    zoom.shown = false;
    CDayGraphCursor c(&d);
    c.SetSinks(&zoom, &map);
    // The reset stands the cursor on the first record, here exactly 09:00:00, and hands it to the
    // shown map sink once; the hidden zoom sink gets nothing.
    c.Reset(720);
    EXPECT_EQ(c.Time(), kT0 + 9 * 3600);
    ASSERT_EQ(map.records.size(), 1u); // the first record, from the reset
    EXPECT_EQ(map.records[0], &d.Records()[0]);

    // 360 of 720 px over one hour is 3600 * 360 / 720 = 1800 s, the first record of the second
    // batch, index 10.
    ASSERT_TRUE(c.Place(360, 720)); // half an hour on a one-hour grid
    EXPECT_EQ(d.CursorOffset(), 1800);
    EXPECT_EQ(c.Pixel(), 360);
    EXPECT_EQ(c.Time(), kT0 + 9 * 3600 + 1800);
    EXPECT_EQ(SystemTimeToTime(d.CursorTime()), kT0 + 9 * 3600 + 1800);
    ASSERT_EQ(map.records.size(), 2u);
    EXPECT_EQ(map.records[1], &d.Records()[10]);
    // The zoom sink still reports hidden, so the placement passed it by.
    EXPECT_TRUE(zoom.records.empty());

    zoom.shown = true;
    // 100 px is 500 s, between 09:00:09 and 09:30:00; with no record there both sinks receive
    // nullptr, and the now shown zoom sink gets its first entry.
    ASSERT_TRUE(c.Place(100, 720)); // 500 s: inside the gap
    EXPECT_EQ(c.Time(), kT0 + 9 * 3600 + 500);
    ASSERT_EQ(zoom.records.size(), 1u);
    EXPECT_EQ(zoom.records[0], nullptr);
    EXPECT_EQ(map.records.back(), nullptr);

    EXPECT_FALSE(c.Place(5, 0)); // a grid of no width: nothing moves
    // The refused placement keeps the previous pixel 100 and offset 500.
    EXPECT_EQ(c.Pixel(), 100);
    EXPECT_EQ(d.CursorOffset(), 500);
}

TEST(DayGraphCursor, SecondStepsStopAtTheFirstAndLastRecord)
{
    CEDAData d;
    std::vector<DB_DRV_FrameInfo> recs;
    // Four records one second apart from the hour start, so offsets run 0..3.
    for (int i = 0; i < 4; ++i)
        recs.push_back(Record({kT0 + 3600 + i, 20, -1, 1000}));
    Load(d, {Log(recs)});
    FakeSink map;
    CDayGraphCursor c(&d);
    c.SetSinks(nullptr, &map);
    c.Reset(720); // the first record sits on the hour start
    // The reset already stands on the first record, so there is nothing earlier to step back to.
    EXPECT_FALSE(c.PrevSecond());
    for (int i = 1; i <= 3; ++i) {
        // Each second step moves offset and time together and hands on the record of that second.
        ASSERT_TRUE(c.NextSecond());
        EXPECT_EQ(c.Time(), kT0 + 3600 + i);
        EXPECT_EQ(d.CursorOffset(), i);
        EXPECT_EQ(map.records.back(), &d.Records()[size_t(i)]);
    }
    // Past the last record the step is refused and the offset stays 3.
    EXPECT_FALSE(c.NextSecond());
    EXPECT_EQ(d.CursorOffset(), 3);
    EXPECT_EQ(c.Pixel(), 0); // steps leave the pixel
    // A step back from the last record lands on the one before it, at +2.
    ASSERT_TRUE(c.PrevSecond());
    EXPECT_EQ(SystemTimeToTime(d.CursorTime()), kT0 + 3600 + 2);
}

// After a load the cursor stands on the first record, wherever it falls in its hour: time, offset
// and the record handed on; the pixel is the record's column, so a pixel step goes on from it.
TEST(DayGraphCursor, ResetPutsTheCursorOnTheFirstRecord)
{
    CEDAData d;
    std::vector<DB_DRV_FrameInfo> recs;
    // Twenty records starting half an hour into 09, so the first record is not on the span start.
    for (int i = 0; i < 20; ++i)
        recs.push_back(Record({kT0 + 9 * 3600 + 1800 + i, 20, -1, 1000}));
    Load(d, {Log(recs)});
    FakeSink zoom, map;
    CDayGraphCursor c(&d);
    c.SetSinks(&zoom, &map);
    c.Reset(720);
    EXPECT_EQ(c.Time(), kT0 + 9 * 3600 + 1800);
    EXPECT_EQ(SystemTimeToTime(d.CursorTime()), kT0 + 9 * 3600 + 1800);
    // 09:30:00 is 1800 s into the span, and 1800 * 720 / 3600 = 360 px.
    EXPECT_EQ(d.CursorOffset(), 1800);
    EXPECT_EQ(c.Pixel(), 360);
    ASSERT_EQ(map.records.size(), 1u);
    EXPECT_EQ(map.records[0], &d.Records()[0]);
    // The zoom sink is shown here, so it too receives the first record.
    ASSERT_EQ(zoom.records.size(), 1u);
    // One pixel on is 361 px, 1805 s; the check only asks that the offset grew.
    ASSERT_TRUE(c.NextPixel(720));
    EXPECT_GT(d.CursorOffset(), 1800);
    // Without a grid width the pixel stays 0; the time is the first record's all the same.
    c.Reset(0);
    EXPECT_EQ(c.Pixel(), 0);
    EXPECT_EQ(c.Time(), kT0 + 9 * 3600 + 1800);
}

TEST(DayGraphCursor, NothingMovesBeforeALoad)
{
    // An unloaded CEDAData: every move that needs a record is refused and nothing is handed on.
    CEDAData d;
    FakeSink map;
    CDayGraphCursor c(&d);
    c.SetSinks(nullptr, &map);
    c.Reset(720);
    EXPECT_FALSE(c.Place(10, 720));
    EXPECT_FALSE(c.StepSecond(false));
    EXPECT_FALSE(c.NextSecond());
    EXPECT_FALSE(c.PrevSecond());
    EXPECT_EQ(d.CursorOffset(), 0);
    // The cursor time stays all zero, so its year reads 0.
    EXPECT_EQ(d.CursorTime().wYear, 0);
    EXPECT_TRUE(map.records.empty());
    // Pixel steps still move the pixel; the placement ignores it.
    EXPECT_FALSE(c.NextPixel(720));
    EXPECT_EQ(c.Pixel(), 1);
    EXPECT_FALSE(c.PrevPixel(720));
    // The second step back is held at 0.
    EXPECT_FALSE(c.PrevPixel(720));
    EXPECT_EQ(c.Pixel(), 0);
    c.SetPixel(720);
    // At 720, the grid width, the pixel goes no further.
    EXPECT_FALSE(c.NextPixel(720));
    EXPECT_EQ(c.Pixel(), 720);
}

TEST(DayGraphPlot, WithoutRecordsOnlyFramesGridAndLegends)
{
    CEDAData empty;
    // A null pointer and an unloaded object must build the same picture.
    for (const CEDAData* d : std::initializer_list<const CEDAData*>{nullptr, &empty}) {
        DayGraphPlotInput in;
        in.data = d;
        in.width = 720, in.height = 200;
        const GraphPicture speed = BuildDayGrid(AnalysisPlot::Speed, in, {});
        const GraphPicture g = BuildDayGrid(AnalysisPlot::GSensor, in, {});
        // 4 frames, 24 hour lines, 21 rows, 2 legend lines, 6 squares, 5 texts
        EXPECT_EQ(speed.items.size(), 4u + 24 + 21 + 2 + 6 + 5);
        EXPECT_EQ(g.items.size(), 2u + 24 + 21 + 3 + 3 + 2 + 1);
        // No blue vertical line on column 0 over rows 0..200.
        EXPECT_EQ(LinesAt(speed, kBlue, 0, 0, 200), 0); // no cursor line
    }
}

TEST(DayGraphPlot, ZeroWidthGridPaintsOnlyItsFrame)
{
    CEDAData d;
    Load(d, {Log(Speeds({10, 20, 30}))});
    DayGraphPlotInput in = HourInput(d);
    // With no width only the frames remain: four items for the speed grid, two for the G grid.
    in.width = 0;
    EXPECT_EQ(BuildDayGrid(AnalysisPlot::Speed, in, {}).items.size(), 4u);
    EXPECT_EQ(BuildDayGrid(AnalysisPlot::GSensor, in, {}).items.size(), 2u);
}

TEST(DayGraphPlot, SpeedBandsAtTheThresholds)
{
    // Group 0: SPEED 80, ECOSPEED 60, RPM 2400. Each second opens its own column.
    struct Case {
        int speed, rpm;
        int bandA;       // 0 none, 1 blue (driving), 2 grey (idling)
        quint32 bandB;   // 0 none
        quint32 bandC;
    } cases[] = {
        {81, 2401, 1, kRed, kRed},
        {80, 2400, 1, kGreen, kBlue}, // equal to the limits: not over
        {60, 1000, 1, kGreen, kBlue},
        {59, 1000, 1, 0, kBlue},
        {0, 800, 2, 0, kBlue},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The key speed * 10000 + rpm keeps the cases apart; 81 km/h at 2401 rpm reads 812401.
        SCOPED_TRACE(c.speed * 10000 + c.rpm);
        CEDAData d;
        std::vector<DB_DRV_FrameInfo> recs;
        for (int i = 0; i < 4; ++i)
            recs.push_back(Record({kT0 + i, c.speed, -1, c.rpm}));
        // LoadAsIs keeps the records as given, with no acceleration pass changing them.
        LoadAsIs(d, recs);
        const GraphPicture p = BuildDayGrid(AnalysisPlot::Speed, HourInput(d), {});
        // P = 330 - 30 = 300 is the curve area's bottom; band A takes rows P+1..P+9, band B
        // P+11..P+19 and band C from P+21 to the last row, 329.
        const int P = kHourH - 30;
        // Four records give three drawn columns, 0..2, each drawn at x0 for the record of x0 + 1.
        for (int x0 = 0; x0 < 3; ++x0) {
            // Band A is blue at each tested speed above 0, grey at 0 km/h with 800 rpm, and empty
            // when both are 0.
            EXPECT_EQ(LinesAt(p, kBlue, x0, P + 1, P + 9), c.bandA == 1 ? 1 : 0);
            EXPECT_EQ(LinesAt(p, kGrey, x0, P + 1, P + 9), c.bandA == 2 ? 1 : 0);
            for (quint32 rgb : {kRed, kGreen})
                EXPECT_EQ(LinesAt(p, rgb, x0, P + 11, P + 19), c.bandB == rgb ? 1 : 0);
            for (quint32 rgb : {kRed, kBlue})
                EXPECT_EQ(LinesAt(p, rgb, x0, P + 21, kHourH - 1), c.bandC == rgb ? 1 : 0);
            // The speed curve and the RPM curve each draw a segment only when their own value is
            // above 0.
            EXPECT_EQ(SegmentsFrom(p, kRed, x0).size(), c.speed > 0 ? 1u : 0u);
            EXPECT_EQ(SegmentsFrom(p, kGrey, x0).size(), c.rpm > 0 ? 1u : 0u);
        }
    }
}

TEST(DayGraphPlot, GpsSpeedWithoutAFixDrawsOnlyTheEngine)
{
    // Seconds 0..3 with a fix, 4..7 without, 8..11 with.
    CEDAData d;
    std::vector<DB_DRV_FrameInfo> recs;
    for (int i = 0; i < 12; ++i)
        recs.push_back(Record({kT0 + i, 50, 50, 2000, 0, i >= 4 && i < 8 ? 0 : 1}));
    LoadAsIs(d, recs);
    DayGraphSettings s;
    // speedDisplay 1 plots the GPS speed; the default settings used further down plot the
    // car-pulse speed.
    s.speedDisplay = 1;
    const GraphPicture p = BuildDayGrid(AnalysisPlot::Speed, HourInput(d, s), {});
    const int P = kHourH - 30;
    for (int x0 = 0; x0 < 11; ++x0) {
        SCOPED_TRACE(x0);
        // The column drawn at x0 belongs to the record of x0 + 1.
        const bool fix = !(x0 + 1 >= 4 && x0 + 1 < 8);
        EXPECT_EQ(SegmentsFrom(p, kRed, x0).size(), fix ? 1u : 0u);
        EXPECT_EQ(LinesAt(p, kBlue, x0, P + 1, P + 9), fix ? 1 : 0);
        // 50 km/h is under ECOSPEED 60, so band B stays empty whether or not there is a fix.
        EXPECT_EQ(LinesAt(p, kRed, x0, P + 11, P + 19) + LinesAt(p, kGreen, x0, P + 11, P + 19), 0);
        // The RPM curve and the engine band C do not depend on the fix, so every column has them.
        EXPECT_EQ(SegmentsFrom(p, kGrey, x0).size(), 1u);
        EXPECT_EQ(LinesAt(p, kBlue, x0, P + 21, kHourH - 1), 1);
    }
    // The car-pulse speed ignores the fix.
    const GraphPicture pulse = BuildDayGrid(AnalysisPlot::Speed, HourInput(d), {});
    // Column 5 belongs to the record of second 6, which has no fix, yet the pulse curve is drawn
    // there.
    EXPECT_EQ(SegmentsFrom(pulse, kRed, 5).size(), 1u);
}

TEST(DayGraphPlot, ColumnsCarryTheLargestValueSinceThePreviousColumn)
{
    // 720 px over one hour: 5 seconds a column; seconds 0..4 in column 0, 5..9 in column 1.
    CEDAData d;
    const std::vector<int> speeds = {10, 10, 10, 10, 10, 20, 70, 30, 10, 10, 10, 10, 10, 10, 10};
    LoadAsIs(d, Speeds(speeds, 1000));
    DayGraphPlotInput in = HourInput(d);
    // P is 130 - 30 = 100, and the expected ends imply one pixel per km/h here.
    in.width = 720, in.height = 130; // P = 100
    const GraphPicture p = BuildDayGrid(AnalysisPlot::Speed, in, {});
    const auto seg0 = SegmentsFrom(p, kRed, 0);
    const auto seg1 = SegmentsFrom(p, kRed, 1);
    ASSERT_EQ(seg0.size(), 1u);
    ASSERT_EQ(seg1.size(), 1u);
    // Column 1 opens with second 5 (20) after the column-0 seconds 1..4 (10): 20.
    EXPECT_EQ(seg0[0].b.y(), 100 - 20);
    // Column 2 opens with second 10 and carries 70 from seconds 6..9.
    EXPECT_EQ(seg1[0].b.y(), 100 - 70);
    // 70 lies between ECOSPEED 60 and SPEED 80, so column 1's band B mark is green, not red.
    EXPECT_EQ(LinesAt(p, kGreen, 1, 111, 119), 1);
}

TEST(DayGraphPlot, GapsStartANewCurvePiece)
{
    CEDAData d;
    // Records at seconds 0, 1, 5 and 6: two pieces with a three-second hole.
    LoadAsIs(d, {Record({kT0, 30, -1, 900}), Record({kT0 + 1, 30, -1, 900}), Record({kT0 + 5, 30, -1, 900}),
                 Record({kT0 + 6, 30, -1, 900})});
    const GraphPicture p = BuildDayGrid(AnalysisPlot::Speed, HourInput(d), {});
    EXPECT_EQ(SegmentsFrom(p, kRed, 0).size(), 1u);
    // There is no record at second 2, so the first piece ends at column 1.
    EXPECT_EQ(SegmentsFrom(p, kRed, 1).size(), 0u);
    for (const GraphItem& i : p.items) {
        // Every red line above the bands in the first 100 columns is one column wide, so no line
        // bridges the hole from column 1 to 5.
        if (i.kind == GraphItem::Line && i.rgb == kRed && i.a.x() < 100 && i.a.y() < kHourH - 30) {
            EXPECT_EQ(i.b.x() - i.a.x(), 1);
        }
    }
    // The second piece starts again at column 5.
    EXPECT_EQ(SegmentsFrom(p, kRed, 5).size(), 1u);
}

TEST(DayGraphPlot, ValuesAboveTheScaleLeaveThroughTheTop)
{
    struct Case {
        int gridSpeed, speed, y; // P = 300
    } cases[] = {
        {100, 150, -150},
        {100, 100, 0},
        {0, 1, 0},      // a zero scale counts as 1
        {-5, 2, -300},
    };
    // y = P - speed * P / grid: 150 on a grid of 100 gives 300 - 450 = -150, above the picture; a
    // negative grid also counts as 1, so 2 gives 300 - 600 = -300.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        CEDAData d;
        // Two equal records give exactly one segment, from column 0.
        LoadAsIs(d, Speeds({c.speed, c.speed}, 0));
        DayGraphSettings s;
        s.edr.gridSpeed = c.gridSpeed;
        const auto seg = SegmentsFrom(BuildDayGrid(AnalysisPlot::Speed, HourInput(d, s), {}), kRed, 0);
        ASSERT_EQ(seg.size(), 1u);
        EXPECT_EQ(seg[0].b.y(), c.y);
    }
}

TEST(DayGraphPlot, GSensorCurvesAndHarshBand)
{
    // GX of group 0 is 400. The derived acceleration 30000 means none and is never red.
    struct Case {
        int accel;
        bool red;
        int gx;
    } cases[] = {{401, true, 400}, {400, false, 400}, {-500, true, 400}, {30000, false, 400}, {30000, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accel);
        CEDAData d;
        std::vector<DB_DRV_FrameInfo> recs;
        for (int i = 0; i < 4; ++i) {
            // The fifth field becomes AccelX, which LoadAsIs keeps, and it alone decides the harsh
            // band: 401 and -500 pass the limit 400 by size, 400 does not; the curves come from
            // DeviceAccelX, AccelY and AccelZ.
            DB_DRV_FrameInfo r = Record({kT0 + i, 30, -1, 1000, c.accel});
            r.DeviceAccelX = 500;
            r.AccelY = -250;
            r.AccelZ = 1500;
            recs.push_back(r);
        }
        EdrSettings edr;
        // Setting gx to 0 in the last case shows 30000 stays unmarked even against a zero limit.
        edr.checkGroups[0].gx = c.gx;
        LoadAsIs(d, recs, edr);
        DayGraphSettings s;
        s.edr = edr;
        DayGraphPlotInput in = HourInput(d, s);
        in.height = 210; // P = 200, mid = 100
        const GraphPicture p = BuildDayGrid(AnalysisPlot::GSensor, in, {});
        const int P = 200;
        // The harsh band runs from P + 1 to row 209; each column there is either red or band grey.
        EXPECT_EQ(LinesAt(p, kRed, 2, P + 1, 209), c.red ? 1 : 0);
        EXPECT_EQ(LinesAt(p, kRed, 1, P + 1, 209), c.red ? 2 : 0); // x0 - 1 of the next column too
        EXPECT_EQ(LinesAt(p, kBand, 2, P + 1, 209), c.red ? 0 : 1);
        // The curves map 1000 units to one G over a half-height of 100: DeviceAccelX 500 lands at
        // 100 - 50, AccelY -250 at 100 + 25, and AccelZ 1500 drops one G first, landing at 100 -
        // 50.
        const auto x = SegmentsFrom(p, kRed, 1), y = SegmentsFrom(p, kGreen, 1), z = SegmentsFrom(p, kBlue, 1);
        ASSERT_EQ(x.size(), 1u);
        EXPECT_EQ(x[0].b.y(), 100 - 50);  // 0.5 G of a 1 G half-height of 100
        EXPECT_EQ(y[0].b.y(), 100 + 25);
        EXPECT_EQ(z[0].b.y(), 100 - 50); // Z less one G
    }
}

TEST(DayGraphPlot, SlotBarsWithTheirIds)
{
    CEDAData d;
    // CAR-A's three speeds and CAR-B's two records at kT0 + 600 load as two slots.
    Load(d, {Log(Speeds({10, 10, 10}), QStringLiteral("CAR-A")),
             Log({Record({kT0 + 600, 10, -1, 900}), Record({kT0 + 601, 10, -1, 900})}, QStringLiteral("CAR-B"))});
    ASSERT_EQ(d.Summary().SlotCount, 2u);
    const GraphPicture p = BuildDayGrid(AnalysisPlot::GSensor, HourInput(d), {});
    std::vector<GraphItem> bars;
    // Slot bars are the fills whose bottom edge is row 15.
    for (const GraphItem& i : p.items)
        if (i.kind == GraphItem::Fill && i.b.y() == 15)
            bars.push_back(i);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].a, QPoint(0, 0));
    // The first bar runs from column 0 to column 2.
    EXPECT_EQ(bars[0].b.x(), 2);
    EXPECT_EQ(bars[0].rgb, GraphRgb(180, 180, 180));
    EXPECT_EQ(bars[1].a, QPoint(600, 0));
    // The second slot takes the darker shade, 160 against the first's 180.
    EXPECT_EQ(bars[1].rgb, GraphRgb(160, 160, 160));
    const std::vector<QString> t = Texts(p);
    // The second slot's identifier is drawn as text.
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("CAR-B")), t.end());
}

QString TextAt(const GraphPicture& p, int x, int y)
{
    for (const GraphItem& i : p.items)
        if (i.kind == GraphItem::Text && i.a == QPoint(x, y))
            return i.text;
    return QStringLiteral("<none>");
}

TEST(DayGraphSummary, CountsRatesAndShares)
{
    struct Case {
        quint32 records, brakes, overSpeedSeconds;
        const char* brakeText;
        const char* overSpeedText;
    } cases[] = {
        {1800, 3, 0, "3 ( 3.00/Hour )", "00:00:00 ( 0.00% )"},
        {7200, 3, 0, "3 ( 1.50/Hour )", "00:00:00 ( 0.00% )"},
        {3600, 0, 100, "0 ( 0.00/Hour )", "00:01:40 ( 2.78% )"},
        {3600, 0, 3599, "0 ( 0.00/Hour )", "00:59:59 ( 99.97% )"},
        {9040, 0, 89, "0 ( 0.00/Hour )", "00:01:29 ( 0.98% )"},
    };
    // Three brakes in 1800 s read 3.00/Hour, so under an hour counts as a whole hour, while 7200 s
    // spreads them to 1.50; over-speed shares are 100 / 3600 = 2.78%, 3599 / 3600 = 99.97%, 89 /
    // 9040 = 0.98%.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        DB_DRV_Summary s;
        s.Seconds = c.records;
        s.BrakeCount = c.brakes;
        s.OverSpeedSeconds = c.overSpeedSeconds;
        // Brake text is read at (550, 35) and the over-speed text at (770, 35), each time as
        // hh:mm:ss with a two-place share.
        const GraphPicture p = BuildSummaryPanel(800, 100, &s, {});
        EXPECT_EQ(TextAt(p, 550, 35), c.brakeText);
        EXPECT_EQ(TextAt(p, 770, 35), c.overSpeedText);
    }
}

TEST(DayGraphSummary, TitleIdsAndUnits)
{
    DB_DRV_Summary s;
    s.Seconds = 5400;
    s.FirstTime = At(kT0 + 9 * 3600 + 15 * 60 + 20);
    s.LastTime = At(kT0 + 11 * 3600 + 40 * 60 + 5);
    s.Distance = 12345;
    s.TopSpeed = 100;
    s.AverageSpeed = 42;
    const QString id = QStringLiteral("CAR-7");
    for (int i = 0; i < id.size(); ++i)
        s.SlotTable[0].VehicleId[size_t(2 * i)] = quint8(id[i].unicode());
    DayGraphSettings km;
    const GraphPicture p = BuildSummaryPanel(800, 100, &s, km);
    EXPECT_EQ(p.items[0].kind, GraphItem::Fill);
    EXPECT_EQ(p.items[0].rgb, GraphRgb(0, 0, 0));
    EXPECT_EQ(TextAt(p, 10, 10), "2024.05.14 09:15  ~  2024.05.14 11:40");
    EXPECT_EQ(TextAt(p, 10, 35), "VEHICLEID : CAR-7");
    // 5400 s reads 01:30:00; 12345 reads 12.35 km, or 7.67 Mile; top speed 100 reads 62.14 MPH and
    // the average 42 reads 26.10 MPH.
    EXPECT_EQ(TextAt(p, 350, 35), "01:30:00");
    EXPECT_EQ(TextAt(p, 350, 50), "12.35 km");
    EXPECT_EQ(TextAt(p, 350, 65), "100 km/h");
    EXPECT_EQ(TextAt(p, 380, 65), "OVERRPM");
    EXPECT_EQ(TextAt(p, 380, 80), "OVERRPM");
    DayGraphSettings mile;
    mile.useMile = 1;
    const GraphPicture m = BuildSummaryPanel(800, 100, &s, mile);
    EXPECT_EQ(TextAt(m, 350, 50), "7.67 Mile");
    EXPECT_EQ(TextAt(m, 350, 65), "62.14 MPH");
    EXPECT_EQ(TextAt(m, 350, 80), "26.10 MPH");

    const GraphPicture none = BuildSummaryPanel(800, 100, nullptr, km);
    // Without a summary the panel is only its background fill.
    ASSERT_EQ(none.items.size(), 1u); // a black strip
}

TEST(DayGraphSummary, MeasuredTextsNeverOverlapInARowOrTheTitle)
{
    DB_DRV_Summary s;
    s.Seconds = 86280;
    s.OverEcoSeconds = 147;
    // 8 px a character: wide enough that the fixed places would run texts into each other.
    const SummaryMeasure measure{[](const QString& t) { return 8 * int(t.size()); },
                                 [](const QString& t) { return 11 * int(t.size()); }, 18};
    const GraphPicture p = BuildSummaryPanel(1600, 100, &s, {}, &measure);
    std::map<int, std::vector<std::pair<int, int>>> spans; // row y: [left, right) of each text
    int titleEnd = 0;
    for (const GraphItem& i : p.items) {
        if (i.kind != GraphItem::Text)
            continue;
        if (i.font == GraphItem::Title) {
            // The title's end uses the same 11 px a character the measure gives, matching the
            // layout's own idea of its width.
            titleEnd = i.a.x() + 11 * int(i.text.size());
            continue;
        }
        EXPECT_FALSE(i.rightAligned);
        // Every other text must be left-aligned, so its span starts at its x and is 8 px a
        // character wide.
        spans[i.a.y()].push_back({i.a.x(), i.a.x() + 8 * int(i.text.size())});
    }
    ASSERT_EQ(spans.size(), 5u); // rows 20, 35, 50, 65, 80
    // The first text of row 20 must start after the title's end.
    EXPECT_GT(spans[20].front().first, titleEnd);
    for (auto& [y, row] : spans) {
        SCOPED_TRACE(y);
        for (size_t k = 1; k < row.size(); ++k)
            EXPECT_GT(row[k].first, row[k - 1].second);
    }
    // A text with room keeps its place: the identifiers at 10, the values' right edges where
    // nothing pushed them.
    EXPECT_EQ(spans[35].front().first, 10);
    // The driver identifier with no value ends in its separator.
    EXPECT_EQ(TextAt(p, 10, 50), "DRIVERID : ");
}

} // namespace
