#pragma once
// Where the main window opens: the saved placement, the default layout, or, on a first run, the
// middle of the first monitor's work area together with the side windows' first rectangles and
// the default layout that the window buttons return to.

#include "common/core/WinTypes.h"

#include <QList>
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
    // The work areas of every screen there is now; empty: `workArea` alone. A stored
    // rectangle is kept on one of them.
    QList<QRect> workAreas;
    // The recording list panel's width: a first run leaves room for it beside the main window.
    int listPanelWidth = 0;
    // The external data window's smallest size, its frame included: a first run leaves a band
    // beside the main window that holds it, so that it covers no picture when it comes up.
    // Empty: no such window.
    QSize externalLeast;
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

// A first run (all four keys still at their defaults, or a stored width or height of 10 or
// less) centres the main window at 1024 x 600 on the monitor's work area, smaller (never below
// its minimum) where the area is smaller, its top edge on the area whatever its size. Where the
// list panel would have no room on its right, or no side would hold the external data window,
// the window moves over (centred together with them) or, where it must, becomes narrower or
// lower: a band on its left or below it holds that window, of the two the one that leaves the
// main window larger. Where no band fits, the window is simply centred.
// Otherwise a stored top or left below 0 becomes 0, and the stored rectangle (the last or the
// default layout's) is kept on a work area (FitRectToWorkAreas).
WindowPlacement ComputeWindowPlacement(const PlacementInput& in);

// The work area a window at `rect` belongs on: the one it overlaps most, else the one nearest to
// its centre. Null without areas.
QRect WorkAreaFor(const QRect& rect, const QList<QRect>& areas);

// `rect` moved, and shrunk where it is larger, into the work area it belongs on: a rectangle
// saved on a larger screen or on a screen that is gone comes back whole on one that exists.
// Unchanged without areas or when it lies on its area already.
QRect FitRectToWorkAreas(const QRect& rect, const QList<QRect>& areas);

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
// work area `area`, both `width` wide, where they cover none of the panes' area `panes`: the
// panel right of the main window and as high as it, else left of it; else in the room the area
// leaves below (or above) the main window, at the area's right edge, over the side windows
// that stand there (when that room is at least kMinListBand high). Only where none of those has
// room does it end at the area's right edge over the panes' area, which leaves the tool strip's
// and transport strip's buttons in reach, and the speed and picture counter in the panes'
// bottom-right corner (kPaneCornerTexts) where the panes are high enough. The event list beside the panel on whichever side
// covers no pane, over the panel when neither does, as high as the panel.
struct ListWindowRects {
    QRect panel, eventList;
};
constexpr int kMinListBand = 200;
ListWindowRects PlaceListWindowRects(const QRect& main, const QRect& panes, int width, const QRect& area);

// Where a side window of `size` (its frame included) first comes up beside the main window
// `main` on the work area `area`: right of the main window at the panes' top, left of it, below
// it or above it (at its left or right edge), slid along the main window to stay on the area;
// the first such place that covers none of the windows `taken`, else the first at all. A side
// whose room is less than `size` across still takes the window made smaller to the room, down
// to `least` (its smallest, frame included). Only where no side has room for that does it go over
// the right edge of the panes' area `panes`, at `size`, just above the texts a pane writes in its
// bottom-right corner (the speed and the picture counter, kPaneCornerTexts high) where the panes
// are high enough, else at their bottom-right corner, and left of a window of `taken` over the
// panes' right edge (the list panel) where the panes are wide enough; that leaves the tool
// strip's and transport strip's buttons in reach.
constexpr int kPaneCornerTexts = 40;
QRect PlaceBesideMainWindow(const QRect& main, const QRect& panes, const QSize& size, const QSize& least,
                            const QRect& area, const QList<QRect>& taken);
