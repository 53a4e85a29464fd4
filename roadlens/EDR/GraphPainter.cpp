/*
 * Paints a GraphPicture item by item in list order. All texts are placed first by LayOutGraphTexts
 * through the shared area-text fitter. Thin straight lines become rectangle fills, and one-pixel
 * solid vertical lines are merged by VerticalRuns into wider fills. Before any other item is
 * drawn, pending runs that overlap its rows are painted, so later items still cover earlier ones.
 */
#include "GraphPainter.h"

#include "roadlens/app/TextFit.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Lines leave out their end point; a vertical or horizontal line stops one pixel short of it.
QPoint LastPixel(QPoint a, QPoint b)
{
    // Example: (5,10) to (5,20) ends at (5,19); (5,20) to (5,10) ends at (5,11); a diagonal keeps
    // b.
    if (a.x() == b.x() && a.y() != b.y())
        return {b.x(), b.y() + (b.y() > a.y() ? -1 : 1)};
    if (a.y() == b.y() && a.x() != b.x())
        return {b.x() + (b.x() > a.x() ? -1 : 1), b.y()};
    return b;
}

// Solid one-pixel vertical lines side by side (the band marks, one a column) painted as one
// fill each. Pending runs never share a row, and a run is painted before anything that shares
// its rows, so what is painted later still covers what was painted before.
class VerticalRuns {
public:
    explicit VerticalRuns(QPainter& painter) : m_painter(painter) {}
    ~VerticalRuns() { FlushRows(INT_MIN, INT_MAX); }

    void Add(const QRect& line, quint32 rgb)
    {
        // A line extends a pending run only with the same colour and rows and in the next column:
        // a run over x 10..12 takes a line at x 13.
        for (Run& r : m_runs)
            if (r.rgb == rgb && r.rect.top() == line.top() && r.rect.bottom() == line.bottom() &&
                r.rect.right() + 1 == line.left()) {
                r.rect.setRight(line.left());
                return;
            }
        // Otherwise an older pending run overlapping these rows could be painted after this newer
        // line.
        FlushRows(line.top(), line.bottom());
        m_runs.push_back({line, rgb});
    }
    // Paints the runs that share a row with top..bottom.
    void FlushRows(int top, int bottom)
    {
        // Index loop because entries are erased while walking; k stays put after an erase.
        for (size_t k = 0; k < m_runs.size();) {
            if (m_runs[k].rect.bottom() >= top && m_runs[k].rect.top() <= bottom) {
                m_painter.fillRect(m_runs[k].rect, QColor::fromRgb(m_runs[k].rgb));
                m_runs.erase(m_runs.begin() + ptrdiff_t(k));
            } else {
                ++k;
            }
        }
    }

private:
    struct Run {
        QRect rect;
        quint32 rgb;
    };
    QPainter& m_painter;
    std::vector<Run> m_runs;
};

} // namespace

