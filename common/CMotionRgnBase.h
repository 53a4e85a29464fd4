#pragma once
// The grid of both programs' motion-grid editors: 15 x 12 cells over a background picture
// (black without one), each selected cell showing the check pattern with the background
// through its transparent squares. With the left button held the pointer selects the cells
// it passes, with the right button it clears them; releasing the left button selects the
// cell under the pointer, releasing the right one clears it. A point in no cell changes
// nothing; a change repaints that cell only.
//
// The dialog points the grid at its row words; until then nothing is selected or edited.

#include "MotionGrid.h"

#include <QImage>
#include <QWidget>

class CMotionRgnBase : public QWidget {
    Q_OBJECT
public:
    // The row words edited (not owned), or null.
    void SetRows(MotionGridRows* rows);
    MotionGridRows* Rows() const { return m_rows; }

    // The pattern with its colour key transparent; the legend shows a piece of it.
    const QImage& Pattern() const { return m_pattern; }

    int channel = 0;  // the camera, 0-based

protected:
    // `pattern`: the check pattern, its colour key already made transparent.
    CMotionRgnBase(const QImage& pattern, QWidget* parent);

    // The picture stretched under the grid; null for black.
    virtual QImage Background() const = 0;
    // The left button went down or up, or the right one up, over a cell.
    virtual void OnButtonOverCell() {}

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetCellAt(QPoint point, bool selected);

    MotionGridRows* m_rows = nullptr;
    QImage m_pattern;
};
