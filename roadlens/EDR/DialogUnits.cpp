/*
 * Converts dialog units to pixels by the font's metrics, keeping the defaults when a metric is
 * zero.
 */
#include "DialogUnits.h"

#include <QFontMetricsF>
#include <cmath>

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    if (metrics.averageCharWidth() > 0)
        m_x = metrics.averageCharWidth() / 4.0;
    if (metrics.height() > 0)
        m_y = metrics.height() / 8.0;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const
{
    const int left = int(std::lround(x * m_x));
    const int top = int(std::lround(y * m_y));
    // Edges are rounded rather than sizes, so abutting controls share an edge: with m_x 1.5, x 1
    // and width 1, the width is 1, where Size gives 2.
    return QRect(left, top, int(std::lround((x + width) * m_x)) - left, int(std::lround((y + height) * m_y)) - top);
}

QSize DialogUnits::Size(int width, int height) const
{
    return QSize(int(std::lround(width * m_x)), int(std::lround(height * m_y)));
}
