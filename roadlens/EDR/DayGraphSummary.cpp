/*
 * Builds the summary panel as a draw list: a black fill, and, given a summary, the span title, the
 * identifiers, the drive figures, and the event counts with the rates and shares from scoring a
 * copy. Labels and values go through one adder. Without a measure, each text is placed at once,
 * with right-aligned values ending at their x. With a measure, texts are grouped by row and laid
 * out after all are added. A row that fits is spaced apart; one that does not fit keeps its places
 * with limits.
 */
#include "DayGraphSummary.h"

#include "CEDAData.h"
#include "common/core/Language.h"
#include "roadlens/app/DateTimeText.h"
#include "roadlens/app/TextConvert.h"
#include "roadlens/app/TextFit.h"

#include <map>

namespace {

constexpr quint32 kText = GraphRgb(105, 210, 255);
// Miles per kilometre.
constexpr double kMile = 0.621371192237334;


QString CountText(quint32 count, float rate)
{
    // For example, count 3 at rate 1.5 gives "3 ( 1.50/Hour )".
    return QString::asprintf("%d ( %.02f/Hour )", int(count), double(rate));
}

// Duration and its share of the records in percent.
QString DurationText(quint32 seconds, double percent)
{
    return FormatSeconds(qint32(seconds)) + QString::asprintf(" ( %.02f%% )", percent);
}

QString SpeedText(quint32 kmh, int useMile)
{
    // Only useMile 1 converts: 100 km/h shows "62.14 MPH". Any other value shows whole km/h.
    if (useMile == 1)
        return QString::asprintf("%.02f MPH", kmh * kMile);
    return QString::asprintf("%d km/h", int(kmh));
}

QString Stamp(const SYSTEMTIME& t)
{
    return QString::asprintf("%04d.%02d.%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
}

} // namespace

GraphPicture BuildSummaryPanel(int width, int height, const DB_DRV_Summary* summary, const DayGraphSettings& settings,
                               const SummaryMeasure* measure)
{
    GraphPicture p;
    p.AddRect(GraphItem::Fill, {0, 0}, {width, height}, GraphRgb(0, 0, 0));
    if (!summary)
        return p;
    DB_DRV_Summary s = *summary;
    const DB_DRV_JudgeResult r = CEDAData::ScoreDrive(settings.edr, s);
    // The driving period shows the summary's Seconds.
    const quint32 records = s.Seconds;
    // Without a measure each text goes in at its place; with one, the rows are laid out at the end.
    std::map<int, QList<RowText>> rows;
    // rows is keyed by y, so the std::map visits rows from top to bottom.
    const auto add = [&](int x, int y, const QString& t, bool rightAligned) {
        if (measure)
            rows[y].append({t, x, rightAligned});
        else
            p.AddText({x, y}, t, kText, rightAligned);
    };
    const auto left = [&](int x, int y, const QString& t) { add(x, y, t, false); };
    const auto right = [&](int x, int y, const QString& t) { add(x, y, t, true); };

    const QString title = Stamp(s.FirstTime) + QStringLiteral("  ~  ") + Stamp(s.LastTime);
    // The title goes in directly and is never part of a laid-out row.
    p.AddText({10, 10}, title, kText, false, GraphItem::Title);
    left(10, 35, GetLangString(LangKey{"GUI", "VEHICLEID"}) + QStringLiteral(" : ") + FixedTextToString(s.SlotTable[0].VehicleId.data()));
    left(10, 50, GetLangString(LangKey{"GUI", "DRIVERID"}) + QStringLiteral(" : ") + FixedTextToString(s.DriverId.data()));

    left(205, 35, GetLangString(LangKey{"GUI", "DRIVEPERIOD"}));
    left(205, 50, GetLangString(LangKey{"GUI", "DISTANCE"}));
    left(205, 65, GetLangString(LangKey{"GUI", "TOPSPEED"}));
    left(205, 80, GetLangString(LangKey{"GUI", "AVERAGESPEED"}));
    right(350, 35, FormatSeconds(qint32(records)));
    // Distance is in metres: 12345 shows "12.35 km" or "7.67 Mile".
    right(350, 50, settings.useMile == 1 ? QString::asprintf("%.02f Mile", s.Distance * 0.001 * kMile)
                                         : QString::asprintf("%.02f km", s.Distance * 0.001));
    right(350, 65, SpeedText(s.TopSpeed, settings.useMile));
    right(350, 80, SpeedText(s.AverageSpeed, settings.useMile));

    // The fifth label repeats OVERRPM beside the over-RPM duration.
    left(380, 20, GetLangString(LangKey{"GUI", "ACCEL"}));
    left(380, 35, GetLangString(LangKey{"GUI", "BRAKE"}));
    left(380, 50, GetLangString(LangKey{"GUI", "SDNSTART"}));
    left(380, 65, GetLangString(LangKey{"GUI", "OVERRPM"}));
    left(380, 80, GetLangString(LangKey{"GUI", "OVERRPM"}));
    right(550, 20, CountText(s.AccelCount, r.AccelRate));
    right(550, 35, CountText(s.BrakeCount, r.BrakeRate));
    right(550, 50, CountText(s.StartCount, r.StartRate));
    right(550, 65, CountText(s.OverRpmCount, r.OverRpmRate));
    right(550, 80, DurationText(s.OverRpmSeconds, r.OverRpmPercent));

    left(580, 20, GetLangString(LangKey{"GUI", "OVERSPEED"}));
    left(580, 35, GetLangString(LangKey{"GUI", "OVERSPEED"}));
    left(580, 50, GetLangString(LangKey{"GUI", "OVERECOSPEED"}));
    left(580, 65, GetLangString(LangKey{"GUI", "OVERECOSPEED"}));
    left(580, 80, GetLangString(LangKey{"GUI", "IDLING"}));
    right(770, 20, CountText(s.OverSpeedCount, r.OverSpeedRate));
    right(770, 35, DurationText(s.OverSpeedSeconds, r.OverSpeedPercent));
    right(770, 50, CountText(s.OverEcoCount, r.OverEcoRate));
    right(770, 65, DurationText(s.OverEcoSeconds, r.OverEcoPercent));
    right(770, 80, CountText(s.IdlingCount, r.IdlingRate));

    if (measure) {
        // titleEnd is the title's right edge, since the title starts at x 10.
        const int titleEnd = 10 + measure->title(title);
        for (const auto& [y, texts] : rows) {
            // A row beside the title line starts after it.
            const int start = y < 10 + measure->titleHeight ? titleEnd + 6 : 0;
            const QList<PlacedText> placed = LayOutTextRow(texts, y, start, measure->text, 0);
            // For example, y 20 gives 5 and y 80 gives 17.
            const quint8 row = quint8(1 + y / 5);
            // The row is kept as laid out when it is empty or its last text ends within the panel.
            if (placed.isEmpty() || placed.last().box.left() + placed.last().box.width() <= width) {
                for (const PlacedText& t : placed) {
                    p.AddText({t.box.left(), y}, t.text, kText);
                    // Each text is limited to the span between the row's start and the panel's
                    // width.
                    p.LimitLastText(start, width, row);
                }
                continue;
            }
            // Too long for the panel in its face: from their own places, condensed or smaller
            // where they are painted.
            for (const RowText& t : texts) {
                p.AddText({t.x, y}, t.text, kText, t.rightAligned);
                p.LimitLastText(start, width, row);
            }
        }
    }
    return p;
}
