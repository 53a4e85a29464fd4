/*
 * Turns a drive summary and the loaded records into the daily report page as plain data for a
 * painter. DailyReportTexts and DailyReportDials each score their own copy of the summary with
 * CEDAData::ScoreDrive, then place its rates, points, grades and counts in the form's cells.
 * DailyReportCharts lays out the speed and RPM chart strip from the records, check groups and
 * slots of a CEDAData. Each text carries the cell it must stay in, in page units.
 */
#include "DailyReportData.h"

#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "roadlens/app/DateTimeText.h"
#include "roadlens/app/ReportGrades.h"
#include "roadlens/app/TextConvert.h"

#include <algorithm>

namespace {

// Miles per kilometre, used for distances, speeds and the speed scale when useMile is 1.
constexpr double kDailyMile = 0.621371192237334;

// Counts and points are printed as whole ints.
QString DailyNum(qint64 v) { return QString::asprintf("%d", int(v)); }
QString DailyFixed2(double v) { return QString::asprintf("%.02f", v); }

// Miles truncate toward zero: 100 km/h gives 62.
QString DailySpeed(quint32 kmh, int useMile) { return DailyNum(useMile == 1 ? qint64(kmh * kDailyMile) : qint64(kmh)); }

// A time that cannot be converted counts as second 0; milliseconds are dropped by the division.
qint64 DailySeconds(const SYSTEMTIME& t) { return SystemTimeToMs(t).value_or(0) / 1000; }

} // namespace

