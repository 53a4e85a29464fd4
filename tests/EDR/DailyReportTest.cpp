// The daily report page as data, headless.
//
// The chart strip spans x 60..870 (810 units) over the hours shown; a day from 22:00 over four
// hours puts a column of 202.5 units on each hour:
//
//   22:00     23:00     00:00     01:00     02:00
//   |x 60     |262      |465      |667      |870     (labels 5 to the left)
#include "EdaTestKit.h"
#include "roadlens/EDR/DailyReportData.h"

#include <gtest/gtest.h>

using edakit::kT0;

namespace {

QString At(const std::vector<DailyText>& texts, int x, int y)
{
    for (const DailyText& t : texts)
        if (t.at == QPoint(x, y))
            return t.text;
    return QStringLiteral("<none>");
}

// One fixed day in which only the driving seconds vary: 12340 m, top speed 100, average 50, 10
// accelerations, 2 starts, 3 klaxons and 75 s over the speed limit.
DB_DRV_Summary Summary(quint32 seconds)
{
    DB_DRV_Summary s{};
    s.Seconds = seconds;
    // The third field does not appear in the period text, which reads 2024/05/14 09:05 ~
    // 2024/05/14 17:30.
    s.FirstTime = {2024, 5, 0, 14, 9, 5, 0, 0};
    s.LastTime = {2024, 5, 0, 14, 17, 30, 0, 0};
    s.Distance = 12340;
    s.TopSpeed = 100;
    s.AverageSpeed = 50;
    s.AccelCount = 10;
    s.StartCount = 2;
    s.KlaxonCount = 3;
    s.OverSpeedSeconds = 75;
    // Even bytes take A, B, C and so on while the odd bytes stay zero; the header shows
    // ABCDEFGHIJKL.
    for (size_t i = 0; i < s.DriverId.size(); i += 2)
        s.DriverId[i] = quint8('A' + i / 2 % 26);
    return s;
}

} // namespace

