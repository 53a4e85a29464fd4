#pragma once
// The speed and RPM plot of the day graph, with its driving, speed-limit and engine bands. A
// left click reports its x to the day graph as WM_USER_GRAPH_CURSOR.

#include "CGraphPictureCache.h"
#include "DayGraphPlot.h"

#include <QWidget>

struct DayGraphContext;

class CWndGraphSpeedGrid : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the grid.
    CWndGraphSpeedGrid(const DayGraphContext& context, QWidget* parent);

    void SetHours(int hours) { m_hours = hours; }
    int Hours() const { return m_hours; }
    void SetFirstTime(const SYSTEMTIME& t) { m_firstTime = t; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const DayGraphContext& m_context;
    int m_hours = 24;
    SYSTEMTIME m_firstTime{};
    DayGraphLegends m_legends; // looked up once, as the window is made
    CGraphPictureCache m_picture;
};
