#pragma once
// Where the main window opens: the saved placement, the default layout, or, on a first run, the
// middle of the first monitor together with the side windows' first rectangles and the default
// layout that the window buttons return to.

#include "common/core/WinTypes.h"

#include <QMargins>
#include <QRect>
#include <QSize>

// A framed window's client rectangle when its frame (the window manager's title bar and
// borders, `frame` thick on each side) is to fill `window`; and the other way round. The
// rectangles the settings keep are whole windows, frames included.
QRect ClientRectInFrame(const QRect& window, const QMargins& frame);
QRect FrameRectAround(const QRect& client, const QMargins& frame);

struct PlacementInput {
    // [GUI] APPWIDTH, APPHEIGHT, APPTOP, APPLEFT as loaded (defaults 1024, 600, 1024, 600).
    int appWidth = 1024, appHeight = 600, appTop = 1024, appLeft = 600;
    int layoutType = 0;   // [GUI] LAYOUTTYPE
    RECT defaultAppRect;  // [GUI] DEFAULTAPPRECT, all zero when absent
    RECT monitor;         // monitor 0
    RECT workArea;        // monitor 0 less the desktop's panels
    // The windows' minimum client sizes, which the default layout respects.
    QSize mainMinimum{750, 480};
    QSize gsensorMinimum{306, 435};
    QSize mapMinimum{260, 260};
    // The frame the window manager puts around the side windows (the main window has none).
    QMargins sideFrame;
};

struct WindowPlacement {
    QRect window;           // the main window
    bool firstRun = false;  // the rest is set only on a first run
    RECT gsensorRect;       // [GUI] GSENSORRECT
    RECT mapRect;           // [GUI] MAPRECT
    RECT defaultApp, defaultGsensor, defaultMap;  // [GUI] DEFAULT...RECT
};

// The main window is 1024 x 600 on a first run: all four keys still at their defaults, or a
// stored width or height of 10 or less. A stored top or left below 0 becomes 0.
WindowPlacement ComputeWindowPlacement(const PlacementInput& in);

// The default layout on a work area: the main window over its top three fifths and the
// G-sensor and map windows side by side below, the split moved up where the side windows
// would be shorter than their minimum. Where the main window would then be shorter than its
// own, the side windows stand one above the other in a column right of the main window. Every
// window stays on the work area (the map window overlapping the G-sensor window when the area
// is lower than both).
struct DefaultLayout {
    RECT app, gsensor, map;
};
DefaultLayout ComputeDefaultLayout(const RECT& workArea, QSize mainMinimum, QSize gsensorMinimum, QSize mapMinimum);

// The recording list panel and the event list window beside the main window `main` on the
// monitor `monitor`, both `width` wide: the panel right of the main window, moved left to end
// at the monitor's right edge when it would pass it; where it then covers the main window it
// stands over the panes' area `panes` only, so the tool strip's and transport strip's buttons
// stay in reach. The event list right of the panel, over it when the monitor ends there, as
// high as the panel.
struct ListWindowRects {
    QRect panel, eventList;
};
ListWindowRects PlaceListWindowRects(const QRect& main, const QRect& panes, int width, const QRect& monitor);
