/*
 * Keeps the background items painted in an image, remade only when the size, hours or fonts
 * change. The remaining items are painted over it on every call.
 */
#include "CGraphSurface.h"

#include "GraphPainter.h"

#include <QPainter>

void CGraphSurface::Paint(QPainter& painter, const GraphPicture& picture, QSize size, int hours, const QFont& small,
                          const QFont& title)
{
    if (m_background.size() != size || m_hours != hours || m_small != small || m_title != title) {
        m_background = QImage(size, QImage::Format_RGB32);
        m_background.fill(Qt::white);
        m_hours = hours;
        m_small = small;
        m_title = title;
        QPainter p(&m_background);
        PaintGraphPicture(p, picture, small, title, 0, picture.backgroundItems);
    }
    painter.drawImage(0, 0, m_background);
    PaintGraphPicture(painter, picture, small, title, picture.backgroundItems);
}
