/*
 * Plots the G-sensor data of the zoom graph and, as the mouse moves over it, hands the record
 * under the pointer to the zoom graph. Each paint builds the picture from the shared context and
 * stores the span it used. The mouse handler reads that span, so columns map by the last painted
 * state, and the static handler also serves the speed grid.
 */
#include "CWndZoomGraphGSensorGrid.h"

#include "CEDAData.h"
#include "platform/UserMessages.h"
#include "DayGraphContext.h"

#include <QMouseEvent>
#include <QPainter>

CWndZoomGraphGSensorGrid::CWndZoomGraphGSensorGrid(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_legends(DayGraphLegends::FromLanguage())
{
    setObjectName(QStringLiteral("WndZoomGraphGSensorGrid"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking makes moves arrive without a pressed button.
    setMouseTracking(true);
}

void CWndZoomGraphGSensorGrid::paintEvent(QPaintEvent*)
{
    ZoomPlotInput in;
    in.data = m_context.data;
    in.width = width();
    in.height = height();
    in.gridMinValue = m_context.settings.edr.gridMinValue;
    in.settings = m_context.settings;
    // The builder also fills m_span, which later mouse moves read.
    const GraphPicture picture = BuildZoomGSensorGrid(in, m_legends, &m_span);
    QPainter painter(this);
    m_surface.Paint(painter, picture, size(), m_span.minutes, m_context.small, m_context.title);
}

void CWndZoomGraphGSensorGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!OnMouseMove(m_context, m_span, m_lastMouseX, int(event->position().x())))
        QWidget::mouseMoveEvent(event);
}

bool CWndZoomGraphGSensorGrid::OnMouseMove(const DayGraphContext& context, const ZoomSpan& span, int& lastX, int x)
{
    // A repeated column sends nothing; with lastX starting at -1, the first move always counts.
    if (x == lastX)
        return false;
    lastX = x;
    const std::optional<qint64> t = span.SecondAt(x);
    // Nothing is sent for a column outside the span or when there is no data.
    if (!t || !context.data)
        return false;
    const DB_DRV_FrameInfo* record = FindZoomRecord(*context.data, *t);
    if (!record)
        return false;
    // A copy: the receiver keeps its own, and a later load may replace the array.
    DB_DRV_FrameInfo copy = *record;
    // context.graph is the zoom graph's handle, so the copy goes to its OnMessage.
    platform::SendMessage(context.graph, platform::WM_USER_ZOOM_READOUT, platform::WPARAM(&copy), 0);
    return true;
}
