#include "WindowPlacement.h"

#include <algorithm>

namespace {

constexpr int kFirstWidth = 1024;
constexpr int kFirstHeight = 600;

} // namespace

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
        out.mapRect = RECT{x + 512, y + 300, x + kFirstWidth, y + 600};

        // Default layout: the main window over the top three fifths of the work area, the
        // G-sensor and map windows side by side below it.
        const RECT& w = in.workArea;
        const int half = w.Width() / 2;
        const int split = w.top + (w.Height() / 5) * 3;
        out.defaultApp = RECT{w.left, w.top, w.right, split};
        out.defaultGsensor = RECT{w.left, split, w.right - half + 1, w.bottom};
        out.defaultMap = RECT{w.right - half + 1, split, w.right, w.bottom};
        return out;
    }
    if (in.layoutType == 1) {
        out.window = in.defaultAppRect.ToQRect();
        return out;
    }
    out.window = QRect(left, top, in.appWidth, in.appHeight);
    return out;
}