std::vector<DailyText> DailyReportTexts(const DB_DRV_Summary& summary, const DailyReportOptions& o)
{
    std::vector<DailyText> out;
    // Fewer than kDailyMinRecords loaded seconds gives an empty list, with no header or table
    // texts.
    if (summary.Seconds < kDailyMinRecords)
        return out;
    // Scoring gets a local copy, so whatever it writes stays out of the caller's summary. The
    // totals read below come from this copy after scoring.
    DB_DRV_Summary s = summary;
    const DB_DRV_JudgeResult r = CEDAData::ScoreDrive(o.settings, s);
    const auto& w = o.settings.pointWeights;
    // Every text keeps to its cell of the form.
    const auto left = [&](int x, int y, const QString& t, int size, bool bold, int cellLeft, int cellRight,
                          int cellBottom = INT_MAX) {
        // With no bottom given the cell has no lower limit (INT_MAX).
        out.push_back({{x, y}, t, DailyText::Left, size, bold, cellLeft, cellRight, cellBottom});
    };
    const auto right = [&](int x, int y, const QString& t, int cellLeft, int cellRight, int size = 22) {
        // Table values are always bold and right-aligned at x, kept between the two column edges
        // passed in.
        out.push_back({{x, y}, t, DailyText::Right, size, true, cellLeft, cellRight});
    };
    // The item table's columns: value, points, grade, count.
    constexpr int kValue = 575, kPoints = 690, kGrade = 755, kCount = 795, kTableEnd = 880;

    const SYSTEMTIME& a = s.FirstTime;
    const SYSTEMTIME& b = s.LastTime;
    // The header's period runs from the first to the last record, to the minute.
    left(185, 61,
         QString::asprintf("%04d/%02d/%02d %02d:%02d %c %04d/%02d/%02d %02d:%02d", a.wYear, a.wMonth, a.wDay, a.wHour,
                           a.wMinute, '~', b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute),
         28, false, 180, 730);
    // The header's rows are 31 units high: its values end above the next row's line.
    left(185, 123, FixedTextToString(s.DriverId.data()).left(12), 28, false, 180, 730, 149);
    // Metres to kilometres: 12340 m prints "12.34 Km ", or "7.67 Mile " when useMile is 1.
    const double km = quint32(s.Distance) * 0.001;
    left(185, 154, o.useMile == 1 ? QString::asprintf("%.02f Mile ", km * kDailyMile) : QString::asprintf("%.02f Km ", km), 28,
         false, 180, 440, 180);
    // One loaded record per second, so the record count is the driving time.
    left(560, 154, FormatSeconds(qint32(s.Seconds)), 28, false, 555, 730, 180);
    // These two header cells have no value and show a dash.
    left(185, 183, QStringLiteral(" - "), 28, false, 180, 440, 211);
    left(560, 183, QStringLiteral(" - "), 28, false, 555, 730, 211);

    // The value always shows. Points and grade show only when the item's weight is nonzero; a
    // weight of 0 puts dashes in both cells instead.
    const auto row = [&](int y, WeightItem weight, const QString& value, int points, int grade) {
        right(665, y, value, kValue, kPoints);
        if (w[size_t(weight)] != 0) {
            right(745, y, DailyNum(points), kPoints, kGrade);
            right(787, y, GetGradeLetter(grade), kGrade, kCount);
        } else {
            right(742, y, QStringLiteral(" - "), kPoints, kGrade);
            right(785, y, QStringLiteral("-"), kGrade, kCount);
        }
    };
    // Points and grade come from the result arrays at the item's index.
    const auto item = [&](int y, WeightItem weight, const QString& value, JudgeResultItem i) {
        row(y, weight, value, r.Points[size_t(i)], r.Grades[size_t(i)]);
    };
    // A subtotal row: the points in the value column and their grade letter, judged on
    // pointJudgment, in the points column.
    const auto total = [&](int y, quint32 points) {
        right(665, y, DailyNum(points), kValue, kPoints);
        right(735, y, ScoreToGrade(int(points), o.settings.pointJudgment), kPoints, kGrade);
    };
    // The safety rows of start, accel and brake carry the safety points.
    row(635, kWtSStart, DailyFixed2(r.StartRate), r.SafetyStartPoint, r.Grades[kResStart]);
    // Rows are 31 units apart; each safety row shares its grade with the economy row of the same
    // item.
    row(666, kWtSAccel, DailyFixed2(r.AccelRate), r.SafetyAccelPoint, r.Grades[kResAccel]);
    row(697, kWtSBrake, DailyFixed2(r.BrakeRate), r.SafetyBrakePoint, r.Grades[kResBrake]);
    // Over-speed count rate, then the time share as an untruncated percent.
    item(728, kWtOverSpeed, DailyFixed2(r.OverSpeedRate), kResOverSpeed);
    item(759, kWtOverSpeedDur, DailyFixed2(r.OverSpeedPercent), kResOverSpeedTime);
    // Top and average speeds are converted to miles when useMile is 1.
    item(790, kWtStopSpeed, DailySpeed(s.TopSpeed, o.useMile), kResTopSpeed);
    item(821, kWtSAvgSpeed, DailySpeed(s.AverageSpeed, o.useMile), kResAvgSpeed);
    item(852, kWtSKlaxon, DailyFixed2(r.KlaxonRate), kResKlaxon);
    // Safety subtotal after the eight safety rows.
    total(883, s.SafetyPoints);
    // The economy start, accel and brake rows repeat the same rates but take Points, which for
    // these three hold the economy point.
    item(914, kWtEStart, DailyFixed2(r.StartRate), kResStart);
    item(945, kWtEAccel, DailyFixed2(r.AccelRate), kResAccel);
    item(976, kWtEBrake, DailyFixed2(r.BrakeRate), kResBrake);
    item(1007, kWtEEcoSpeed, DailyFixed2(r.OverEcoRate), kResOverEco);
    item(1038, kWtEEcoSpeedDur, DailyFixed2(r.OverEcoPercent), kResOverEcoTime);
    item(1069, kWtEOverRpm, DailyFixed2(r.OverRpmRate), kResOverRpm);
    item(1100, kWtERpmDur, DailyFixed2(r.OverRpmPercent), kResOverRpmTime);
    item(1131, kWtEIdling, DailyFixed2(r.IdlingRate), kResIdling);
    total(1162, s.EconomyPoints);
    // The grand total closes the table below the economy subtotal.
    total(1193, s.TotalPoints);

    // The large total and its grade are centred in the box at the top right.
    out.push_back({{815, 75}, DailyNum(s.TotalPoints), DailyText::Centre, 60, true, 747, 879});
    out.push_back({{815, 150}, ScoreToGrade(int(s.TotalPoints), o.settings.pointJudgment), DailyText::Centre, 60, true, 747, 879});
    // The count column, by row y. Start, accel and brake counts appear in both their safety and
    // economy rows; the percent and speed rows get no count here.
    const std::pair<int, quint32> counts[] = {
        {635, s.StartCount}, {914, s.StartCount},      {666, s.AccelCount},  {945, s.AccelCount},
        {697, s.BrakeCount}, {976, s.BrakeCount},      {728, s.OverSpeedCount}, {852, s.KlaxonCount},
        {1007, s.OverEcoCount}, {1069, s.OverRpmCount}, {1131, s.IdlingCount}};
    // Counts are right-aligned at x = 855 within the count column.
    for (const auto& [y, n] : counts)
        right(855, y, DailyNum(n), kCount, kTableEnd);
    // The three time-share rows show their seconds in the count column instead, in 20-unit text,
    // one unit in from each edge.
    left(805, 759, FormatSeconds(qint32(s.OverSpeedSeconds)), 20, true, kCount + 2, kTableEnd - 1);
    left(805, 1038, FormatSeconds(qint32(s.OverEcoSeconds)), 20, true, kCount + 2, kTableEnd - 1);
    left(805, 1100, FormatSeconds(qint32(s.OverRpmSeconds)), 20, true, kCount + 2, kTableEnd - 1);
    // The speed unit in the room the right-aligned value leaves before the points column.
    const QString unit = o.useMile == 1 ? QStringLiteral("MPH") : QStringLiteral("km/h");
    // The units sit 10 units below the top and average speed rows.
    left(670, 800, unit, 13, false, 668, kPoints - 1);
    left(670, 831, unit, 13, false, 668, kPoints - 1);
    return out;
}

