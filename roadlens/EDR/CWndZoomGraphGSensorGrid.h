#pragma once
// The G-sensor plot of the zoom graph, with its harsh-acceleration band. Moving the mouse over a
// second that has a record sends that record to the zoom graph as WM_USER_ZOOM_READOUT.

#include "CGraphSurface.h"
#include "ZoomGraphPlot.h"

#include <QWidget>

struct DayGraphContext;

class CWndZoomGraphGSensorGrid : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the grid.
    CWndZoomGraphGSensorGrid(const DayGraphContext& context, QWidget* parent);

    // The span of the last paint.
    const ZoomSpan& Span() const { return m_span; }

    // The mouse handler both grids share: a new column x over a second with a record sends a
    // copy of that record to the zoom graph. True when one was sent.
    static bool OnMouseMove(const DayGraphContext& context, const ZoomSpan& span, int& lastX, int x);
protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const DayGraphContext& m_context;
    DayGraphLegends m_legends; // looked up once, as the window is made
    ZoomSpan m_span;
    int m_lastMouseX = -1;
    CGraphSurface m_surface;
};
