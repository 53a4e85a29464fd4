// The zoom graph's primitives and the zoom report's values, headless.
//
// Records sit around 10:41 of 2024-05-14 (local seconds). With GRID_MINVALUE 2 and the cursor
// at 10:41:37 the span is one pixel a second on a grid 120 wide:
//
//   10:41:00          10:41:37                     10:43:00
//   |x = 0 ............ cursor x = 37 ............ x = 120|
//
// The speed grid plots a second at the end of its own width (x = offset + 1), the G-sensor grid
// at its start (x = offset); only neighbouring columns are joined and band-marked.
#include "EdaTestKit.h"
#include "common/core/TimeBase.h"
#include "roadlens/EDR/ZoomGraphPlot.h"
#include "roadlens/EDR/ZoomReportText.h"

#include <gtest/gtest.h>

using namespace graphcolour;
using edakit::kT0;

namespace {

constexpr qint32 At(int h, int m, int s) { return kT0 + h * 3600 + m * 60 + s; }

SYSTEMTIME Clock(qint32 t) { return MsToSystemTime(qint64(t) * 1000); }

// A loaded day of these records (fewer than ten: the recorded G values stay as given).
void LoadDay(CEDAData& d, const std::vector<DB_DRV_FrameInfo>& records, const EdrSettings& s = {})
{
    edakit::Load(d, {edakit::Log(records)}, s);
    ASSERT_TRUE(d.IsLoaded());
}

std::vector<QString> TextsAtRow(const GraphPicture& p, int y)
{
    std::vector<QString> out;
    for (const GraphItem& i : p.items)
        if (i.kind == GraphItem::Text && i.a.y() == y)
            out.push_back(i.text);
    return out;
}

std::vector<std::pair<QPoint, QPoint>> Items(const GraphPicture& p, GraphItem::Kind kind, quint32 rgb, size_t from)
{
    std::vector<std::pair<QPoint, QPoint>> out;
    for (size_t k = from; k < p.items.size(); ++k)
        if (p.items[k].kind == kind && p.items[k].rgb == rgb)
            out.push_back({p.items[k].a, p.items[k].b});
    return out;
}

DayGraphLegends Legends() { return {}; }

} // namespace

TEST(ZoomSpan, MinuteLabelsAndCursor)
{
    const struct {
        int minutes;
        qint32 cursor;
        qint32 start;
        std::vector<QString> labels;
    } cases[] = {
        {2, At(10, 41, 37), At(10, 41, 0), {"41", "42", "43"}},
        {5, At(10, 1, 10), At(9, 59, 0), {"59", "0", "1", "2", "3", "4"}},
        {5, At(10, 58, 10), At(10, 56, 0), {"56", "57", "58", "59", "0", "1"}},
        {0, At(10, 41, 37), At(10, 41, 0), {"41", "42"}}, // counts as one minute
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        const ZoomSpan span = ZoomSpan::Make(c.minutes, true, Clock(c.cursor), 120);
        EXPECT_EQ(span.start, c.start);
        EXPECT_EQ(span.end, c.start + std::max(c.minutes, 1) * 60);
        const GraphPicture scale =
            BuildGraphScale(kZoomSpeedPlot, 170, 200, 120, 182, span.minutes, span.startMinute, {}, QStringLiteral("min"));
        std::vector<QString> labels = TextsAtRow(scale, 184);
        // One row from the left: the first minute, the caption, the other minutes.
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels[1], QStringLiteral("min"));
        labels.erase(labels.begin() + 1);
        EXPECT_EQ(labels, c.labels);
    }
    // Without data the labels count from 0 and nothing has a scale.
    const ZoomSpan none = ZoomSpan::Make(2, false, Clock(At(10, 41, 37)), 120);
    EXPECT_EQ(none.startMinute, 0);
    EXPECT_FALSE(none.SecondAt(10).has_value());
}

