/*
 * One window class serves all four plots, and its plot description picks the day or zoom span. Day
 * plots take their span only from ResetGraph. The zoom plot recomputes its span at every paint
 * from the data, the grid minimum setting and the grid's width, and labels it in minutes. The grid
 * child is placed again on each resize, and the scale is built around the grid's current size.
 */
#include "CWndGraphPlot.h"

#include "CEDAData.h"
#include "DayGraphContext.h"
#include "GraphPainter.h"
#include "common/core/Language.h"

#include <QPainter>

CWndGraphPlot::CWndGraphPlot(const DayGraphContext& context, const AnalysisPlot& plot, QWidget* parent)
    : QWidget(parent), m_context(context), m_plot(plot), m_grid(context, plot, this),
      m_shown(plot.span == AnalysisPlot::Day ? 24 : 2)
{
    setObjectName(QLatin1String(plot.name));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndGraphPlot::ResetGraph()
{
    const CEDAData* data = m_context.data;
    const bool any = data && !data->IsEmpty();
    // Without records the span is 24 hours from hour 0, and the grid keeps its previous first
    // time.
    m_shown = any ? data->HoursShown() : 24;
    m_start = any ? data->Summary().FirstTime.wHour : 0;
    m_grid.SetHours(m_shown);
    if (any)
        m_grid.SetFirstTime(data->Summary().FirstTime);
    update();
    m_grid.update();
}

void CWndGraphPlot::paintEvent(QPaintEvent*)
{
    QString minuteText;
    if (m_plot.span == AnalysisPlot::Zoom) {
        // Because the span is recomputed here, SpanShown and SpanStart hold minutes as of the last
        // paint for a zoom plot.
        const ZoomSpan span = ZoomSpan::Of(m_context.data, m_context.settings.edr.gridMinValue, m_grid.width());
        m_shown = span.minutes;
        m_start = span.startMinute;
        minuteText = GetLangString("GUI", "MINUTE", "MINUTE");
    }
    QPainter painter(this);
    PaintGraphPicture(painter,
                      BuildGraphScale(m_plot, width(), height(), m_grid.width(), m_grid.height(), m_shown, m_start,
                                      m_context.settings, minuteText),
                      m_context.small, m_context.title);
}

// The grid is placed from this window's new size, and paintEvent then reads the grid's width and
// height for the scale.
void CWndGraphPlot::resizeEvent(QResizeEvent*) { PlaceGraphGrid(m_grid, size()); }
