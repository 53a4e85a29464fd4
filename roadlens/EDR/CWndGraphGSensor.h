#pragma once
// The G-sensor graph of the day graph: the G scale left and the hour labels below its grid.

#include "CWndGraphGSensorGrid.h"

class CWndGraphGSensor : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the window.
    CWndGraphGSensor(const DayGraphContext& context, QWidget* parent);

    // As CWndGraphSpeed::ResetGraph; the grid also takes the number of records.
    void ResetGraph();

    CWndGraphGSensorGrid& Grid() { return m_grid; }
    int HoursShown() const { return m_hours; }
    int StartHour() const { return m_startHour; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    const DayGraphContext& m_context;
    CWndGraphGSensorGrid m_grid;
    int m_hours = 24;
    int m_startHour = 0;
};