// 9 seconds gives no texts at all, and 10 gives a full page.
TEST(DailyReport, NineRecordsBlankTenFull)
{
    DailyReportOptions o;
    EXPECT_TRUE(DailyReportTexts(Summary(9), o).empty());
    const auto t = DailyReportTexts(Summary(10), o);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(At(t, 185, 61), QStringLiteral("2024/05/14 09:05 ~ 2024/05/14 17:30"));
    EXPECT_EQ(At(t, 185, 123), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(At(t, 185, 154), QStringLiteral("12.34 Km "));
    // 10 seconds shows as 00:00:10, and the 75 s over the limit as 00:01:15.
    EXPECT_EQ(At(t, 560, 154), QStringLiteral("00:00:10"));
    EXPECT_EQ(At(t, 185, 183), QStringLiteral(" - "));
    EXPECT_EQ(At(t, 665, 790), QStringLiteral("100"));
    EXPECT_EQ(At(t, 670, 800), QStringLiteral("km/h"));
    EXPECT_EQ(At(t, 855, 666), QStringLiteral("10"));
    EXPECT_EQ(At(t, 855, 945), QStringLiteral("10"));
    EXPECT_EQ(At(t, 805, 759), QStringLiteral("00:01:15"));
    EXPECT_EQ(At(t, 855, 852), QStringLiteral("3"));
}

TEST(DailyReport, KlaxonWeightZeroHidesPointsAndFillsTheDial)
{
    DailyReportOptions o; // POINTWEIGHT_SKLAXON 0 by default
    const auto t = DailyReportTexts(Summary(10), o);
    // Below an hour a rate is the count itself: 3 klaxons show 3.00, while the points and grade
    // cells show dashes or nothing.
    EXPECT_EQ(At(t, 665, 852), QStringLiteral("3.00"));
    EXPECT_EQ(At(t, 742, 852), QStringLiteral(" - "));
    EXPECT_EQ(At(t, 785, 852), QStringLiteral("-"));
    EXPECT_EQ(At(t, 745, 852), QStringLiteral("<none>"));
    EXPECT_EQ(DailyReportDials(Summary(10), o.settings).safety[7], 5);

    o.settings.pointWeights[kWtSKlaxon] = 10;
    const auto shown = DailyReportTexts(Summary(10), o);
    EXPECT_EQ(At(shown, 787, 852), QStringLiteral("E")); // 3 an hour is beyond D
    // A non-zero weight grades the klaxons; 3 an hour grades E, and the dial entry drops from 5 to
    // 1.
    EXPECT_EQ(DailyReportDials(Summary(10), o.settings).safety[7], 1);
}

TEST(DailyReport, Miles)
{
    DailyReportOptions o;
    o.useMile = 1;
    const auto t = DailyReportTexts(Summary(10), o);
    // 12.34 km shows as 7.67 miles, and speeds 100 and 50 as 62 and 31.
    EXPECT_EQ(At(t, 185, 154), QStringLiteral("7.67 Mile "));
    EXPECT_EQ(At(t, 665, 790), QStringLiteral("62"));
    EXPECT_EQ(At(t, 665, 821), QStringLiteral("31"));
    EXPECT_EQ(At(t, 670, 800), QStringLiteral("MPH"));
    EXPECT_EQ(At(t, 670, 831), QStringLiteral("MPH"));
}

TEST(DailyReport, RatesPerHourFromAnHour)
{
    // 10 accelerations in 3599 s and in 3600 s both show 10.00, while 7200 s halves the rate to
    // 5.00.
    for (auto [seconds, rate] : {std::pair{3599u, "10.00"}, {3600u, "10.00"}, {7200u, "5.00"}}) {
        DB_DRV_Summary s = Summary(seconds);
        EXPECT_EQ(At(DailyReportTexts(s, {}), 665, 666), QString::fromLatin1(rate)) << seconds;
        EXPECT_EQ(At(DailyReportTexts(s, {}), 665, 945), QString::fromLatin1(rate)) << seconds;
    }
    // Below an hour the count itself, from an hour on per hour.
    DB_DRV_Summary s = Summary(3599);
    s.StartCount = 4;
    EXPECT_EQ(At(DailyReportTexts(s, {}), 665, 635), QStringLiteral("4.00"));
    s.Seconds = 3600 * 2;
    EXPECT_EQ(At(DailyReportTexts(s, {}), 665, 635), QStringLiteral("2.00"));
}

// Shares are the seconds over a limit divided by the driving seconds, shown with two decimals.
TEST(DailyReport, TimeSharesWithTheirHundredthsGradesOnWholePercent)
{
    // 2 h 30 min 40 s of driving: 1 min 29 s over the speed limit, 3 min 9 s over the economy
    // speed, 1 min 50 s over the RPM limit.
    DB_DRV_Summary s = Summary(9040);
    // 89 / 9040 = 0.98%, 189 / 9040 = 2.09% and 110 / 9040 = 1.22%, matching the values checked
    // below.
    s.OverSpeedSeconds = 89;
    s.OverEcoSeconds = 189;
    s.OverRpmSeconds = 110;
    DailyReportOptions o;
    // The thresholds and a non-zero weight make the grade appear; 0.98% counts as whole percent 0.
    o.settings.judge[kJudSpeedDurationP] = {0, 1, 2, 3};
    o.settings.pointWeights[kWtOverSpeedDur] = 10;
    const auto t = DailyReportTexts(s, o);
    EXPECT_EQ(At(t, 665, 759), QStringLiteral("0.98"));
    EXPECT_EQ(At(t, 665, 1038), QStringLiteral("2.09"));
    EXPECT_EQ(At(t, 665, 1100), QStringLiteral("1.22"));
    // The grade takes the whole percent: 0 is within A's 0.
    EXPECT_EQ(At(t, 787, 759), QStringLiteral("A"));
}

TEST(DailyReport, SafetyAndEconomyPointsOfOneItem)
{
    DailyReportOptions o;
    // 10 accelerations grade E, so each item takes the fifth entry of its table: 55 for safety and
    // 40 for economy.
    o.settings.points[kPtSSccel] = {95, 85, 75, 65, 55};
    o.settings.points[kPtEAccel] = {90, 80, 70, 60, 40};
    const auto t = DailyReportTexts(Summary(10), o); // 10 accelerations: grade E
    EXPECT_EQ(At(t, 745, 666), QStringLiteral("55"));
    EXPECT_EQ(At(t, 745, 945), QStringLiteral("40"));
    EXPECT_EQ(At(t, 787, 666), At(t, 787, 945));
}

TEST(DailyCharts, HourLabelsFrom22Over4Hours)
{
    CEDAData d;
    // 22:00 .. 01:30 of the next day
    std::vector<DB_DRV_FrameInfo> recs;
    // Records every 60 s from 22:00 for 12600 s, or 3.5 h, which the data shows as 4 hours.
    const qint32 start = kT0 + 22 * 3600;
    for (int i = 0; i < 12600; i += 60)
        recs.push_back(edakit::Record({start + i, 50, -1, 1500}));
    edakit::Load(d, {edakit::Log(recs)});
    ASSERT_EQ(d.HoursShown(), 4);
    const DailyCharts c = DailyReportCharts(d, {});
    std::vector<std::pair<int, QString>> labels;
    // Keeps the hour labels: texts on the label row, from the first label at x 55 onward.
    for (const DailyText& t : c.texts)
        if (t.at.y() == 584 && t.at.x() >= 55)
            labels.push_back({t.at.x(), t.text});
    const std::vector<std::pair<int, QString>> want = {
        {55, "22"}, {257, "23"}, {460, "0"}, {662, "1"}, {865, "2"}};
    EXPECT_EQ(labels, want);
    // Both charts span the strip's 810 units; speed lies above the RPM chart.
    EXPECT_EQ(c.speedChart, QRect(QPoint(60, 243), QPoint(870, 399)));
    EXPECT_EQ(c.rpmChart, QRect(QPoint(60, 419), QPoint(870, 575)));
}

TEST(DailyCharts, GapBreaksCurvesAndOverScaleStaysInItsChart)
{
    CEDAData d;
    // One hour shown (810 units): seconds 0..399, a gap of 200 seconds, then 600..999; speed
    // 250 over a grid of 100 and RPM 9000 over 3000.
    std::vector<DB_DRV_FrameInfo> recs;
    // The gap runs from 400 × 0.225 + 60 = 150 to 600 × 0.225 + 60 = 195 units.
    for (int i = 0; i < 1000; ++i)
        if (i < 400 || i >= 600)
            recs.push_back(edakit::Record({kT0 + i, 250, -1, 9000}));
    edakit::Load(d, {edakit::Log(recs)});
    ASSERT_EQ(d.HoursShown(), 1);
    DailyReportOptions o;
    o.speedDisplay = 0;
    const DailyCharts c = DailyReportCharts(d, o);
    const int gapStart = int(400 * (810.0 / 3600) + 60), gapEnd = int(600 * (810.0 / 3600) + 60);
    int red = 0;
    for (const DailyLine& l : c.curves) {
        // Vertical segments are marks, not curve steps, so the gap check skips them.
        if (l.line.x1() == l.line.x2())
            continue; // marks
        // No curve segment may bridge the gap.
        EXPECT_FALSE(l.line.x1() < gapStart + 1 && l.line.x2() > gapEnd - 1) << l.line.x1() << ".." << l.line.x2();
        // Red segments belong to the speed chart and all others to the RPM chart; values beyond
        // the grid must stay inside their own chart.
        const QRect chart = l.pen == DailyLine::Red ? c.speedChart : c.rpmChart;
        EXPECT_GE(std::min(l.line.y1(), l.line.y2()), chart.top());
        EXPECT_LE(std::max(l.line.y1(), l.line.y2()), chart.bottom());
        red += l.pen == DailyLine::Red;
    }
    // Makes sure the speed curve was actually drawn, so the bounds checks above were not passed
    // with no segments at all.
    EXPECT_GT(red, 100);
}
