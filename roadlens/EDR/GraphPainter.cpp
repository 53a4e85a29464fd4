#include "GraphPainter.h"

#include <QPainter>
#include <QWidget>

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

void PaintGraphPicture(QPainter& painter, const GraphPicture& picture, const QFont& small, const QFont& title)
{
    const QFontMetrics smallMetrics(small), titleMetrics(title);
    for (const GraphItem& i : picture.items) {
        const QColor colour = QColor::fromRgb(i.rgb);
        switch (i.kind) {
        case GraphItem::Line: {
            QPen pen(colour, i.penWidth, i.dotted ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            if (i.a == i.b)
                break;
            painter.drawLine(i.a, LastPixel(i.a, i.b));
            break;
        }
        case GraphItem::Frame: {
            const QRect r(i.a, i.b - QPoint(1, 1));
            painter.fillRect(r, Qt::white);
            painter.setPen(QPen(colour, 1));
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
            painter.setPen(colour);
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
