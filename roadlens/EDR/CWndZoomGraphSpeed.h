#pragma once
// The speed and RPM graph of the zoom graph: speed scale left, RPM scale right, minute labels below its grid.

#include "CWndZoomGraphSpeedGrid.h"

class CWndZoomGraphSpeed : public QWidget {
    Q_OBJECT
public:
    // `context` outlives the window.
    CWndZoomGraphSpeed(const DayGraphContext& context, QWidget* parent);

    CWndZoomGraphSpeedGrid& Grid() { return m_grid; }
    int MinutesShown() const { return m_minutes; }
    int StartMinute() const { return m_startMinute; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    const DayGraphContext& m_context;
    CWndZoomGraphSpeedGrid m_grid;
    int m_minutes;
    int m_startMinute = 0;
};
