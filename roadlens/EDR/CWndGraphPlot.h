#pragma once
// A graph window of the analysis: its scales around its grid and the time labels below it, the
// hours of the day graph or the minutes of the zoom graph. The description says which of the
// four plots it shows; the named windows at the end are the ones the day and zoom graphs hold.

#include "CWndGraphGrid.h"

class CWndGraphPlot : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the window.
    CWndGraphPlot(const DayGraphContext& context, const GraphPlot& plot, QWidget* parent);

    // Day plots: takes the shown hours and the first record's time from the loaded data (24 hours
    // from 0 without records) and repaints. A zoom plot takes its span at every paint.
    void ResetGraph();

    CWndGraphGrid& Grid() { return m_grid; }
    // Hours shown from the start hour, or minutes from the start minute as of the last paint.
    int SpanShown() const { return m_shown; }
    int SpanStart() const { return m_start; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    const DayGraphContext& m_context;
    const GraphPlot& m_plot;
    CWndGraphGrid m_grid;
    int m_shown;
    int m_start = 0;
};

class CWndGraphSpeed : public CWndGraphPlot {
public:
    CWndGraphSpeed(const DayGraphContext& context, QWidget* parent) : CWndGraphPlot(context, kDaySpeedPlot, parent) {}
};
class CWndGraphGSensor : public CWndGraphPlot {
public:
    CWndGraphGSensor(const DayGraphContext& context, QWidget* parent) : CWndGraphPlot(context, kDayGSensorPlot, parent)
    {
    }
};
class CWndZoomGraphSpeed : public CWndGraphPlot {
public:
    CWndZoomGraphSpeed(const DayGraphContext& context, QWidget* parent) : CWndGraphPlot(context, kZoomSpeedPlot, parent)
    {
    }
};
class CWndZoomGraphGSensor : public CWndGraphPlot {
public:
    CWndZoomGraphGSensor(const DayGraphContext& context, QWidget* parent)
        : CWndGraphPlot(context, kZoomGSensorPlot, parent)
    {
    }
};
