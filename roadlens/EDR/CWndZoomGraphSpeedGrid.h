#pragma once
// The speed and RPM plot of the zoom graph, with its driving, speed-limit and engine bands. Moving the mouse over a
// second that has a record sends that record to the zoom graph as WM_USER_ZOOM_READOUT.

#include "CGraphSurface.h"
#include "ZoomGraphPlot.h"

#include <QWidget>

struct DayGraphContext;

class CWndZoomGraphSpeedGrid : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the grid.
    CWndZoomGraphSpeedGrid(const DayGraphContext& context, QWidget* parent);

    // The span of the last paint.
    const ZoomSpan& Span() const { return m_span; }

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
