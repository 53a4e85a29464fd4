/*
 * Creates the panel's four children and wires them: a cursor move in the graph repaints the status
 * strip, and the list's setupDone makes the graph repaint with the current settings. The panel
 * lays the children out on resize and paints only its frame bars.
 */
#include "CPanelManual.h"

#include "CPanelEDRMenu.h"
#include "CWndGraph.h"
#include "CWndList.h"
#include "CWndStatus.h"

#include <QPainter>

CPanelManual::CPanelManual(const EdaWindowContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("EDAPanel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_menu = new CPanelEDRMenu(context, this);
    m_status = new CWndStatus(context.data, this);
    m_list = new CWndList(context, this);
    m_graph = new CWndGraph(context.data, this);
    connect(m_graph, &CWndGraph::cursorMoved, m_status, qOverload<>(&QWidget::update));
    connect(m_list, &CWndList::setupDone, this, &CPanelManual::ApplySettings);
    if (m_context.settings)
        m_graph->SetSettingsSource(SettingsSourceOf(*m_context.settings));
}

CPanelManual::~CPanelManual()
{
    // The strip goes first, as it always has.
    delete m_menu;
}

void CPanelManual::ApplySettings()
{
    m_graph->Redraw();
}

void CPanelManual::DataChanged()
{
    m_graph->ResetCursor();
    m_status->update();
}

void CPanelManual::resizeEvent(QResizeEvent*)
{
    const QRect r = rect();
    const int w = r.width(), h = r.height();
    m_menu->setGeometry(r.left(), r.top(), w, kMenuHeight);
    // h - 53 leaves room for the 35-pixel menu above and the 18-pixel status strip below; e.g. a
    // 1000 by 600 panel gives the list x 780 and height 547, and puts the status strip at y 582.
    m_list->setGeometry(r.left() + w - kListWidth, r.top() + kMenuHeight, kListWidth, h - 53);
    m_graph->setGeometry(0, r.top() + kMenuHeight, w - kListWidth, h - 53);
    m_status->setGeometry(0, r.top() + h - 18, w, 18);
}

void CPanelManual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor bar(24, 28, 24);
    const int w = width(), h = height();
    // The panel is opaque, so nothing else here is cleared; the children cover the rest.
    p.fillRect(QRect(0, 30, 2, h - 30), bar);
    p.fillRect(QRect(w - 2, 30, 2, h - 30), bar);
    p.fillRect(QRect(0, h - 2, w, 2), bar);
}
