#include "CListToolWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

CListToolWindow::CListToolWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setMinimumHeight(kMinHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CListToolWindow::HitTestEdge(const QRect& client, const QPoint& p)
{
    const int l = client.left(), t = client.top(), r = client.left() + client.width(), b = client.top() + client.height();
    if (p.x() < l + kBand || p.x() >= r - kBand)
        return 0;
    if (p.y() >= t && p.y() < t + kBand)
        return 5;
    if (p.y() >= b - kBand && p.y() < b)
        return 6;
    return 0;
}

void CListToolWindow::paintEvent(QPaintEvent*)
{
    // Straight onto the window, which the backing store already keeps from flickering, clipped
    // to the part that needs painting: a list growing in it repaints only its scroll bar's strip,
    // not a picture of the whole window each time.
    QPainter p(this);
    p.fillRect(rect(), QColor(80, 80, 90));
    p.fillRect(QRect(0, 0, width(), kStripHeight), QColor(26, 43, 71));
    p.setPen(QPen(QColor(125, 144, 186), 1));
    p.drawLine(0, kStripHeight, width(), kStripHeight);
    p.drawLine(0, 0, 0, height());
    DrawTitle(p);
}

void CListToolWindow::mousePressEvent(QMouseEvent* event)
{
    const int band = HitTestEdge(rect(), event->position().toPoint());
    if (event->button() == Qt::LeftButton && band != 0 && windowHandle()) {
        windowHandle()->startSystemResize(band == 5 ? Qt::TopEdge : Qt::BottomEdge);
        return;
    }
    QWidget::mousePressEvent(event);
}

void CListToolWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (HitTestEdge(rect(), point) != 0)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    if (event->buttons() == Qt::LeftButton && rect().contains(point) && windowHandle()) {
        windowHandle()->startSystemMove();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CListToolWindow::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}