// Each dial holds the eight items in the order of their table rows, so dial position k matches the
// k-th row of its block.
DailyDials DailyReportDials(const DB_DRV_Summary& summary, const EdrSettings& settings)
{
    DB_DRV_Summary s = summary;
    // Scores its own copy, as DailyReportTexts does.
    const DB_DRV_JudgeResult r = CEDAData::ScoreDrive(settings, s);
    const auto g = [&](JudgeResultItem item, WeightItem weight) {
        return settings.pointWeights[size_t(weight)] == 0 ? 5 : int(r.Grades[size_t(item)]);
    };
    DailyDials d;
    d.safety = {g(kResStart, kWtSStart),        g(kResAccel, kWtSAccel),           g(kResBrake, kWtSBrake),
                g(kResOverSpeed, kWtOverSpeed), g(kResOverSpeedTime, kWtOverSpeedDur), g(kResTopSpeed, kWtStopSpeed),
                g(kResAvgSpeed, kWtSAvgSpeed),  g(kResKlaxon, kWtSKlaxon)};
    d.economy = {g(kResStart, kWtEStart),     g(kResAccel, kWtEAccel),             g(kResBrake, kWtEBrake),
                 g(kResOverEco, kWtEEcoSpeed), g(kResOverEcoTime, kWtEEcoSpeedDur), g(kResOverRpm, kWtEOverRpm),
                 g(kResOverRpmTime, kWtERpmDur), g(kResIdling, kWtEIdling)};
    return d;
}

