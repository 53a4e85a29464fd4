/*
 * Maps points and heights to rows of a vertically stacked image strip and gives the rectangles for
 * drawing a highlighted row.
 */
#include "ImageListRows.h"

#include <algorithm>

// Row height uses integer division: a 100-pixel image in 3 rows gives rows 33 high, leaving pixel
// row 99 outside every row.
ImageListRows::ImageListRows(int imageWidth, int imageHeight, int rows)
    : m_width(std::max(imageWidth, 0)), m_rows(std::max(rows, 1)), m_rowHeight(std::max(imageHeight, 0) / m_rows)
{
}

int ImageListRows::RowAt(QPoint p) const
{
    for (int i = 0; i < m_rows; ++i)
        if (QRect(0, i * m_rowHeight, m_width, m_rowHeight).contains(p))
            return i;
    return -1;
}

int ImageListRows::HighlightRow(int y) const
{
    for (int i = 0; i < m_rows; ++i) {
        const int top = i * m_rowHeight;
        if (top <= y && y <= top + m_rowHeight)
            return i;
    }
    return 1;
}

QRect ImageListRows::HighlightRect(int row) const
{
    return QRect(0, row * m_rowHeight, m_width, m_rowHeight + 1);
}

QRect ImageListRows::FrameRect(int row) const
{
    const QRect r = HighlightRect(row);
    return QRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2);
}
