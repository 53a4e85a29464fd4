/*
 * Plots the day graph's G-sensor grid through a picture cache keyed on the data revision, the look
 * counter, size, hours and first time, and hands the cursor column in on each paint. A left click
 * goes to the day graph window at once as a cursor message.
 */
#include "CWndGraphGSensorGrid.h"

#include "CEDAData.h"
#include "DayGraphContext.h"
#include "DayGraphPlot.h"
#include "platform/UserMessages.h"

#include <QMouseEvent>
#include <QPainter>

CWndGraphGSensorGrid::CWndGraphGSensorGrid(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_legends(DayGraphLegends::FromLanguage())
{
    setObjectName(QStringLiteral("WndGraphGSensorGrid"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndGraphGSensorGrid::OnLButtonDown(const DayGraphContext& context, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qint32 x = qint32(event->position().x());
    platform::SendMessage(context.graph, platform::WM_USER_GRAPH_CURSOR, platform::WPARAM(qintptr(x)), 0);
}

void CWndGraphGSensorGrid::paintEvent(QPaintEvent*)
{
    // The count is refreshed on every paint; with no records the plot is given no data.
    m_records = m_context.data ? int(m_context.data->Records().size()) : 0;
    DayGraphPlotInput in;
    in.data = m_records > 0 ? m_context.data : nullptr;
    in.width = width();
    in.height = height();
    in.hours = m_hours;
    in.firstTime = m_firstTime;
    in.cursorOffset = m_context.data ? m_context.data->CursorOffset() : 0;
    in.settings = m_context.settings;
    const CGraphPictureCache::Key key{m_context.data ? m_context.data->Revision() : 0, m_context.look, size(), m_hours,
                                      m_firstTime};
    QPainter painter(this);
    m_picture.Paint(painter, key, [&] { return BuildGSensorGrid(in, m_legends); }, DayGraphCursorColumn(in),
                    m_context.small, m_context.title);
}
