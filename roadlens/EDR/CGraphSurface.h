#pragma once
// Paints a graph picture into a window, keeping the picture's background (frames, grid lines,
// legends) as an image between paints while the window's size and hours stay the same; the
// curves and marks are drawn anew every time.

#include "GraphPicture.h"

#include <QFont>
#include <QImage>

class QPainter;

class CGraphSurface {
public:
    void Paint(QPainter& painter, const GraphPicture& picture, QSize size, int hours, const QFont& small,
               const QFont& title);

private:
    QImage m_background;
    int m_hours = -1;
    QFont m_small, m_title;
};
