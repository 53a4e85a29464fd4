/*
 * Draws the speed and RPM scales and the hour labels around a speed grid child. ResetGraph copies
 * the span of the loaded data into both this window and the grid, and paintEvent builds the scale
 * from that span and the grid's current size.
 */
#include "CWndGraphSpeed.h"

#include "CEDAData.h"
#include "DayGraphContext.h"
#include "GraphPainter.h"

#include <QPainter>

CWndGraphSpeed::CWndGraphSpeed(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_grid(context, this)
{
    setObjectName(QStringLiteral("WndGraphSpeed"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Without data or records the span falls back to 24 hours from hour 0, and the grid's first time
// is left as it was.
void CWndGraphSpeed::ResetGraph()
{
    const CEDAData* data = m_context.data;
    if (!data || data->IsEmpty()) {
        m_hours = 24;
        m_startHour = 0;
        m_grid.SetHours(24);
    } else {
        m_hours = data->HoursShown();
        m_startHour = data->Summary().FirstTime.wHour;
        m_grid.SetHours(m_hours);
        m_grid.SetFirstTime(data->Summary().FirstTime);
    }
    update();
    m_grid.update();
}

void CWndGraphSpeed::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintGraphPicture(painter,
                      BuildSpeedScale(width(), height(), m_grid.width(), m_grid.height(), m_hours, m_startHour,
                                      m_context.settings),
                      m_context.small, m_context.title);
}

// Placing the grid here keeps its size, which the scale depends on, in step with this window.
void CWndGraphSpeed::resizeEvent(QResizeEvent*) { PlaceGraphGrid(m_grid, size()); }
