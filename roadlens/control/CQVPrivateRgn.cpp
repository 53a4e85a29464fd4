/*
 * Edits a privacy mask over a camera picture. The mouse handlers map a point to a grid cell and
 * flip its column when the picture is mirrored. They then write the mask and repaint just that
 * cell. paintEvent draws the picture, then the pattern on every marked cell. Nothing is edited or
 * drawn over the picture while `mask` is null.
 */
#include "CQVPrivateRgn.h"

#include "ControlSupport.h"
#include "PrivacyGrid.h"
#include "roadlens/app/ResourceBitmap.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPatternBitmap = 188;

} // namespace

CQVPrivateRgn::CQVPrivateRgn(QWidget* parent) : QWidget(parent), m_pattern(ColourKeyed(LoadResourceBitmap(kPatternBitmap)))
{
    // paintEvent covers every pixel, with black or with the stretched picture, so the background
    // need not be erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, so the cursor follows the pointer over the
    // grid.
    setMouseTracking(true);
}

void CQVPrivateRgn::ClearAll()
{
    if (mask)
        mask->Clear();
    update();
}

void CQVPrivateRgn::SetCellAt(QPoint point, bool masked)
{
    const auto cell = PrivacyCellAt(size(), point);
    if (!cell || !mask)
        return;
    const int column = PrivacyMaskColumn(cell->column, Mirrored());
    // A cell already in the wanted state returns without a repaint, so dragging within one cell
    // repaints nothing.
    if (mask->IsMasked(cell->row, column) == masked)
        return;
    mask->SetMasked(cell->row, column, masked);
    // The repaint uses the grid column, where the cell sits on screen, not the mask column. For
    // example, when mirrored, grid column 0 writes mask column 31 and repaints the leftmost cell.
    update(PrivacyCellRect(size(), cell->row, cell->column));
}

void CQVPrivateRgn::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    ShowHandCursor(this, PrivacyCellAt(size(), at).has_value());
    // When both buttons are held, the left one wins and marks.
    if (event->buttons() & Qt::LeftButton)
        SetCellAt(at, true);
    else if (event->buttons() & Qt::RightButton)
        SetCellAt(at, false);
    QWidget::mouseMoveEvent(event);
}

void CQVPrivateRgn::mousePressEvent(QMouseEvent* event)
{
    // Nothing is marked on the press itself.
    if (event->button() == Qt::LeftButton)
        ShowHandCursor(this, PrivacyCellAt(size(), event->position().toPoint()).has_value());
    QWidget::mousePressEvent(event);
}

void CQVPrivateRgn::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        ShowHandCursor(this, PrivacyCellAt(size(), at).has_value());
        // A left release marks the cell and a right release unmarks it.
        SetCellAt(at, event->button() == Qt::LeftButton);
    }
    QWidget::mouseReleaseEvent(event);
}

void CQVPrivateRgn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage picture = m_source ? m_source->Picture(camera) : QImage();
    if (picture.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), picture);
    if (!mask)
        return;
    const bool mirrored = Mirrored();
    for (int row = 0; row < QV_PrivacyMask::kRows; ++row)
        for (int column = 0; column < QV_PrivacyMask::kColumns; ++column)
            if (mask->IsMasked(row, PrivacyMaskColumn(column, mirrored))) {
                const QRect cell = PrivacyCellRect(size(), row, column);
                // Each cell copies the pattern's top-left piece of the cell's size, so every
                // marked cell starts the chequer at the same phase.
                p.drawImage(cell.topLeft(), m_pattern, QRect(QPoint(0, 0), cell.size()));
            }
}
