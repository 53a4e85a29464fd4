/*
 * Draws the motion grid and edits its cells with the mouse. SetRows points the widget at row words
 * it does not own; without them painting shows only the background and the mouse edits nothing.
 * Dragging uses the held buttons, a release uses the button that changed, and each edit goes
 * through SetCellAt, which repaints one cell.
 */
#include "CMotionRgnBase.h"

#include <QMouseEvent>
#include <QPainter>

CMotionRgnBase::CMotionRgnBase(const QImage& pattern, QWidget* parent) : QWidget(parent), m_pattern(pattern)
{
    // paintEvent covers the whole rect each time, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CMotionRgnBase::SetRows(MotionGridRows* rows)
{
    m_rows = rows;
    update();
}

void CMotionRgnBase::SetCellAt(QPoint point, bool selected)
{
    const auto cell = MotionCellAt(size(), point);
    // Repaints only when SetMotionCell returns true, and only that cell's rectangle.
    if (cell && m_rows && SetMotionCell(*m_rows, *cell, selected))
        update(MotionCellRect(size(), cell->row, cell->column));
}

void CMotionRgnBase::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton)
        SetCellAt(at, true);
    else if (event->buttons() & Qt::RightButton)
        SetCellAt(at, false);
    QWidget::mouseMoveEvent(event);
}

void CMotionRgnBase::mousePressEvent(QMouseEvent* event)
{
    // The press itself edits nothing.
    if (event->button() == Qt::LeftButton && MotionCellAt(size(), event->position().toPoint()))
        OnButtonOverCell();
    QWidget::mousePressEvent(event);
}

void CMotionRgnBase::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // The hook runs before the cell is edited.
        if (MotionCellAt(size(), at))
            OnButtonOverCell();
        SetCellAt(at, event->button() == Qt::LeftButton);
    }
    QWidget::mouseReleaseEvent(event);
}

void CMotionRgnBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage background = Background();
    if (background.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), background);
    if (!m_rows)
        return;
    for (int row = 0; row < kMotionGridRows; ++row)
        for (int column = 0; column < kMotionGridColumns; ++column)
            if (IsMotionCellSet(*m_rows, {row, column})) {
                const QRect cell = MotionCellRect(size(), row, column);
                // The pattern is copied from its top left at the cell's size, not scaled.
                p.drawImage(cell.topLeft(), m_pattern, QRect(QPoint(0, 0), cell.size()));
            }
}
