#include "LiveViewLayout.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// Room left between a text and the window's edge.
constexpr int kEdge = 2;

QRect BoxAt(const QFontMetrics& fm, double x, double top, const QString& text, bool rightAligned = false)
{
    const int w = fm.horizontalAdvance(text);
    const int left = static_cast<int>(rightAligned ? x - w : x);
    return QRect(left, static_cast<int>(top), w, fm.height());
}

void Add(QList<PlacedText>& out, const QList<PlacedText>& more)
{
    out.append(more);
}

// Leaves out every text that would meet one kept before it or leave the window; `parallel`
// (when given) loses the same entries.
void KeepClear(QList<PlacedText>& texts, QList<QRect>& kept, const QRect& window, QList<int>* parallel = nullptr)
{
    for (int i = 0; i < texts.size();) {
        const QRect box = texts[i].box;
        const bool clear = window.contains(box) &&
                           std::none_of(kept.begin(), kept.end(), [&](const QRect& k) { return k.intersects(box); });
        if (clear) {
            kept.append(box);
            ++i;
            continue;
        }
        texts.removeAt(i);
        if (parallel)
            parallel->removeAt(i);
    }
}

} // namespace

QList<PlacedText> LayOutMapStrip(const MapStripTexts& t, int width, const QFont& font)
{
    // The strip's own positions; the unit hugs the speed before it.
    const QList<RowText> row{{t.gps, 5},
                             {t.speed, 80, true},
                             {t.unit, 83, false, 3},
                             {t.heading, 160, true},
                             {t.altitude, 230, true},
                             {t.dateTime, 250},
                             {t.latitude, 400},
                             {t.longitude, 480}};
    return LayOutTextRow(row, 3, 0, width - kEdge, font, NarrowFont(font));
}

QList<FittedText> FitMapStrip(const MapStripTexts& t, int width, const QFont& font)
{
    const QList<PlacedText> placed = LayOutMapStrip(t, width, font);
    const QStringList all{t.gps, t.speed, t.unit, t.heading, t.altitude, t.dateTime, t.latitude, t.longitude};
    const auto asFitted = [&](const QList<PlacedText>& row) {
        QList<FittedText> out;
        for (const PlacedText& p : row)
            out.append({p.text, p.box, p.narrow ? NarrowFont(font) : font, 0, width - kEdge});
        return out;
    };
    if (placed.size() == all.size() - all.count(QString()))
        return asFitted(placed);
    // A smaller size for the whole row before any text is left out.
    const int xs[] = {5, 80, 83, 160, 230, 250, 400, 480};
    const bool right[] = {false, true, false, true, true, false, false, false};
    const int gaps[] = {6, 6, 3, 6, 6, 6, 6, 6};
    QList<AreaText> row;
    for (int i = 0; i < 8; ++i) {
        if (all[i].isEmpty())
            continue;
        AreaText a;
        a.text = all[i];
        a.at = QPoint(xs[i], 3);
        a.align = right[i] ? Qt::AlignRight : Qt::AlignLeft;
        a.font = font;
        a.areaLeft = 0;
        a.areaRight = width - kEdge;
        a.row = 1;
        a.gap = gaps[i];
        row.append(a);
    }
    const QList<FittedText> smaller = LayOutAreaTexts(row);
    if (!smaller.isEmpty() && smaller.last().box.left() + smaller.last().box.width() <= width - kEdge)
        return smaller;
    return asFitted(placed);
}