DailyCharts DailyReportCharts(const CEDAData& data, const DailyReportOptions& o)
{
    // Chart strip bounds. ys = (600 - 220 - 68) / 2 + 243 = 399 and rpmTop = 419, so both charts
    // are 156 units high: 243..399 and 419..575, between x = 60 and 870.
    constexpr int L = 20, T = 220, R = 880, B = 600;
    constexpr int xl = L + 40, xr = R - 10, ys = (B - T - 68) / 2 + T + 23, yr = B - 25;
    constexpr int speedTop = T + 23, rpmTop = ys + 20;
    DailyCharts c;
    c.speedChart = QRect(QPoint(xl, speedTop), QPoint(xr, ys));
    c.rpmChart = QRect(QPoint(xl, rpmTop), QPoint(xr, yr));
    // The frames are the slot-band strip above the speed chart, the two charts, and the two
    // 10-unit mark strips below them.
    c.frames = {QRect(QPoint(xl, T + 3), QPoint(xr, speedTop)), QRect(QPoint(xl, speedTop), QPoint(xr, ys)),
                QRect(QPoint(xl, rpmTop), QPoint(xr, yr)), QRect(QPoint(xl, ys), QPoint(xr, ys + 10)),
                QRect(QPoint(xl, yr), QPoint(xr, B - 15))};
    const auto text = [&](int x, int y, const QString& t, DailyText::Align a = DailyText::Left, int cellLeft = 20,
                          int cellRight = 880) { c.texts.push_back({{x, y}, t, a, 13, false, cellLeft, cellRight}); };

    // At least one hour, so the pixels per hour stay finite. 810 is the chart width: 24 hours
    // gives 33.75 units per hour.
    const int n = std::max(data.HoursShown(), 1);
    const DB_DRV_Summary& sum = data.Summary();
    const float pxh = 810.0f / float(n);
    // n + 1 hour labels, wrapping past midnight: a first hour of 22 over 4 hours gives 22, 23, 0,
    // 1, 2.
    for (int i = 0; i <= n; ++i)
        text(int(float(i) * pxh + 55), B - 16, DailyNum((sum.FirstTime.wHour + i) % 24));

    // Scale guards: a grid top of 0 or less is taken as 1.
    const int gridSpeed = std::max(o.settings.gridSpeed, 1);
    const int gridRpm = std::max(o.settings.gridRpm, 1);
    // The speed scale top in miles when useMile is 1: 120 km/h gives 74.
    const int m = o.useMile == 1 ? int(gridSpeed * kDailyMile) : gridSpeed;
    // A quarter of the 156-unit chart height.
    const float q = 156 * 0.25f;
    for (const auto& [top, chart] : {std::pair{m, speedTop}, std::pair{gridRpm, rpmTop}}) {
        // The scale keeps to the margin left of the charts.
        text(L + 37, chart, DailyNum(top), DailyText::Right, L - 3, xl);
        // The quarter labels use integer division: a top of 120 gives 90, 60 and 30.
        text(L + 37, int(chart + 1 * q - 5), DailyNum(top / 4 * 3), DailyText::Right, L - 3, xl);
        text(L + 37, int(chart + 2 * q - 5), DailyNum(top / 2), DailyText::Right, L - 3, xl);
        text(L + 37, int(chart + 3 * q - 5), DailyNum(top / 4), DailyText::Right, L - 3, xl);
        text(L + 37, chart + 156 - 10, QStringLiteral("0 "), DailyText::Right, L - 3, xl);
        // One vertical line per hour, none at the right edge; every fifth is a major line.
        for (int i = 0; i < n; ++i) {
            const int x = int(float(i) * pxh + 60);
            c.grid.push_back({QLine(x, chart, x, chart + 156), i % 5 == 0 ? DailyLine::Major : DailyLine::Minor});
        }
        // 21 horizontal lines, 7.8 units apart (156 / 20); every fifth is major, so the major
        // lines fall on the scale's quarters.
        for (int i = 0; i <= 20; ++i) {
            const int y = int(float(i) * 7.8f + float(chart));
            c.grid.push_back({QLine(xl, y, xr, y), i % 5 == 0 ? DailyLine::Major : DailyLine::Minor});
        }
    }
    // A key missing from the language file shows as the key itself.
    const auto gui = [](const char* key) { return GetLangString("GUI", key, key); };
    // The charts' captions at their top left corners: the margin left of them holds the scale.
    text(xl + 3, speedTop + 2, QString::asprintf(o.useMile == 1 ? "%s (MPH)" : "%s (km/h)", qPrintable(gui("SPEED"))),
         DailyText::Left, xl + 1, xr);
    text(xl + 3, rpmTop + 2, QString::asprintf("%s (r/min)", qPrintable(gui("RPM"))), DailyText::Left, xl + 1, xr);
    text(62, 394, gui("OVERSPEED"));
    // Clear of the hour labels below the chart.
    c.texts.push_back({{62, 570}, gui("OVERRPM"), DailyText::Left, 13, false, 60, xr, B - 16});
    text(20, 584, gui("TIME"));

    SYSTEMTIME origin = sum.FirstTime;
    // The origin is the start of the first record's hour, matching the first hour label.
    origin.wMinute = origin.wSecond = origin.wMilliseconds = origin.wDayOfWeek = 0;
    const qint64 S = DailySeconds(origin);
    // Units per second, from a float product. For 24 hours this is 33.75 / 3600 = 0.009375.
    const double pps = double(float(pxh * 0.00027777778f));
    // The x of a second: 90 minutes after the origin over 24 hours gives int(5400 * 0.009375 + 60)
    // = 110.
    const auto column = [&](qint64 t) { return int((t - S) * pps + 60); };
    const bool gps = o.speedDisplay != 0;
    const auto& groups = data.Groups();
    const auto& recs = data.Records();
    // Never reads past the loaded records, whatever Seconds says.
    const size_t count = std::min<size_t>(sum.Seconds, recs.size());
    // A value over the scale is drawn at the chart's top edge, never beyond it.
    const auto yOf = [](quint32 v, int grid, int bottom) {
        // Height in proportion to the scale top, held at the chart's top edge: on the speed chart
        // (bottom 399, top 120), 60 km/h gives 321 and 240 km/h gives 243.
        return int(std::max<qint64>(bottom - qint64(156) * v / grid, bottom - 156));
    };
    // Maxima gather across records until a new column is reached; the previous column's point and
    // maxima are kept for the next segment.
    quint32 maxSpeed = 0, maxRpm = 0, prevSpeed = 0, prevRpm = 0;
    int last = 0, x0 = 0, prevSy = ys, prevRy = yr;
    for (size_t i = 0; i < count; ++i) {
        const DB_DRV_FrameInfo& rec = recs[i];
        // In GPS mode only records with a fix raise the speed maximum; in pulse mode every record
        // does.
        if (gps) {
            if (rec.GpsValid != 0)
                maxSpeed = std::max<quint32>(maxSpeed, rec.GpsSpeed);
        } else {
            maxSpeed = std::max<quint32>(maxSpeed, rec.PulseSpeed);
        }
        maxRpm = std::max<quint32>(maxRpm, rec.Rpm);
        const int sy = yOf(maxSpeed, gridSpeed, ys);
        const int x = column(qint64(quint32(rec.Time)));
        // A record in the column just drawn only raises the maxima, which then go into the next
        // column's point.
        if (x == last)
            continue;
        last = x;
        const int ry = yOf(maxRpm, gridRpm, yr);
        // Segments join only neighbouring columns, so a gap in the records leaves the curves
        // broken there.
        if (x == x0 + 1) {
            // A group index past the table takes the last group's limits.
            const DB_DRV_CheckGroup& g = groups[std::min<size_t>(rec.CheckGroup, groups.size() - 1)];
            // A segment whose two ends are both zero is not drawn, so stretches at rest leave no
            // line.
            if (maxSpeed != 0 || prevSpeed != 0)
                c.curves.push_back({QLine(x0, prevSy, x, sy), DailyLine::Red});
            // An over-limit mark goes at the previous column in the strip below the chart. The
            // limit is compared with the unconverted km/h maximum, and in GPS mode only when this
            // record has a fix.
            if (qint64(maxSpeed) > g.speed && (!gps || rec.GpsValid != 0))
                c.curves.push_back({QLine(x0, ys + 1, x0, ys + 9), DailyLine::Red});
            if (maxRpm != 0 || prevRpm != 0)
                c.curves.push_back({QLine(x0, prevRy, x, ry), DailyLine::Grey});
            // RPM over the group's limit is marked in the strip below the RPM chart.
            if (qint64(maxRpm) > g.rpm)
                c.curves.push_back({QLine(x0, yr + 1, x0, yr + 9), DailyLine::Red});
        }
        x0 = x;
        prevSy = sy, prevRy = ry;
        prevSpeed = maxSpeed, prevRpm = maxRpm;
        // The maxima restart for the next column.
        maxSpeed = maxRpm = 0;
    }

    // Three greys used in turn, so neighbouring slots differ.
    static const QColor shades[3] = {QColor(180, 180, 180), QColor(160, 160, 160), QColor(140, 140, 140)};
    // Draws no more slots than the table holds, whatever SlotCount says.
    const quint32 slotCount = std::min<quint32>(sum.SlotCount, quint32(data.Slots().size()));
    for (quint32 j = 0; j < slotCount; ++j) {
        const DB_DRV_Slot& slot = data.Slots()[j];
        const int x1 = column(DailySeconds(slot.FirstTime)), x2 = column(DailySeconds(slot.LastTime));
        // Each band runs from the slot's first to last second, 20 units high in the top strip. The
        // label's cell is at least one unit wide even for a slot of a single column.
        c.bands.push_back({QRect(x1, T + 3, x2 - x1, 20), shades[j % 3],
                           {{x1 + 5, T + 5}, FixedTextToString(slot.VehicleId.data()), DailyText::Left, 13, false, x1, std::max(x2, x1 + 1)}});
    }
    return c;
}
