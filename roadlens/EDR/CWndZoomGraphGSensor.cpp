/*
 * Draws the G-sensor graph's frame, its G scale and its minute labels around a child grid that
 * draws the plot itself. Each paint recomputes the zoom span from the settings, the load state,
 * the cursor time and the grid's width. It keeps the span's minutes and start minute for
 * MinutesShown and StartMinute.
 */
#include "CWndZoomGraphGSensor.h"

#include "CEDAData.h"
#include "DayGraphContext.h"
#include "GraphPainter.h"
#include "common/core/Language.h"

#include <QPainter>

CWndZoomGraphGSensor::CWndZoomGraphGSensor(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_grid(context, this), m_minutes(context.settings.edr.gridMinValue)
{
    setObjectName(QStringLiteral("WndZoomGraphGSensor"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndZoomGraphGSensor::paintEvent(QPaintEvent*)
{
    const CEDAData* data = m_context.data;
    // Data count as loaded only when present, loaded and not empty; null data give a zeroed cursor
    // time.
    const bool loaded = data && data->IsLoaded() && !data->IsEmpty();
    const ZoomSpan span = ZoomSpan::Make(m_context.settings.edr.gridMinValue, loaded,
                                         data ? data->CursorTime() : SYSTEMTIME{}, m_grid.width());
    m_minutes = span.minutes;
    m_startMinute = span.startMinute;
    QPainter painter(this);
    PaintGraphPicture(painter,
                      BuildZoomGSensorScale(width(), height(), m_grid.width(), m_grid.height(), span, m_context.settings,
                                          GetLangString("GUI", "MINUTE", "MINUTE")),
                      m_context.small, m_context.title);
}

// The grid is placed again at every resize.
void CWndZoomGraphGSensor::resizeEvent(QResizeEvent*) { PlaceGraphGrid(m_grid, size()); }