SensorGraphLayout LayOutSensorGraph(const QRect& r, const SensorGraphLabels& in, const QFont& gridFont,
                                    const QFont& titleFont)
{
    const QFontMetrics grid(gridFont), title(titleFont);
    SensorGraphLayout out;

    // The G and rpm scales stand in two columns right of the plot; the speed scale and the
    // row titles right-aligned left of it. The plot gives up what they need beyond 60 pixels.
    const double g = in.maxG;
    const QStringList gTexts{QStringLiteral("+%1").arg(in.maxG), QStringLiteral("(G)"), QString::asprintf("+%.01f", g * 0.5),
                             QStringLiteral("0"), QString::asprintf("-%.01f", g * 0.5), QStringLiteral("-%1").arg(in.maxG)};
    const QStringList rpmTexts{QString::number(in.maxRpm), QStringLiteral("(rpm)"), QString::number(in.maxRpm / 4 * 3),
                               QString::number(in.maxRpm / 2), QString::number(in.maxRpm / 4), QStringLiteral("0")};
    const QStringList speedTexts{QString::number(in.maxSpeed), QString::number(in.maxSpeed * 3 / 4),
                                 QString::number(in.maxSpeed / 2), QString::number(in.maxSpeed / 4), QStringLiteral("0")};
    int gWidth = 0, rpmWidth = 0, speedWidth = 0, titleWidth = 0;
    for (const QString& s : gTexts)
        gWidth = std::max(gWidth, grid.horizontalAdvance(s));
    for (const QString& s : rpmTexts)
        rpmWidth = std::max(rpmWidth, grid.horizontalAdvance(s));
    for (const QString& s : speedTexts)
        speedWidth = std::max(speedWidth, grid.horizontalAdvance(s));
    for (const QString& s : in.rowTitles)
        titleWidth = std::max(titleWidth, title.horizontalAdvance(s));
    constexpr int kPad = 4, kColumnGap = 8;
    const int rightNeed = kPad + std::max(gWidth + kColumnGap + rpmWidth, titleWidth) + kEdge;
    const int leftNeed = kEdge + std::max(speedWidth, titleWidth) + kPad;

    GraphPlot& plot = out.plot;
    plot = SensorPlotArea(r, static_cast<int>(in.rowTitles.size()));
    // Event rows at least a title's height apart.
    const int rowPitch = std::max(13, title.height());
    if (!in.rowTitles.isEmpty())
        plot.bottom = r.y() + r.height() - 10 - (rowPitch * in.rowTitles.size() + 7);
    plot.left = std::max(plot.left, double(r.x() + leftNeed));
    plot.right = std::min(plot.right, double(r.x() + r.width() - rightNeed));

    // Time labels along the top, moved right where the plot is too narrow for them.
    static const char* const kTimeLabels[] = {"-15", "-10", "-5", " 0", " 5"};
    QList<RowText> times;
    for (int k = 0; k <= 4; ++k) {
        QString label = QLatin1String(kTimeLabels[k]);
        if (k == 0)
            label += QStringLiteral(" (%1)").arg(in.secondWord);
        times.append({label, static_cast<int>(plot.left + k * 0.25 * plot.Width() - 7)});
    }
    Add(out.scales, LayOutTextRow(times, 5, r.x(), r.x() + r.width() - kEdge, gridFont, NarrowFont(gridFont)));
    const int belowTimes = 5 + grid.height();

    // Scales at the quarter lines; the top one carries its unit under the value.
    const double top = std::max(plot.top, double(belowTimes));
    const int gX = static_cast<int>(plot.right) + kPad, rpmX = gX + gWidth + kColumnGap;
    for (int q = 0; q <= 4; ++q) {
        double y = q == 0 ? top : plot.top + q * 0.25 * plot.Height() - 7;
        // The bottom scale stays clear of the first event row's title.
        if (q == 4 && !in.rowTitles.isEmpty())
            y = std::min(y, plot.bottom + 6 - grid.height());
        out.scales.append({speedTexts[q], BoxAt(grid, plot.left - kPad, y, speedTexts[q], true)});
        const int i = q == 0 ? 0 : q + 1;
        out.scales.append({gTexts[i], BoxAt(grid, gX, y, gTexts[i])});
        out.scales.append({rpmTexts[i], BoxAt(grid, rpmX, y, rpmTexts[i])});
    }
    const double unitTop = top + grid.height();
    out.scales.append({gTexts[1], BoxAt(grid, gX, unitTop, gTexts[1])});
    out.scales.append({rpmTexts[1], BoxAt(grid, rpmX, unitTop, rpmTexts[1])});
    const QRect unit = BoxAt(grid, plot.left + 2, unitTop, in.speedUnit);
    out.scales.append({in.speedUnit, unit});

    // Legend: X Y Z beside the top value, then RPM GPS Pulse, both right of the unit.
    const int legendLeft = unit.right() + 1;
    const int left0 = static_cast<int>(plot.left) + 10;
    const QList<RowText> first{{QStringLiteral("X"), left0}, {QStringLiteral("Y"), left0 + 10, false, 3},
                               {QStringLiteral("Z"), left0 + 20, false, 3}};
    const QList<RowText> second{{QStringLiteral("RPM"), left0}, {QStringLiteral("GPS"), left0 + 25},
                                {QStringLiteral("Pulse"), left0 + 50}};
    const int legendRight = static_cast<int>(plot.right) - kEdge;
    const auto legendRow = [&](const QList<RowText>& row, double y, std::initializer_list<int> traces) {
        const QList<PlacedText> placed =
            LayOutTextRow(row, static_cast<int>(y), legendLeft + 6, legendRight, gridFont, NarrowFont(gridFont));
        out.legend.append(placed);
        for (const PlacedText& p : placed)
            for (int i = 0; i < row.size(); ++i)
                if (row[i].text == p.text)
                    out.legendTraces.append(std::data(traces)[i]);
    };
    legendRow(first, top, {kTraceX, kTraceY, kTraceZ});
    legendRow(second, unitTop + 4, {kTraceRpm, kTraceGps, kTracePulse});

    // Event rows under the plot, their titles on both sides.
    for (int j = 0; j < in.rowTitles.size(); ++j) {
        const double y0 = plot.bottom + 7 + double(rowPitch) * j;
        out.rowTops.append(y0);
        out.rowTitles.append({in.rowTitles[j], BoxAt(title, plot.left - kPad, y0 - 1, in.rowTitles[j], true)});
        out.rowTitles.append({in.rowTitles[j], BoxAt(title, gX, y0 - 1, in.rowTitles[j])});
    }

    // Where the plot is too small for them all, the titles and the top of the scales win.
    QList<QRect> kept;
    KeepClear(out.rowTitles, kept, r);
    KeepClear(out.scales, kept, r);
    KeepClear(out.legend, kept, r, &out.legendTraces);
    return out;
}

