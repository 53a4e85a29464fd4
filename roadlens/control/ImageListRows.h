#pragma once
// Row arithmetic of an image cut into equal horizontal rows (the speed menu): row height is
// image height / rows; row i covers y from i x height (included) to (i + 1) x height
// (excluded) over the whole image width. Rows left over at the bottom belong to no row.

#include <QPoint>
#include <QRect>

class ImageListRows {
public:
    // A row count below 1 counts as 1.
    ImageListRows(int imageWidth, int imageHeight, int rows);

    int Rows() const { return m_rows; }
    int RowHeight() const { return m_rowHeight; }

    // The row a click at p chooses; -1 when p lies in no row.
    int RowAt(QPoint p) const;

    // The row framed for a cursor at height y: the first row with top <= y <= top + height,
    // so a y on a boundary frames the upper row; row 1 when no row holds y.
    int HighlightRow(int y) const;

    // The framed row's rectangle, one pixel taller than the row.
    QRect HighlightRect(int row) const;

    // The two-pixel frame drawn around a highlighted row lies inside this rectangle.
    QRect FrameRect(int row) const;

private:
    int m_width;
    int m_rows;
    int m_rowHeight;
};
