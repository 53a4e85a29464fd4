/*
 * Plots the speed and RPM data of the zoom graph from the shared context and stores the span of
 * each paint. Mouse moves go through the G-sensor grid's static handler, so both grids send
 * read-outs the same way.
 */
#include "CWndZoomGraphSpeedGrid.h"
#include "CWndZoomGraphGSensorGrid.h"
#include "CEDAData.h"
#include "DayGraphContext.h"

#include <QMouseEvent>
#include <QPainter>

CWndZoomGraphSpeedGrid::CWndZoomGraphSpeedGrid(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_legends(DayGraphLegends::FromLanguage())
{
    setObjectName(QStringLiteral("WndZoomGraphSpeedGrid"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking makes moves arrive without a pressed button.
    setMouseTracking(true);
}

void CWndZoomGraphSpeedGrid::paintEvent(QPaintEvent*)
{
    ZoomPlotInput in;
    in.data = m_context.data;
    in.width = width();
    in.height = height();
    in.gridMinValue = m_context.settings.edr.gridMinValue;
    in.settings = m_context.settings;
    // The builder fills m_span, which the mouse handler reads.
    const GraphPicture picture = BuildZoomSpeedGrid(in, m_legends, &m_span);
    QPainter painter(this);
    m_surface.Paint(painter, picture, size(), m_span.minutes, m_context.small, m_context.title);
}

void CWndZoomGraphSpeedGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Moves that send nothing fall through to QWidget's default handling.
    if (!CWndZoomGraphGSensorGrid::OnMouseMove(m_context, m_span, m_lastMouseX, int(event->position().x())))
        QWidget::mouseMoveEvent(event);
}