namespace {

// A check box with its label and, for a value, the frame the value is written in; or (no box)
// a text alone such as the speed unit.
struct StripGroup {
    int box = -1;       // index of the check box, -1 none
    int x = 0;          // where the window puts it
    QString label;
    bool frame = false;
    int gap = 8;        // least room after the group before it
};
constexpr int kLabelOffset = 15;  // label after its box's left edge
constexpr int kFrameOffset = 22;  // value frame after its box's left edge, at the least
constexpr QSize kFrameSize(48, 16);

// Places the groups of one strip row at `top` from `left`: each keeps its own place when it
// leaves its gap after the one before (packed: it follows at that gap). Returns where the row
// ends.
int PlaceGroups(const QList<StripGroup>& groups, int top, int left, const QFontMetrics& fm, bool packed,
                SensorStripLayout& out, QList<PlacedText>& labels)
{
    int end = left;
    bool first = true;
    for (const StripGroup& g : groups) {
        const int earliest = first ? left : end + g.gap;
        const int x = packed ? earliest : std::max(g.x, earliest);
        const int labelX = g.box >= 0 ? x + kLabelOffset : x;
        if (g.box >= 0)
            out.boxes[size_t(g.box)] = QPoint(x, top);
        const QRect label = BoxAt(fm, labelX, top, g.label);
        labels.append({g.label, label});
        end = label.right() + 1;
        if (g.frame) {
            const QRect frame(QPoint(std::max(x + kFrameOffset, end + 3), top - 1), kFrameSize);
            out.valueFrames[size_t(g.box - kEventBoxCount)] = frame;
            end = frame.right() + 1;
        }
        first = false;
    }
    return end;
}

// The rows that share `right` laid out in the label font, packed, and in its condensed form,
// whichever fits first.
void PlaceRows(const QList<QList<StripGroup>>& rows, const QList<int>& tops, int left, int right,
               const QFont& font, SensorStripLayout& out)
{
    const QFont narrow = NarrowFont(font);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const bool isNarrow = attempt >= 2, packed = attempt % 2 == 1;
        const QFontMetrics fm(isNarrow ? narrow : font);
        QList<PlacedText> labels;
        bool fits = true;
        for (int r = 0; r < rows.size(); ++r)
            fits = PlaceGroups(rows[r], tops[r], left, fm, packed, out, labels) <= right && fits;
        if (fits || attempt == 3) {
            for (PlacedText& t : labels)
                t.narrow = isNarrow;
            out.labels.append(labels);
            return;
        }
    }
}

