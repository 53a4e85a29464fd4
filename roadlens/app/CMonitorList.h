#pragma once
// The display monitors' rectangles, so windows can be placed on (and kept on) a monitor.
// Enumerated once, on first use; monitors plugged in later do not change the list.

#include "common/core/WinTypes.h"

#include <QList>
#include <functional>

class CMonitorList {
public:
    using Source = std::function<QList<RECT>()>;

    // Monitors from the screens Qt reports (full rectangles in virtual-screen coordinates).
    CMonitorList();
    // Monitors from another source, asked once on first use.
    explicit CMonitorList(Source source);

    int GetCount() const;
    // The empty rectangle for an index outside the list.
    RECT GetMonitorRect(int index) const;
    // The monitor for a point: the first that holds it, else the first whose columns hold x,
    // else 0 left of the first monitor or inside a gap, else the last. 0 without monitors.
    int MonitorFromPoint(int x, int y) const;

    // The screens of the running GUI application; empty without one.
    static QList<RECT> ScreenRects();

private:
    void Enumerate() const;

    Source m_source;
    mutable bool m_enumerated = false;
    mutable QList<RECT> m_rects;
};
