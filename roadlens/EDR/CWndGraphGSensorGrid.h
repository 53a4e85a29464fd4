#pragma once
// The G-sensor plot of the day graph, with its harsh-acceleration band and the log slots. A left
// click reports its x to the day graph as WM_USER_GRAPH_CURSOR.

#include "CGraphPictureCache.h"
#include "DayGraphPlot.h"

#include <QWidget>

struct DayGraphContext;
class QMouseEvent;

class CWndGraphGSensorGrid : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the grid.
    CWndGraphGSensorGrid(const DayGraphContext& context, QWidget* parent);

    void SetHours(int hours) { m_hours = hours; }
    int Hours() const { return m_hours; }
    void SetFirstTime(const SYSTEMTIME& t) { m_firstTime = t; }
    void SetRecordCount(int count) { m_records = count; }
    int RecordCount() const { return m_records; }

    // The click handler both grids share.
    static void OnLButtonDown(const DayGraphContext& context, QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override { OnLButtonDown(m_context, event); }

private:
    const DayGraphContext& m_context;
    int m_hours = 24;
    int m_records = 0;
    SYSTEMTIME m_firstTime{};
    DayGraphLegends m_legends; // looked up once, as the window is made
    CGraphPictureCache m_picture;
};
