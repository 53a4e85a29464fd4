/*
 * Shows a skin image cut into rows as a floating menu and frames the row under the cursor. Mouse
 * moves store the cursor position and set the hover flag. When the cursor falls outside that row's
 * highlight area, a short single-shot timer clears the flag. Row geometry is rebuilt from the
 * image size and the row count each time it is needed.
 */
#include "CQVImageList.h"

#include "platform/UserMessages.h"
#include "roadlens/app/CBmpCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

const QColor kFrameColour(105, 210, 255);
constexpr int kFrameThickness = 2;
constexpr int kHoverCheckMs = 10;

} // namespace

CQVImageList::CQVImageList(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_hoverEnd.setSingleShot(true);
    m_hoverEnd.setInterval(kHoverCheckMs);
    connect(&m_hoverEnd, &QTimer::timeout, this, [this] {
        if (m_hover && !CursorInFramedRow()) {
            m_hover = false;
            update();
        }
    });
}

void CQVImageList::SetImage(const CBmpCtrl* image, int rows)
{
    m_image = image;
    // A row count below one is taken as one.
    m_rows = std::max(rows, 1);
    update();
}

bool CQVImageList::ShowOrHide(QPoint screenPos)
{
    if (isVisible()) {
        hide();
        return false;
    }
    setGeometry(QRect(screenPos, sizeHint()));
    show();
    raise();
    activateWindow();
    setEnabled(true);
    return true;
}

QSize CQVImageList::sizeHint() const
{
    // With no image the hint is an invalid QSize.
    return m_image ? QSize(m_image->width, m_image->height) : QSize();
}

ImageListRows CQVImageList::Rows() const
{
    return m_image ? ImageListRows(m_image->width, m_image->height, m_rows) : ImageListRows(0, 0, m_rows);
}

int CQVImageList::HighlightedRow() const
{
    return m_hover ? Rows().HighlightRow(m_cursor.y()) : -1;
}

bool CQVImageList::CursorInFramedRow() const
{
    const ImageListRows rows = Rows();
    // True only when the cursor lies inside the highlight area of the row it maps to. Both the
    // hover timer and mouseMoveEvent rely on this.
    return rows.HighlightRect(rows.HighlightRow(m_cursor.y())).contains(m_cursor);
}

void CQVImageList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background is filled black first, because the widget paints opaquely and the image may
    // not cover all of it.
    p.fillRect(rect(), Qt::black);
    if (m_image && !m_image->bitmap.isNull())
        p.drawImage(QRect(0, 0, m_image->width, m_image->height), m_image->bitmap,
                    QRect(0, 0, m_image->width, m_image->height));
    const int row = HighlightedRow();
    if (row < 0)
        return;
    const QRect f = Rows().FrameRect(row);
    const int t = kFrameThickness;
    p.fillRect(QRect(f.left(), f.top(), f.width(), t), kFrameColour);
    // The bands lie inside the frame. For a frame spanning y 0 to 39 with t = 2, the bottom band
    // covers rows 38 and 39.
    p.fillRect(QRect(f.left(), f.bottom() - t + 1, f.width(), t), kFrameColour);
    p.fillRect(QRect(f.left(), f.top(), t, f.height()), kFrameColour);
    p.fillRect(QRect(f.right() - t + 1, f.top(), t, f.height()), kFrameColour);
}

void CQVImageList::mouseMoveEvent(QMouseEvent* event)
{
    m_cursor = event->position().toPoint();
    m_hover = true;
    update();
    // A cursor below every row frames row 1, but only until the next hover check.
    if (!CursorInFramedRow())
        m_hoverEnd.start();
    QWidget::mouseMoveEvent(event);
}

void CQVImageList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int row = Rows().RowAt(event->position().toPoint());
    // A press outside every row posts nothing but still hides the menu.
    if (row >= 0)
        platform::PostMessage(m_target, platform::WM_USER_PLAY_SPEED, platform::WPARAM(row), 0);
    hide();
    m_hover = false;
    m_hoverEnd.stop();
    QWidget::mousePressEvent(event);
}
