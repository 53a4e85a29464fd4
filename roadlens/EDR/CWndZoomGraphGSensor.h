#pragma once
// The G-sensor graph of the zoom graph: the G scale left, minute labels below its grid.

#include "CWndZoomGraphGSensorGrid.h"

class CWndZoomGraphGSensor : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the window.
    CWndZoomGraphGSensor(const DayGraphContext& context, QWidget* parent);

    CWndZoomGraphGSensorGrid& Grid() { return m_grid; }
    int MinutesShown() const { return m_minutes; }
    int StartMinute() const { return m_startMinute; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    const DayGraphContext& m_context;
    CWndZoomGraphGSensorGrid m_grid;
    int m_minutes;
    int m_startMinute = 0;
};
