#pragma once
// The plot of a graph window. A day grid plots the whole loaded day, its picture kept while the
// day stays the same, and reports a left click's x to the day graph as WM_USER_GRAPH_CURSOR. A
// zoom grid plots the minutes around the cursor, only its background kept, and sends a copy of
// the record of the second under the mouse to the zoom graph as WM_USER_ZOOM_READOUT.

#include "CGraphPictureCache.h"
#include "CGraphSurface.h"
#include "AnalysisPlot.h"
#include "ZoomGraphPlot.h"

#include <QWidget>

struct DayGraphContext;

class CWndGraphGrid : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the grid.
    CWndGraphGrid(const DayGraphContext& context, const AnalysisPlot& plot, QWidget* parent);

    // Day grids: the hours shown and the first record's time, set by the reset.
    void SetHours(int hours) { m_hours = hours; }
    int Hours() const { return m_hours; }
    void SetFirstTime(const SYSTEMTIME& t) { m_firstTime = t; }
    // Zoom grids: the span of the last paint.
    const ZoomSpan& Span() const { return m_span; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool SendReadout(int x);

    const DayGraphContext& m_context;
    const AnalysisPlot& m_plot;
    DayGraphLegends m_legends; // looked up once, as the window is made
    int m_hours = 24;
    SYSTEMTIME m_firstTime{};
    CGraphPictureCache m_picture;
    ZoomSpan m_span;
    int m_lastMouseX = -1;
    CGraphSurface m_surface;
};