TEST(ZoomSpeedGrid, CursorAndNeighbouringSecondsOnly)
{
    // 10:41:10 and :11 are neighbours; :14 follows a gap of three seconds.
    CEDAData d;
    std::vector<DB_DRV_FrameInfo> recs;
    for (int s : {10, 11, 14})
        recs.push_back(edakit::Record({At(10, 41, s), 50, -1, 1500}));
    LoadDay(d, recs);
    d.SetCursorTime(Clock(At(10, 41, 37)));

    ZoomPlotInput in{&d, 120, 130, 2, {}};
    ZoomSpan span;
    const GraphPicture p = BuildZoomGrid(AnalysisPlot::Speed, in, Legends(), &span);
    const int P = 100;
    const size_t from = p.backgroundItems;
    auto cursor = Items(p, GraphItem::Line, kBlue, from);
    std::erase_if(cursor, [](const auto& l) { return l.first.y() != 0; }); // band C's lines
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].first, QPoint(37, 0));
    EXPECT_EQ(cursor[0].second, QPoint(37, P));

    const int y50 = P - 50 * P / 100, y1500 = P - 1500 * P / 3000;
    using Seg = std::pair<QPoint, QPoint>;
    EXPECT_EQ(Items(p, GraphItem::Line, kRed, from), (std::vector<Seg>{{{11, y50}, {12, y50}}}));
    EXPECT_EQ(Items(p, GraphItem::Line, kGrey, from), (std::vector<Seg>{{{11, y1500}, {12, y1500}}}));
    // Bands A and C at the joined column only, two pixels wide (trunc(p + 1)).
    EXPECT_EQ(Items(p, GraphItem::Fill, kBlue, from),
              (std::vector<Seg>{{{11, P + 21}, {13, 129}}, {{11, P + 1}, {13, P + 9}}}));
    // 50 km/h: below group 0's economy speed, so no band B mark.
    EXPECT_TRUE(Items(p, GraphItem::Fill, kGreen, from).empty());

    // Hovering: :11 has its record, :12 has none.
    EXPECT_EQ(span.SecondAt(11), At(10, 41, 11));
    ASSERT_NE(FindZoomRecord(d, *span.SecondAt(11)), nullptr);
    EXPECT_EQ(FindZoomRecord(d, *span.SecondAt(11))->Time, At(10, 41, 11));
    EXPECT_EQ(FindZoomRecord(d, *span.SecondAt(12)), nullptr);
}

// The loader puts every record in group 0; the bands judge by its limits.
TEST(ZoomSpeedGrid, SpeedBands)
{
    CEDAData d;
    std::vector<DB_DRV_FrameInfo> recs;
    for (int sec : {10, 11, 12})
        recs.push_back(edakit::Record({At(10, 41, sec), sec == 12 ? 90 : 60, -1, 1500}));
    LoadDay(d, recs);
    d.SetCursorTime(Clock(At(10, 41, 37)));
    const GraphPicture p = BuildZoomGrid(AnalysisPlot::Speed, {&d, 120, 130, 2, {}}, Legends());
    using Seg = std::pair<QPoint, QPoint>;
    // 60 km/h: economy speed (green); 90 km/h over the limit of 80: red.
    EXPECT_EQ(Items(p, GraphItem::Fill, kGreen, p.backgroundItems), (std::vector<Seg>{{{11, 111}, {13, 119}}}));
    EXPECT_EQ(Items(p, GraphItem::Fill, kRed, p.backgroundItems), (std::vector<Seg>{{{12, 111}, {14, 119}}}));
}

TEST(ZoomGSensorGrid, HarshBlockOverGx)
{
    CEDAData d;
    std::vector<DB_DRV_FrameInfo> recs;
    for (int sec : {10, 11, 12})
        recs.push_back(edakit::Record({At(10, 41, sec), 50, -1, 1500, sec == 11 ? 200 : 50}));
    LoadDay(d, recs);
    d.SetCursorTime(Clock(At(10, 41, 37)));
    using Seg = std::pair<QPoint, QPoint>;
    const int P = 100;
    for (int gx : {100, 400}) {
        DayGraphSettings gs;
        gs.edr.checkGroups[0].gx = gx;
        const GraphPicture p = BuildZoomGrid(AnalysisPlot::GSensor, {&d, 120, 110, 2, gs}, Legends());
        // Column 10 carries the 200 mG of 10:41:11, column 11 the 50 of :12.
        const std::vector<Seg> harsh{{{10, P + 1}, {12, P + 9}}}, calm{{{11, P + 1}, {13, P + 9}}};
        EXPECT_EQ(Items(p, GraphItem::Fill, kRed, p.backgroundItems), gx == 100 ? harsh : std::vector<Seg>{}) << gx;
        std::vector<Seg> grey = calm;
        if (gx == 400)
            grey.insert(grey.begin(), harsh[0]);
        EXPECT_EQ(Items(p, GraphItem::Fill, kBand, p.backgroundItems), grey) << gx;
    }
}

TEST(ZoomGrids, ZeroWidthPaintsOnlyTheFrame)
{
    CEDAData d;
    LoadDay(d, {edakit::Record({At(10, 41, 10), 50})});
    for (const GraphPicture& p : {BuildZoomGrid(AnalysisPlot::Speed, {&d, 0, 130, 2, {}}, Legends()),
                                  BuildZoomGrid(AnalysisPlot::GSensor, {&d, 0, 110, 0, {}}, Legends())})
        for (const GraphItem& i : p.items)
            EXPECT_EQ(i.kind, GraphItem::Frame);
}