// Only text items are collected, with their item indices kept in `items` so the k-th fitted box
// maps back; the result is in item order, which the forward walk in PaintGraphPicture relies on.
std::vector<GraphTextPlace> LayOutGraphTexts(const GraphPicture& picture, const QFont& small, const QFont& title)
{
    QList<AreaText> texts;
    std::vector<size_t> items;
    for (size_t n = 0; n < picture.items.size(); ++n) {
        const GraphItem& i = picture.items[n];
        if (i.kind != GraphItem::Text)
            continue;
        AreaText t;
        t.text = i.text;
        t.at = i.a;
        t.align = i.rightAligned ? Qt::AlignRight : Qt::AlignLeft;
        t.font = i.font == GraphItem::Title ? title : small;
        t.areaLeft = i.areaLeft;
        t.areaRight = i.areaRight;
        t.row = i.row;
        texts.append(t);
        items.push_back(n);
    }
    const QList<FittedText> fitted = LayOutAreaTexts(texts);
    std::vector<GraphTextPlace> out;
    out.reserve(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        out.push_back({items[k], fitted[qsizetype(k)].box, fitted[qsizetype(k)].font});
    return out;
}

void PaintGraphPicture(QPainter& painter, const GraphPicture& picture, const QFont& small, const QFont& title,
                       size_t first, size_t last)
{
    // A `last` past the end, as the default size_t(-1), is cut to the item count.
    last = std::min(last, picture.items.size());
    const QFontMetrics titleMetrics(title);
    // Texts are laid out over the whole picture, not just the range painted, so a text's place
    // does not depend on `first` and `last`.
    const std::vector<GraphTextPlace> places = LayOutGraphTexts(picture, small, title);
    auto place = places.begin();
    QPen pen(Qt::NoPen);
    VerticalRuns runs(painter);
    for (size_t n = first; n < last; ++n) {
        const GraphItem& i = picture.items[n];
        // Runs within two title heights below a text's top are painted before the text.
        if (i.kind == GraphItem::Text)
            runs.FlushRows(i.a.y(), i.a.y() + 2 * titleMetrics.height());
        else if (i.kind != GraphItem::Line || i.a.x() != i.b.x() || i.penWidth != 1 || i.dotted)
            runs.FlushRows(std::min(i.a.y(), i.b.y()) - i.penWidth, std::max(i.a.y(), i.b.y()) + i.penWidth);
        const QColor colour = QColor::fromRgb(i.rgb);
        switch (i.kind) {
        case GraphItem::Line: {
            // A zero-length line draws nothing, since its end point is excluded.
            if (i.a == i.b)
                break;
            const QPoint last = LastPixel(i.a, i.b);
            // Thin solid vertical lines go to the run merger; they are painted once a later item
            // overlaps their rows, or when `runs` is destroyed at the end of this function.
            if (i.penWidth == 1 && !i.dotted && i.a.x() == last.x()) {
                runs.Add(QRect(i.a, last).normalized(), i.rgb);
                break;
            }
            // Straight thin lines (bands, hour and scale lines) as fills, dotted ones as a pattern
            // of every other pixel: both far quicker in the raster engine than stroking.
            if (i.penWidth == 1 && (i.a.x() == last.x() || i.a.y() == last.y())) {
                // For a = (0,5) and b = (40,5), LastPixel gives (39,5) and the fill covers x 0..39
                // on row 5.
                const QRect r = QRect(i.a, last).normalized();
                if (i.dotted)
                    painter.fillRect(r, QBrush(colour, Qt::Dense4Pattern));
                else
                    painter.fillRect(r, colour);
                break;
            }
            if (colour != pen.color() || i.penWidth != pen.width() || i.dotted != (pen.style() == Qt::DotLine)) {
                pen = QPen(colour, i.penWidth, i.dotted ? Qt::DotLine : Qt::SolidLine);
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
            }
            painter.drawLine(i.a, last);
            break;
        }
        case GraphItem::Frame: {
            // b is excluded: a frame from (0,0) to (10,10) fills x and y 0..9.
            const QRect r(i.a, i.b - QPoint(1, 1));
            painter.fillRect(r, Qt::white);
            pen = QPen(colour, 1);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        }
        case GraphItem::Fill:
            painter.fillRect(QRect(i.a, i.b - QPoint(1, 1)), colour);
            break;
        case GraphItem::Text: {
            // `place` only moves forward, as the items do, so items before `first` are passed over
            // once.
            while (place != places.end() && place->item < n)
                ++place;
            // A text that the layout gave no place is not drawn.
            if (place == places.end() || place->item != n)
                break;
            painter.setFont(place->font);
            pen = QPen(colour);
            painter.setPen(pen);
            // The box's top is the text's top edge, while drawText takes the baseline, hence the
            // ascent.
            painter.drawText(QPoint(place->box.left(), place->box.top() + QFontMetrics(place->font).ascent()), i.text);
            break;
        }
        }
    }
}

void PlaceGraphGrid(QWidget& grid, const QSize& client)
{
    grid.setGeometry(25, 3, client.width() - 50, client.height() - 18);
}
