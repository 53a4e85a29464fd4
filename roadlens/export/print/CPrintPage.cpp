/*
 * A widget that fills itself white and then calls its draw function with its painter and size.
 */
#include "CPrintPage.h"

#include <QPainter>

CPrintPage::CPrintPage(Draw draw, QWidget* parent) : QWidget(parent), m_draw(std::move(draw))
{
    setObjectName(QStringLiteral("CPrintPage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPrintPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_draw)
        m_draw(painter, size());
}
