/*
 * Draws the speed and RPM graph's frame, its two scales and its minute labels around the child
 * grid. As with the G-sensor graph, each paint recomputes the zoom span and keeps its minutes and
 * start minute.
 */
#include "CWndZoomGraphSpeed.h"

#include "CEDAData.h"
#include "DayGraphContext.h"
#include "GraphPainter.h"
#include "common/core/Language.h"

#include <QPainter>

CWndZoomGraphSpeed::CWndZoomGraphSpeed(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_grid(context, this), m_minutes(2)
{
    setObjectName(QStringLiteral("WndZoomGraphSpeed"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndZoomGraphSpeed::paintEvent(QPaintEvent*)
{
    const CEDAData* data = m_context.data;
    // Loaded means present, loaded and not empty; otherwise the span uses a zeroed time.
    const bool loaded = data && data->IsLoaded() && !data->IsEmpty();
    const ZoomSpan span = ZoomSpan::Make(m_context.settings.edr.gridMinValue, loaded,
                                         data ? data->CursorTime() : SYSTEMTIME{}, m_grid.width());
    m_minutes = span.minutes;
    m_startMinute = span.startMinute;
    QPainter painter(this);
    PaintGraphPicture(painter,
                      BuildZoomSpeedScale(width(), height(), m_grid.width(), m_grid.height(), span, m_context.settings,
                                          GetLangString("GUI", "MINUTE", "MINUTE")),
                      m_context.small, m_context.title);
}

// The grid is placed again at every resize.
void CWndZoomGraphSpeed::resizeEvent(QResizeEvent*) { PlaceGraphGrid(m_grid, size()); }