// Columns of boxes over two rows from `left`, each as wide as its box and its wider label: at
// the window's own pitch where there is room, closer where there is not, never nearer than
// the least gap; the condensed font where they would not fit otherwise.
void PlaceColumns(const QList<int>& topBoxes, const QList<int>& bottomBoxes, const SensorStripLabels& in,
                  const QList<int>& tops, int left, int right, int pitch, const QFont& font, SensorStripLayout& out)
{
    constexpr int kGap = 8;
    const QFont narrow = NarrowFont(font);
    for (const bool isNarrow : {false, true}) {
        const QFontMetrics fm(isNarrow ? narrow : font);
        QList<int> widths;
        int sum = 0;
        for (int k = 0; k < topBoxes.size(); ++k) {
            const int w = kLabelOffset + std::max(fm.horizontalAdvance(in.boxes[size_t(topBoxes[k])]),
                                                  fm.horizontalAdvance(in.boxes[size_t(bottomBoxes[k])]));
            widths.append(w);
            sum += w;
        }
        const int gaps = std::max(1, int(widths.size()) - 1);
        const int spare = (right - left - sum) / gaps;
        int x = left, end = left;
        QList<PlacedText> labels;
        for (int k = 0; k < widths.size(); ++k) {
            for (int row = 0; row < 2; ++row) {
                const int box = row == 0 ? topBoxes[k] : bottomBoxes[k];
                out.boxes[size_t(box)] = QPoint(x, tops[row]);
                labels.append({in.boxes[size_t(box)], BoxAt(fm, x + kLabelOffset, tops[row], in.boxes[size_t(box)]),
                               isNarrow});
            }
            end = x + widths[k];
            x += std::max(widths[k] + kGap, std::min(pitch, widths[k] + spare));
        }
        if (end <= right || isNarrow) {
            out.labels.append(labels);
            return;
        }
    }
}

} // namespace

SensorStripLayout LayOutSensorStrip(int width, const SensorStripLabels& in, const QFont& titleFont,
                                    const QFont& labelFont)
{
    const QFontMetrics tm(titleFont), lm(labelFont);
    SensorStripLayout out;
    // The strip's three columns end at its dividing lines (x = 289 and 519) and its edge.
    const int right = width - kEdge;
    const int firstEnd = std::min(287, right), secondEnd = std::min(517, right);
    constexpr int kTop = 25, kBottom = 67;

    out.titles = {{in.gsensor, BoxAt(tm, 8, 3, in.gsensor)}, {in.speed, BoxAt(tm, 299, 3, in.speed)},
                  {in.event, BoxAt(tm, 527, 3, in.event)},   {in.alarm, BoxAt(tm, 8, 47, in.alarm)},
                  {in.signal, BoxAt(tm, 527, 47, in.signal)}, {in.rpm, BoxAt(tm, 299, 47, in.rpm)}};
    // The time of the current sample ends at 162, or further right past a long title.
    const int timeWidth = lm.horizontalAdvance(in.time);
    out.timeRight = std::max(162, out.titles.first().box.right() + 1 + 6 + timeWidth);
    out.time = {{in.time, BoxAt(lm, out.timeRight, 10, in.time, true)}};

    const auto trace = [&](int t, int x) {
        const int box = kEventBoxCount + t;
        return StripGroup{box, x, in.boxes[size_t(box)], true};
    };
    // G-sensor X, Y, Z and alarm inputs; speeds with the unit after the pulse value, and RPM.
    PlaceRows({{trace(kTraceX, 8), trace(kTraceY, 100), trace(kTraceZ, 192)}}, {kTop}, 8, firstEnd, labelFont, out);
    PlaceRows({{{8, 8, in.boxes[8]}, {9, 78, in.boxes[9]}, {10, 148, in.boxes[10]}, {11, 218, in.boxes[11]}}},
              {kBottom}, 8, firstEnd, labelFont, out);
    PlaceRows({{trace(kTraceGps, 299), trace(kTracePulse, 403), {-1, 495, in.unit, false, 4}}, {trace(kTraceRpm, 299)}},
              {kTop, kBottom}, 299, secondEnd, labelFont, out);
    // Event kinds over signal inputs.
    PlaceColumns({4, 5, 6, 7}, {0, 1, 2, 3}, in, {kTop, kBottom}, 528, right, 78, labelFont, out);

    // What the window is too narrow for is left out.
    const QRect window(0, 0, width, SensorStripLayout::kHeight);
    const auto outside = [&](const PlacedText& t) { return !window.contains(t.box); };
    out.titles.removeIf(outside);
    out.labels.removeIf(outside);
    out.time.removeIf(outside);
    return out;
}
