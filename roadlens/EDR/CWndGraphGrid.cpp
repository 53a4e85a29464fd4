/*
 * Paints whichever kind of grid the plot names. A day grid goes through the picture cache, keyed
 * as the G-sensor grid is. A zoom grid is rebuilt on every paint, with its background kept by
 * CGraphSurface according to size and the span's minutes. BuildZoomGrid also records that span,
 * which the mouse readout uses to turn an x back into a second.
 */
#include "CWndGraphGrid.h"

#include "CEDAData.h"
#include "DayGraphContext.h"
#include "platform/UserMessages.h"

#include <QMouseEvent>
#include <QPainter>

CWndGraphGrid::CWndGraphGrid(const DayGraphContext& context, const AnalysisPlot& plot, QWidget* parent)
    : QWidget(parent), m_context(context), m_plot(plot), m_legends(DayGraphLegends::FromLanguage())
{
    setObjectName(QLatin1String(plot.name) + QLatin1String("Grid"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only zoom grids need move events while no button is held.
    setMouseTracking(plot.span == AnalysisPlot::Zoom);
}

void CWndGraphGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_plot.span == AnalysisPlot::Zoom) {
        const ZoomPlotInput in{m_context.data, width(), height(), m_context.settings.edr.gridMinValue,
                               m_context.settings};
        const GraphPicture picture = BuildZoomGrid(m_plot.values, in, m_legends, &m_span);
        m_surface.Paint(painter, picture, size(), m_span.minutes, m_context.small, m_context.title);
        return;
    }
    DayGraphPlotInput in;
    in.data = m_context.data;
    in.width = width();
    in.height = height();
    in.hours = m_hours;
    in.firstTime = m_firstTime;
    in.cursorOffset = m_context.data ? m_context.data->CursorOffset() : 0;
    in.settings = m_context.settings;
    const CGraphPictureCache::Key key{m_context.data ? m_context.data->Revision() : 0, m_context.look, size(), m_hours,
                                      m_firstTime};
    m_picture.Paint(painter, key, [&] { return BuildDayGrid(m_plot.values, in, m_legends); }, DayGraphCursorColumn(in),
                    m_context.small, m_context.title);
}

void CWndGraphGrid::mousePressEvent(QMouseEvent* event)
{
    // Zoom grids leave clicks to the base class.
    if (m_plot.span != AnalysisPlot::Day)
        return QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const qint32 x = qint32(event->position().x());
    platform::SendMessage(m_context.graph, platform::WM_USER_GRAPH_CURSOR, platform::WPARAM(qintptr(x)), 0);
}

void CWndGraphGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (m_plot.span != AnalysisPlot::Zoom || !SendReadout(int(event->position().x())))
        QWidget::mouseMoveEvent(event);
}

// A new column over a second with a record sends a copy of it; true when one was sent.
bool CWndGraphGrid::SendReadout(int x)
{
    // Same column as last time: nothing is sent, and the caller passes the event on to the base
    // class.
    if (x == m_lastMouseX)
        return false;
    // Stored before the checks, so moving within a column that has no record does not look it up
    // again.
    m_lastMouseX = x;
    const std::optional<qint64> t = m_span.SecondAt(x);
    if (!t || !m_context.data)
        return false;
    const DB_DRV_FrameInfo* record = FindZoomRecord(*m_context.data, *t);
    if (!record)
        return false;
    // A copy: the receiver keeps its own, and a later load may replace the array.
    DB_DRV_FrameInfo copy = *record;
    // The copy lives on this stack only until SendMessage returns.
    platform::SendMessage(m_context.graph, platform::WM_USER_ZOOM_READOUT, platform::WPARAM(&copy), 0);
    return true;
}
