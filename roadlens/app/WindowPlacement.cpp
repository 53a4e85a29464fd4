#include "WindowPlacement.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kFirstWidth = 1024;
constexpr int kFirstHeight = 600;
constexpr int kFirstMapWidth = 640;

QSize Grown(QSize size, const QMargins& m) { return size.grownBy(m); }

} // namespace

QRect ClientRectInFrame(const QRect& window, const QMargins& frame)
{
    return window.marginsRemoved(frame);
}

QRect FrameRectAround(const QRect& client, const QMargins& frame)
{
    return client.marginsAdded(frame);
}

WindowPlacement ComputeWindowPlacement(const PlacementInput& in)
{
    WindowPlacement out;
    const int top = std::max(in.appTop, 0);
    const int left = std::max(in.appLeft, 0);

    const bool untouched = in.appWidth == 1024 && in.appHeight == 600 && in.appTop == 1024 && in.appLeft == 600;
    if (untouched || in.appWidth <= 10 || in.appHeight <= 10) {
        out.firstRun = true;
        // Centred on the monitor wherever it lies on the desktop.
        const RECT& m = in.monitor;
        const int x = m.left + (m.Width() - kFirstWidth) / 2;
        const int y = m.top + (m.Height() - kFirstHeight) / 2;
        out.window = QRect(x, y, kFirstWidth, kFirstHeight);
        out.gsensorRect = RECT{x, y + 300, x + 537, y + 600};
        // The map window's right edge is ours to choose: wide enough for its status line in its
        // own face where the monitor has the room, never narrower than the main window's half.
        const int mapRight = std::max(x + kFirstWidth, std::min(x + 512 + kFirstMapWidth, int(m.right)));
        out.mapRect = RECT{x + 512, y + 300, mapRight, y + 600};

        const DefaultLayout layout = ComputeDefaultLayout(in.workArea, in.mainMinimum, Grown(in.gsensorMinimum, in.sideFrame),
                                                          Grown(in.mapMinimum, in.sideFrame));
        out.defaultApp = layout.app;
        out.defaultGsensor = layout.gsensor;
        out.defaultMap = layout.map;
        return out;
    }
    if (in.layoutType == 1) {
        out.window = in.defaultAppRect.ToQRect();
        return out;
    }
    out.window = QRect(left, top, in.appWidth, in.appHeight);
    return out;
}

DefaultLayout ComputeDefaultLayout(const RECT& w, QSize mainMin, QSize gsensorMin, QSize mapMin)
{
    DefaultLayout out;
    const int sideMin = std::max(gsensorMin.height(), mapMin.height());
    // Stacked: the main window over the top three fifths, the side windows below it.
    int split = w.top + (w.Height() / 5) * 3;
    if (w.bottom - split < sideMin)
        split = w.bottom - sideMin;
    if (split - w.top >= mainMin.height()) {
        const int half = w.Width() / 2;
        out.app = RECT{w.left, w.top, w.right, split};
        out.gsensor = RECT{w.left, split, w.right - half + 1, w.bottom};
        out.map = RECT{w.right - half + 1, split, w.right, w.bottom};
        return out;
    }
    // Side by side: the main window on the left three fifths (at least its minimum width), the
    // G-sensor window over the map window in the column to its right.
    const int columnMin = std::max(gsensorMin.width(), mapMin.width());
    int column = w.left + std::max(mainMin.width(), (w.Width() / 5) * 3);
    if (w.right - column < columnMin)
        column = std::max(w.right - columnMin, w.left);
    int row = w.top + std::max(gsensorMin.height(), (w.Height() / 5) * 3);
    if (w.bottom - row < mapMin.height())
        row = std::max(w.bottom - mapMin.height(), w.top + gsensorMin.height());
    out.app = RECT{w.left, w.top, column, w.bottom};
    out.gsensor = RECT{column, w.top, w.right, row};
    // On a work area lower than both together the map window overlaps the G-sensor window
    // rather than leave the screen.
    out.map = RECT{column, std::max(std::min(row, w.bottom - mapMin.height()), w.top), w.right, w.bottom};
    return out;
}

ListWindowRects PlaceListWindowRects(const QRect& main, const QRect& panes, int width, const QRect& monitor)
{
    const int right = monitor.isValid() ? monitor.left() + monitor.width() : INT_MAX;
    const int mainRight = main.left() + main.width();
    int x = mainRight;
    if (x + width > right)
        x = right - width;
    ListWindowRects out;
    out.panel = x < mainRight ? QRect(x, panes.top(), width, panes.height()) : QRect(x, main.top(), width, main.height());
    int x2 = x + width;
    if (x2 + width > right)
        x2 = right - width;
    out.eventList = QRect(x2, out.panel.top(), width, out.panel.height());
    return out;
}
