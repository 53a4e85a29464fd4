/*
 * Implements the time bar. Cells hold a kind byte and a rectangle laid out from the widget size.
 * Hit testing against kindMask drives both the hand cursor and the click messages. Painting draws
 * the ground, the kind colours, the border, the selection, and then the cell and guide lines.
 * SetKind repaints nothing, so the owner calls update after writing kinds.
 */
#include "CQVRecTimeBar.h"

#include "ControlSupport.h"
#include "platform/UserMessages.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kGround(134, 134, 134);
const QColor kBorder(46, 46, 46);
const QColor kSelection(31, 73, 125);
const QColor kCellLine(177, 177, 177);
const QColor kGuideLine(50, 50, 50);

} // namespace

// A negative cell count gives an empty bar, not a bad size.
CQVRecTimeBar::CQVRecTimeBar(int cellCount, QWidget* parent) : QWidget(parent), m_cells(size_t(qMax(0, cellCount)))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Laying out here gives the cells rectangles before any resize arrives.
    LayOut();
}

uint8_t CQVRecTimeBar::Kind(int index) const
{
    return index >= 0 && index < CellCount() ? m_cells[size_t(index)].kind : 0;
}

void CQVRecTimeBar::SetKind(int index, uint8_t kind)
{
    if (index >= 0 && index < CellCount())
        m_cells[size_t(index)].kind = kind;
}

void CQVRecTimeBar::SetSelectedCell(int index)
{
    if (index == m_selected)
        return;
    const int old = m_selected;
    m_selected = index;
    // The old and new indices may be -1 or out of range; only real cells are repainted.
    if (old >= 0 && old < CellCount())
        update(m_cells[size_t(old)].rect);
    if (index >= 0 && index < CellCount())
        update(m_cells[size_t(index)].rect);
}

void CQVRecTimeBar::LayOut()
{
    const std::vector<QRect> rects = TimeBarCellRects(size(), CellCount());
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i].rect = rects[i];
    // The mask limits the widget to TimeBarArea, so pixels outside it are neither drawn nor
    // clicked.
    setMask(QRegion(TimeBarArea(size())));
}

void CQVRecTimeBar::resizeEvent(QResizeEvent* event)
{
    LayOut();
    QWidget::resizeEvent(event);
}

void CQVRecTimeBar::mouseMoveEvent(QMouseEvent* event)
{
    ShowHandCursor(this, HitTest(event->position().toPoint()) >= 0);
    QWidget::mouseMoveEvent(event);
}

void CQVRecTimeBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ShowHandCursor(this, HitTest(event->position().toPoint()) >= 0);
    QWidget::mousePressEvent(event);
}

void CQVRecTimeBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Only left releases over a clickable cell count; any other button gives -1.
    const int cell = event->button() == Qt::LeftButton ? HitTest(event->position().toPoint()) : -1;
    if (cell >= 0) {
        ShowHandCursor(this, true);
        // The message depends on the cell count alone. A bar of, say, 30 cells posts nothing.
        const platform::UINT msg = CellCount() == 24   ? platform::WM_USER_TIMEBAR_HOUR
                                   : CellCount() == 60 ? platform::WM_USER_TIMEBAR_MINUTE
                                                       : 0;
        if (msg != 0)
            platform::PostMessage(NotifyTarget(this, m_target), msg, m_cells[size_t(cell)].kind, cell);
    }
    QWidget::mouseReleaseEvent(event);
}

void CQVRecTimeBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // This fires for any left double-click on a bar of more than 24 cells, whatever cell is under
    // the pointer.
    if (event->button() == Qt::LeftButton && CellCount() > 24 && m_playWindow != 0)
        platform::SendMessage(m_playWindow, platform::WM_USER_TIMEBAR_PLAY, 0, 0);
    QWidget::mouseDoubleClickEvent(event);
}

void CQVRecTimeBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kGround);
    for (const QV_TimeCell& cell : m_cells)
        if (const auto colour = TimeCellColour(cell.kind, kindMask))
            p.fillRect(cell.rect, *colour);

    const QRect area = TimeBarArea(size());
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the border's right and bottom edges inside the area.
    p.drawRect(area.adjusted(0, 0, -1, -1));

    if (m_selected >= 0 && m_selected < CellCount())
        p.fillRect(TimeBarSelectionRect(m_cells[size_t(m_selected)].rect), kSelection);

    // One-pixel lines from top + 1 to bottom - 2 (the end point is left out).
    const auto vertical = [&](int x, const QRect& r) { p.fillRect(QRect(x, r.top() + 1, 1, r.height() - 2), p.pen().color()); };
    p.setPen(kCellLine);
    for (const QV_TimeCell& cell : m_cells)
        vertical(cell.rect.left() + cell.rect.width(), cell.rect);
    p.setPen(kGuideLine);
    for (int i = 0; i < CellCount(); ++i)
        if (TimeBarGuideCell(CellCount(), i) && i != m_selected) {
            const QRect& r = m_cells[size_t(i)].rect;
            vertical(r.left(), r);
            vertical(r.left() + r.width(), r);
        }
}
