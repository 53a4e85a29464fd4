#include "GraphPainter.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Lines leave out their end point; a vertical or horizontal line stops one pixel short of it.
QPoint LastPixel(QPoint a, QPoint b)
{
    if (a.x() == b.x() && a.y() != b.y())
        return {b.x(), b.y() + (b.y() > a.y() ? -1 : 1)};
    if (a.y() == b.y() && a.x() != b.x())
        return {b.x() + (b.x() > a.x() ? -1 : 1), b.y()};
    return b;
}

} // namespace

void PaintGraphPicture(QPainter& painter, const GraphPicture& picture, const QFont& small, const QFont& title,
                       size_t first, size_t last)
{
    last = std::min(last, picture.items.size());
    const QFontMetrics smallMetrics(small), titleMetrics(title);
    QPen pen(Qt::NoPen);
    for (size_t n = first; n < last; ++n) {
        const GraphItem& i = picture.items[n];
        const QColor colour = QColor::fromRgb(i.rgb);
        switch (i.kind) {
        case GraphItem::Line: {
            if (i.a == i.b)
                break;
            const QPoint last = LastPixel(i.a, i.b);
            // Straight thin lines (bands, hour and scale lines) as fills, dotted ones as a pattern
            // of every other pixel: both far quicker in the raster engine than stroking.
            if (i.penWidth == 1 && (i.a.x() == last.x() || i.a.y() == last.y())) {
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
            const bool big = i.font == GraphItem::Title;
            painter.setFont(big ? title : small);
            pen = QPen(colour);
            painter.setPen(pen);
            const QFontMetrics& m = big ? titleMetrics : smallMetrics;
            const int w = m.horizontalAdvance(i.text);
            const int x = i.rightAligned ? i.a.x() - w : i.a.x();
            painter.drawText(QPoint(x, i.a.y() + m.ascent()), i.text);
            break;
        }
        }
    }
}

void PlaceGraphGrid(QWidget& grid, const QSize& client)
{
    grid.setGeometry(25, 3, client.width() - 50, client.height() - 18);
}
