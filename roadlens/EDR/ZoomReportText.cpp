/*
 * Turns a drive summary into the positioned texts of the zoom-graph report page. The rates and
 * percentages come from CEDAData::ScoreDrive run on a copy of the summary. Each `row` call adds a
 * label and its right-aligned value; the two share a row number and the cell bounds of whichever
 * table their x falls in. The left table's rows put labels at x 20 and values at 400, the right
 * table's at 470 and 850. The driver id goes last, in the large font and outside any row.
 */
#include "ZoomReportText.h"

#include "CEDAData.h"
#include "common/core/Language.h"
#include "roadlens/app/DateTimeText.h"
#include "roadlens/app/TextConvert.h"

namespace {

constexpr double kReportMile = 0.621371192237334;

// The key doubles as the fallback text when the language file lacks it.
QString ReportLabel(const char* key) { return GetLangString("GUI", key, key); }

// For example, 3 at rate 1.5 gives "3 ( 1.50/Hour )".
QString ReportCountRate(quint32 count, float rate) { return QString::asprintf("%d ( %.02f/Hour )", int(count), double(rate)); }

QString ReportSpeed(quint32 kmh, int useMile)
{
    // Miles get two decimals, km/h an integer: 100 gives "62.14 MPH" or "100 km/h".
    return useMile == 1 ? QString::asprintf("%.02f MPH", kmh * kReportMile) : QString::asprintf("%d km/h", int(kmh));
}

} // namespace

std::vector<ReportText> ZoomReportTexts(const DB_DRV_Summary& summary, const EdrSettings& settings, int useMile)
{
    std::vector<ReportText> out;
    // A summary without seconds gives no texts at all, not even labels.
    if (summary.Seconds == 0)
        return out;
    // ScoreDrive takes the summary as modifiable, so it scores a copy and the caller's summary
    // stays unchanged.
    DB_DRV_Summary copy = summary;
    const DB_DRV_JudgeResult r = CEDAData::ScoreDrive(settings, copy);
    const quint32 seconds = summary.Seconds;
    const auto duration = [](quint32 d, double percent) {
        return QString::asprintf("%s ( %.02f%% )", qPrintable(FormatSeconds(qint32(d))), percent);
    };
    // Each label and its value within their table's row: the left table spans x 12..410, the
    // right one 462..860.
    int rows = 0;
    const auto row = [&](int x, int valueX, int y, const char* key, const QString& value) {
        // An x below 400 picks the left table, others the right; the cell is the table narrowed by
        // 2 units on each side.
        const int left = x < 400 ? 12 : 462, right = x < 400 ? 410 : 860;
        // Row numbers start at 1, so every label and value pair has a non-zero row.
        ++rows;
        out.push_back({{x, y}, ReportLabel(key), false, false, left + 2, right - 2, rows});
        out.push_back({{valueX, y}, value, true, false, left + 2, right - 2, rows});
    };
    // Distance is scaled by 0.001 and printed with two decimals: 12345 gives "12.35 km".
    const double km = quint32(summary.Distance) * 0.001;
    row(20, 400, 610, "VEHICLEID", FixedTextToString(summary.SlotTable[0].VehicleId.data()));
    row(20, 400, 640, "DRIVEPERIOD", FormatSeconds(qint32(seconds)));
    row(20, 400, 670, "DISTANCE",
        useMile == 1 ? QString::asprintf("%.02f Mile", km * kReportMile) : QString::asprintf("%.02f km", km));
    row(20, 400, 700, "TOPSPEED", ReportSpeed(summary.TopSpeed, useMile));
    row(20, 400, 730, "AVERAGESPEED", ReportSpeed(summary.AverageSpeed, useMile));
    row(20, 400, 760, "ACCEL", ReportCountRate(summary.AccelCount, r.AccelRate));
    row(20, 400, 790, "BRAKE", ReportCountRate(summary.BrakeCount, r.BrakeRate));
    row(20, 400, 820, "SDNSTART", ReportCountRate(summary.StartCount, r.StartRate));

    row(470, 850, 640, "OVERSPEED", ReportCountRate(summary.OverSpeedCount, r.OverSpeedRate));
    // Each over-limit key is used twice: first for the count with its rate, then for the duration
    // with its percentage.
    row(470, 850, 670, "OVERSPEED", duration(summary.OverSpeedSeconds, r.OverSpeedPercent));
    row(470, 850, 700, "OVERECOSPEED", ReportCountRate(summary.OverEcoCount, r.OverEcoRate));
    row(470, 850, 730, "OVERECOSPEED", duration(summary.OverEcoSeconds, r.OverEcoPercent));
    row(470, 850, 760, "OVERRPM", ReportCountRate(summary.OverRpmCount, r.OverRpmRate));
    row(470, 850, 790, "OVERRPM", duration(summary.OverRpmSeconds, r.OverRpmPercent));
    row(470, 850, 820, "IDLING", ReportCountRate(summary.IdlingCount, r.IdlingRate));

    // The driver id sits in the large font without a row number, kept within 212 to 878.
    out.push_back({{220, 55}, FixedTextToString(summary.DriverId.data()), false, true, 212, 878});
    return out;
}

ReportText ReportPrintTime(const SYSTEMTIME& t)
{
    // Up to the page's right margin.
    return {{650, 1232},
            QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond),
            false, false, 650, 880};
}
