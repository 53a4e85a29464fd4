#pragma once
// The speed and RPM graph of the day graph: the speed scale left, the RPM scale right and the
// hour labels below its grid.

#include "CWndGraphSpeedGrid.h"

class CWndGraphSpeed : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the window.
    CWndGraphSpeed(const DayGraphContext& context, QWidget* parent);

    // Takes the shown hours and the first record's time from the loaded data (24 hours from 0
    // without records) and repaints.
    void ResetGraph();

    CWndGraphSpeedGrid& Grid() { return m_grid; }
    int HoursShown() const { return m_hours; }
    int StartHour() const { return m_startHour; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    const DayGraphContext& m_context;
    CWndGraphSpeedGrid m_grid;
    int m_hours = 24;
    int m_startHour = 0;
};
