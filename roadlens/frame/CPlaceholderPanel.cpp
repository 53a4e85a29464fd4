#include "CPlaceholderPanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

const QColor kStripTop(74, 74, 86);
const QColor kStripBottom(50, 50, 60);
const QColor kEdge(24, 24, 30);

// Gradient from top to bottom, with a dark edge line at the bottom for the top strip and at the
// top for the bottom strip, so that both edges face the panes.
void FillStrip(QPainter& p, const QRect& r, bool edgeAtBottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kStripTop);
    g.setColorAt(1, kStripBottom);
    p.fillRect(r, g);
    p.setPen(kEdge);
    const int y = edgeAtBottom ? r.bottom() : r.top();
    p.drawLine(r.left(), y, r.right(), y);
}

} // namespace

CPlaceholderPanel::CPlaceholderPanel(const QString& name, Look look, QWidget* parent) : QWidget(parent), m_look(look)
{
    setObjectName(name);
    // Every Look fills the whole rectangle, so no background erase is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPlaceholderPanel::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void CPlaceholderPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    switch (m_look) {
    case Look::ToolStrip:
        FillStrip(p, r, true);
        break;
    case Look::Panes:
        // As an empty video pane shows itself: black, the placeholder picture at its own size
        // in the middle.
        p.fillRect(r, Qt::black);
        if (!m_picture.isNull())
            p.drawImage((r.width() - m_picture.width()) / 2, (r.height() - m_picture.height()) / 2, m_picture);
        break;
    case Look::Transport:
        FillStrip(p, r, false);
        break;
    }
}
