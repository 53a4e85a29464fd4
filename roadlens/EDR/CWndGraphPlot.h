#pragma once
// A graph window of the analysis: its scales around its grid and the time labels below it, the
// hours of the day graph or the minutes of the zoom graph. Its plot description says which of
// the four plots it shows.

#include "CWndGraphGrid.h"

class CWndGraphPlot : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the window.
    CWndGraphPlot(const DayGraphContext& context, const AnalysisPlot& plot, QWidget* parent);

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
    const AnalysisPlot& m_plot;
    CWndGraphGrid m_grid;
    int m_shown;
    int m_start = 0;
};

// A graph window of one plot: the day and zoom graphs hold their four windows by these names.
template <const AnalysisPlot& Plot>
class CWndGraphPlotOf : public CWndGraphPlot {
public:
    CWndGraphPlotOf(const DayGraphContext& context, QWidget* parent) : CWndGraphPlot(context, Plot, parent) {}
};
using CWndGraphSpeed = CWndGraphPlotOf<kDaySpeedPlot>;
using CWndGraphGSensor = CWndGraphPlotOf<kDayGSensorPlot>;
using CWndZoomGraphSpeed = CWndGraphPlotOf<kZoomSpeedPlot>;
using CWndZoomGraphGSensor = CWndGraphPlotOf<kZoomGSensorPlot>;