TEST(ZoomReadout, Texts)
{
    DB_DRV_FrameInfo r = edakit::Record({At(10, 41, 37), 88, 70, 2100, 0, 0});
    r.DeviceAccelX = 123;
    r.AccelY = -45;
    r.AccelZ = 1000;
    const QString time = QStringLiteral("2024.05.14 10:41:37");
    const auto texts = [](const DB_DRV_FrameInfo& rec, int speedDisplay, int useMile) {
        DayGraphSettings s;
        s.speedDisplay = speedDisplay;
        s.useMile = useMile;
        return TextsAtRow(BuildZoomReadout(rec, s), 4);
    };
    using V = std::vector<QString>;
    EXPECT_EQ(texts(r, 0, 0), (V{time, "X :", "0.123", "Y :", "-0.045", "Z :", "0.000", "88 km/h", "RPM : ", "2100"}));
    EXPECT_EQ(texts(r, 0, 1), (V{time, "X :", "0.123", "Y :", "-0.045", "Z :", "0.000", "54 MPH", "RPM : ", "2100"}));
    // The GPS source without a fix: no speed at all.
    EXPECT_EQ(texts(r, 1, 0), (V{time, "X :", "0.123", "Y :", "-0.045", "Z :", "0.000", "RPM : ", "2100"}));
    r.GpsValid = 1;
    EXPECT_EQ(texts(r, 1, 0)[7], QStringLiteral("70 km/h"));

    DB_DRV_FrameInfo noSignature = r, noByte4 = r;
    noSignature.Signature = 0;
    noByte4.Valid = 0;
    EXPECT_TRUE(texts(noSignature, 0, 0).empty());
    EXPECT_TRUE(texts(noByte4, 0, 0).empty());
    EXPECT_TRUE(texts(DB_DRV_FrameInfo{}, 0, 0).empty()); // a cursor second without a record
}

TEST(ZoomReport, Values)
{
    DB_DRV_Summary s{};
    s.Seconds = 3;
    s.Distance = 12340;
    s.TopSpeed = 100;
    s.AverageSpeed = 50;
    s.OverSpeedSeconds = 1;
    s.AccelCount = 10;
    for (size_t i = 0; i < s.DriverId.size(); i += 2)
        s.DriverId[i] = quint8('A' + i / 2 % 26); // no terminator anywhere
    const auto value = [](const std::vector<ReportText>& t, int x, int y) {
        for (const ReportText& r : t)
            if (r.at == QPoint(x, y))
                return r.text;
        return QStringLiteral("<none>");
    };
    const auto km = ZoomReportTexts(s, {}, 0);
    EXPECT_EQ(value(km, 400, 670), QStringLiteral("12.34 km"));
    EXPECT_EQ(value(km, 400, 700), QStringLiteral("100 km/h"));
    EXPECT_EQ(value(km, 400, 730), QStringLiteral("50 km/h"));
    EXPECT_EQ(value(km, 400, 640), QStringLiteral("00:00:03"));
    EXPECT_EQ(value(km, 850, 670), QStringLiteral("00:00:01 ( 33.33% )"));
    EXPECT_EQ(value(km, 220, 55), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(value(km, 20, 670), QStringLiteral("DISTANCE")); // the label: its key without a language file
    const auto mile = ZoomReportTexts(s, {}, 1);
    EXPECT_EQ(value(mile, 400, 670), QStringLiteral("7.67 Mile"));
    EXPECT_EQ(value(mile, 400, 700), QStringLiteral("62.14 MPH"));

    // Rates: the count itself below an hour of records, per hour from then on.
    for (auto [seconds, rate] : {std::pair{3599u, "10 ( 10.00/Hour )"}, {3600u, "10 ( 10.00/Hour )"},
                                 {5400u, "10 ( 6.67/Hour )"}}) {
        s.Seconds = seconds;
        EXPECT_EQ(value(ZoomReportTexts(s, {}, 0), 400, 760), QString::fromLatin1(rate)) << seconds;
    }
    s.Seconds = 0;
    EXPECT_TRUE(ZoomReportTexts(s, {}, 0).empty());

    SYSTEMTIME now{};
    now.wYear = 2026, now.wMonth = 12, now.wDay = 3, now.wHour = 4, now.wMinute = 5, now.wSecond = 6;
    const ReportText printed = ReportPrintTime(now);
    EXPECT_EQ(printed.at, QPoint(650, 1232));
    EXPECT_EQ(printed.text, QStringLiteral("2026.12.03 04:05:06"));
}
