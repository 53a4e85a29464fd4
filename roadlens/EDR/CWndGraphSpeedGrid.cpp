/*
 * Paints the speed plot of the day graph through a picture cache. The cache key covers the data
 * revision, the look, the size, the hours and the first time. The cursor offset is not part of
 * that key: its column is worked out separately and handed to Paint next to the built picture.
 */
#include "CWndGraphSpeedGrid.h"

#include "CEDAData.h"
#include "CWndGraphGSensorGrid.h"
#include "DayGraphContext.h"
#include "DayGraphPlot.h"

#include <QPainter>

CWndGraphSpeedGrid::CWndGraphSpeedGrid(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_legends(DayGraphLegends::FromLanguage())
{
    setObjectName(QStringLiteral("WndGraphSpeedGrid"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndGraphSpeedGrid::paintEvent(QPaintEvent*)
{
    DayGraphPlotInput in;
    in.data = m_context.data;
    in.width = width();
    in.height = height();
    in.hours = m_hours;
    in.firstTime = m_firstTime;
    // Without data the cursor offset is 0.
    in.cursorOffset = m_context.data ? m_context.data->CursorOffset() : 0;
    in.settings = m_context.settings;
    const CGraphPictureCache::Key key{m_context.data ? m_context.data->Revision() : 0, m_context.look, size(), m_hours,
                                      m_firstTime};
    QPainter painter(this);
    m_picture.Paint(painter, key, [&] { return BuildSpeedGrid(in, m_legends); }, DayGraphCursorColumn(in),
                    m_context.small, m_context.title);
}

// Left clicks go to the G-sensor grid's handler, so both grids report the cursor the same way.
void CWndGraphSpeedGrid::mousePressEvent(QMouseEvent* event) { CWndGraphGSensorGrid::OnLButtonDown(m_context, event); }
