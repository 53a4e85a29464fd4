// The default layout of the main, G-sensor and map windows on work areas of common sizes.
#include "roadlens/app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

QRect Q(const RECT& r) { return r.ToQRect(); }

struct Case {
    const char* what;
    RECT workArea;
    bool stacked; // main window above the side windows, else beside them
};

} // namespace

TEST(DefaultLayout, EveryWindowOnTheWorkAreaAtItsMinimumAndNoneOverTheOthers)
{
    const PlacementInput minima;
    const Case cases[] = {
        {"1600 x 1000", RECT{0, 0, 1600, 1000}, true},
        {"1280 x 720", RECT{0, 0, 1280, 720}, false},
        {"1280 x 720 less a 40-pixel panel, second monitor", RECT{1600, 40, 2880, 720}, false},
        {"1920 x 1200", RECT{0, 0, 1920, 1200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DefaultLayout l =
            ComputeDefaultLayout(c.workArea, minima.mainMinimum, minima.gsensorMinimum, minima.mapMinimum);
        const QRect area = Q(c.workArea);
        for (const RECT& r : {l.app, l.gsensor, l.map})
            EXPECT_TRUE(area.contains(Q(r))) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        EXPECT_GE(Q(l.app).width(), minima.mainMinimum.width());
        EXPECT_GE(Q(l.app).height(), minima.mainMinimum.height());
        EXPECT_GE(Q(l.gsensor).width(), minima.gsensorMinimum.width());
        EXPECT_GE(Q(l.gsensor).height(), minima.gsensorMinimum.height());
        EXPECT_GE(Q(l.map).width(), minima.mapMinimum.width());
        EXPECT_GE(Q(l.map).height(), minima.mapMinimum.height());
        EXPECT_FALSE(Q(l.app).intersects(Q(l.gsensor)));
        EXPECT_FALSE(Q(l.app).intersects(Q(l.map)));
        EXPECT_EQ(l.gsensor.top >= l.app.bottom, c.stacked);
        EXPECT_EQ(l.gsensor.left >= l.app.right, !c.stacked);
    }
}

TEST(DefaultLayout, ThreeFifthsStandWhereTheSideWindowsFitBelow)
{
    // 1200 high: the side windows get 480 of it, more than their minimum.
    const DefaultLayout l = ComputeDefaultLayout(RECT{0, 0, 1920, 1200}, {750, 480}, {306, 435}, {260, 260});
    EXPECT_EQ(l.app.bottom, 720);
    EXPECT_EQ(l.gsensor.top, 720);
    EXPECT_EQ(l.map.bottom, 1200);
}

// Under a window manager every side window gets a title bar and borders; the layout's
// rectangles hold them, so the windows' client areas, placed inside, keep their minimum sizes
// and no frame reaches past the work area.
TEST(DefaultLayout, FramedSideWindowsStayOnTheWorkAreaWithTheirMinimumClients)
{
    const QMargins frames[] = {{1, 20, 1, 1}, {3, 24, 3, 3}, {5, 30, 5, 5}};
    const RECT areas[] = {RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 970}, RECT{0, 0, 1280, 720},
                          RECT{1600, 40, 2880, 800}, RECT{0, 0, 1024, 768}};
    for (const QMargins& m : frames) {
        for (const RECT& area : areas) {
            SCOPED_TRACE(testing::Message() << "frame " << m.left() << "/" << m.top() << " on " << area.Width() << " x "
                                            << area.Height());
            PlacementInput in;  // a first run
            in.monitor = area;
            in.workArea = area;
            in.sideFrame = m;
            const WindowPlacement p = ComputeWindowPlacement(in);
            ASSERT_TRUE(p.firstRun);
            const QRect work = Q(area);
            struct Side {
                RECT rect;
                QSize minimum;
            };
            for (const Side& s : {Side{p.defaultGsensor, in.gsensorMinimum}, Side{p.defaultMap, in.mapMinimum}}) {
                const QRect frame = Q(s.rect);
                EXPECT_TRUE(work.contains(frame));
                const QRect client = ClientRectInFrame(frame, m);
                EXPECT_GE(client.width(), s.minimum.width());
                EXPECT_GE(client.height(), s.minimum.height());
                EXPECT_EQ(FrameRectAround(client, m), frame);
                // The frame's bottom border ends where the rectangle does.
                EXPECT_EQ(client.bottom() + m.bottom(), frame.bottom());
            }
            // The main window has no frame: its rectangle is its client area.
            EXPECT_TRUE(work.contains(Q(p.defaultApp)));
            EXPECT_FALSE(Q(p.defaultApp).intersects(Q(p.defaultGsensor)));
            EXPECT_FALSE(Q(p.defaultApp).intersects(Q(p.defaultMap)));
            // The first-run rectangles lie on the main window's lower half, on the monitor.
            for (const RECT& r : {p.gsensorRect, p.mapRect})
                EXPECT_TRUE(Q(in.monitor).contains(Q(r)));
        }
    }
}

namespace {

enum class Beside { Right, Left, Below, OverPanes };

struct ListCase {
    const char* what;
    QRect area;
    QRect main;
    Beside panel;
};

} // namespace

// The recording list panel and the event list beside the main window, else in the room below
// it (over the side windows of the default layout); only where there is no such room over the
// main window's panes, leaving its tool and transport strips uncovered and the speed and picture
// counter in the panes' bottom-right corner in sight.
TEST(ListWindowPlacement, BesideTheMainWindowElseBelowItElseOverItsPanesOnly)
{
    const int width = 264, toolStrip = 76, transport = 100;
    const QRect big(0, 0, 1600, 1000), small(0, 0, 1280, 800);
    const ListCase cases[] = {
        {"room for both", big, QRect(100, 100, 1024, 600), Beside::Right},
        {"room for the panel only", big, QRect(300, 100, 1024, 600), Beside::Right},
        {"main window near the right edge", big, QRect(400, 200, 1024, 600), Beside::Left},
        {"default layout, stacked", big, QRect(0, 0, 1600, 600), Beside::Below},
        {"default layout, side by side", small, QRect(0, 0, 768, 800), Beside::Right},
        {"second screen, stacked", QRect(1600, 40, 1280, 760), QRect(1600, 40, 1280, 456), Beside::Below},
        {"no room anywhere", small, QRect(128, 100, 1024, 600), Beside::OverPanes},
        {"maximised", big, big, Beside::OverPanes},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect panes(c.main.left(), c.main.top() + toolStrip, c.main.width(), c.main.height() - toolStrip - transport);
        const ListWindowRects r = PlaceListWindowRects(c.main, panes, width, c.area);
        EXPECT_TRUE(c.area.contains(r.panel));
        EXPECT_TRUE(c.area.contains(r.eventList));
        EXPECT_EQ(r.panel.width(), width);
        EXPECT_EQ(r.eventList.height(), r.panel.height());
        EXPECT_EQ(r.panel.intersects(panes), c.panel == Beside::OverPanes);
        EXPECT_EQ(r.eventList.intersects(panes), c.panel == Beside::OverPanes);
        switch (c.panel) {
        case Beside::Right:
        case Beside::Left:
            EXPECT_EQ(r.panel.left(), c.panel == Beside::Right ? c.main.right() + 1 : c.main.left() - width);
            EXPECT_EQ(r.panel.top(), c.main.top());
            EXPECT_EQ(r.panel.height(), c.main.height());
            break;
        case Beside::Below:
            EXPECT_EQ(r.panel.top(), c.main.bottom() + 1);
            EXPECT_EQ(r.panel.bottom(), c.area.bottom());
            EXPECT_EQ(r.panel.right(), c.area.right());
            break;
        case Beside::OverPanes:
            EXPECT_EQ(r.panel.top(), panes.top());
            EXPECT_EQ(r.panel.bottom(), panes.bottom() - kPaneCornerTexts);
            EXPECT_EQ(r.panel.right(), c.area.right());
            break;
        }
    }
}

namespace {

struct FitCase {
    const char* what;
    QRect rect;
    QList<QRect> areas;
    QRect fitted;
};

} // namespace

// A rectangle stored on one screen, restored on the screens there are now: moved, and shrunk
// where it must be, onto the work area it belongs on.
TEST(WorkAreaFit, StoredRectanglesComeBackOnAWorkArea)
{
    const QRect small(0, 0, 1280, 800);
    const QRect panelled(0, 30, 1280, 770);  // a 30-pixel panel at the top
    const QRect second(1280, 0, 1920, 1080);
    const FitCase cases[] = {
        {"already on the area", QRect(100, 100, 640, 300), {small}, QRect(100, 100, 640, 300)},
        {"the whole area", small, {small}, small},
        {"main window of a 1600 x 1000 default layout", QRect(0, 0, 1600, 600), {small}, QRect(0, 0, 1280, 600)},
        {"map window of a 1600 x 1000 default layout", QRect(800, 600, 800, 400), {small}, QRect(480, 400, 800, 400)},
        {"larger than the area both ways", QRect(-50, -50, 2000, 1200), {small}, small},
        {"under the panel", QRect(200, 0, 640, 300), {panelled}, QRect(200, 30, 640, 300)},
        {"past the left edge", QRect(-300, 100, 640, 300), {small}, QRect(0, 100, 640, 300)},
        {"mostly on the second screen", QRect(1200, 100, 640, 300), {small, second}, QRect(1280, 100, 640, 300)},
        {"mostly on the first screen", QRect(900, 100, 640, 300), {small, second}, QRect(640, 100, 640, 300)},
        {"on a screen that is gone", QRect(3400, 200, 640, 300), {small, second}, QRect(2560, 200, 640, 300)},
        {"left of every screen", QRect(-2000, 900, 640, 300), {small, second}, QRect(0, 500, 640, 300)},
        {"no screens known", QRect(-2000, 900, 640, 300), {}, QRect(-2000, 900, 640, 300)},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect fitted = FitRectToWorkAreas(c.rect, c.areas);
        EXPECT_EQ(fitted, c.fitted) << fitted.x() << "," << fitted.y() << " " << fitted.width() << "x" << fitted.height();
        // Fitting again changes nothing: what is stored back is what comes back.
        EXPECT_EQ(FitRectToWorkAreas(fitted, c.areas), fitted);
    }
}

// The main window's stored placement, last layout and default layout alike, on the screen there
// is now; a first run on a narrow screen leaves the list panel room beside the main window.
TEST(WorkAreaFit, MainWindowPlacementStaysOnTheWorkArea)
{
    PlacementInput in;
    in.monitor = RECT{0, 0, 1280, 800};
    in.workArea = in.monitor;
    in.appWidth = 1600;
    in.appHeight = 600;
    in.appTop = 0;
    in.appLeft = 0;
    EXPECT_EQ(ComputeWindowPlacement(in).window, QRect(0, 0, 1280, 600));
    in.layoutType = 1;
    in.defaultAppRect = RECT{300, 500, 1900, 1100};
    EXPECT_EQ(ComputeWindowPlacement(in).window, QRect(0, 200, 1280, 600));

    PlacementInput first;
    first.monitor = RECT{0, 0, 1280, 800};
    first.workArea = first.monitor;
    first.listPanelWidth = 264;
    const WindowPlacement p = ComputeWindowPlacement(first);
    ASSERT_TRUE(p.firstRun);
    EXPECT_EQ(p.window, QRect(0, 100, 1016, 600));
    first.monitor = first.workArea = RECT{0, 0, 1600, 1000};
    EXPECT_EQ(ComputeWindowPlacement(first).window, QRect(288, 200, 1024, 600));

    // Closed while the first run at double scale had put its top above the screen: the window
    // comes back whole on the 960 x 540 the screen is at that scale.
    PlacementInput scaled;
    scaled.monitor = scaled.workArea = RECT{0, 0, 960, 540};
    scaled.appWidth = 750;
    scaled.appHeight = 600;
    scaled.appTop = -30;
    scaled.appLeft = 0;
    EXPECT_EQ(ComputeWindowPlacement(scaled).window, QRect(0, 0, 750, 540));
}

namespace {

enum class External { Beside, AboveCornerTexts, Anywhere };

struct FirstRunCase {
    const char* what;
    QRect area;
    QRect window;
    External external;
};

} // namespace

// A first run on screens of every size and scale: the main window on the work area (its top edge
// on it even where the area is smaller than the window can be), and a band beside it that holds
// the external data window, so that it covers neither the picture nor the list panel, where the
// screen has room for one; else it covers the picture, not the speed and counter below, nor the
// list panel that stands over the picture's right edge then, above the speed and counter too.
TEST(FirstRunPlacement, OnTheWorkAreaWithABandForTheExternalDataWindow)
{
    const int panel = 264, toolStrip = 76, transport = 100;
    // The external data window's smallest with the frame a first run allows for, and the size and
    // smallest it comes up at under a window manager's real frame.
    const QSize allowed(354, 165), size(362, 237), least(344, 152);
    const FirstRunCase cases[] = {
        {"1920 x 1080 at scale 2", QRect(0, 0, 960, 540), QRect(0, 0, 750, 540), External::AboveCornerTexts},
        {"1366 x 768: a band below", QRect(0, 0, 1366, 768), QRect(39, 1, 1024, 600), External::Beside},
        {"1366 x 768 under a 30-pixel panel: lower", QRect(0, 30, 1366, 738), QRect(39, 30, 1024, 573), External::Beside},
        {"1366 x 768, second monitor", QRect(1920, 0, 1366, 768), QRect(1959, 1, 1024, 600), External::Beside},
        {"1280 x 800", QRect(0, 0, 1280, 800), QRect(0, 17, 1016, 600), External::Beside},
        {"1024 x 768", QRect(0, 0, 1024, 768), QRect(0, 1, 760, 600), External::Beside},
        {"1920 x 1080 at scale 1.5", QRect(0, 0, 1280, 720), QRect(0, 0, 1016, 555), External::Beside},
        {"1440 x 900", QRect(0, 0, 1440, 900), QRect(76, 67, 1024, 600), External::Beside},
        {"1600 x 1000: centred", QRect(0, 0, 1600, 1000), QRect(288, 200, 1024, 600), External::Beside},
        {"1920 x 1080: centred", QRect(0, 0, 1920, 1080), QRect(448, 240, 1024, 600), External::Beside},
        {"800 x 600", QRect(0, 0, 800, 600), QRect(0, 0, 750, 600), External::AboveCornerTexts},
        {"smaller than the window can be", QRect(100, 50, 640, 400), QRect(100, 50, 750, 480), External::Anywhere},
    };
    for (const FirstRunCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementInput in;
        in.monitor = in.workArea = RECT::FromQRect(c.area);
        in.listPanelWidth = panel;
        in.externalLeast = allowed;
        const WindowPlacement p = ComputeWindowPlacement(in);
        ASSERT_TRUE(p.firstRun);
        const QRect main = p.window;
        EXPECT_EQ(main, c.window) << main.x() << "," << main.y() << " " << main.width() << "x" << main.height();
        EXPECT_GE(main.width(), in.mainMinimum.width());
        EXPECT_GE(main.height(), in.mainMinimum.height());
        EXPECT_EQ(main.top(), std::max(main.top(), c.area.top()));
        EXPECT_EQ(main.left(), std::max(main.left(), c.area.left()));
        if (c.external == External::Anywhere)
            continue;
        EXPECT_TRUE(c.area.contains(main));

        // The list panel, then the external data window, as they come up beside it.
        const QRect panes(main.left(), main.top() + toolStrip, main.width(), main.height() - toolStrip - transport);
        const QRect listPanel = PlaceListWindowRects(main, panes, panel, c.area).panel;
        const QRect external = PlaceBesideMainWindow(main, panes, size, least, c.area, {listPanel});
        EXPECT_TRUE(c.area.contains(external));
        const QRect cornerTexts(panes.left(), panes.bottom() + 1 - kPaneCornerTexts, panes.width(), kPaneCornerTexts);
        EXPECT_FALSE(external.intersects(cornerTexts));
        EXPECT_FALSE(listPanel.intersects(cornerTexts));
        EXPECT_FALSE(external.intersects(listPanel));
        if (c.external == External::Beside)
            EXPECT_FALSE(external.intersects(main));
    }
}

// A side window that comes up by itself (the external data window): beside the main window,
// clear of the other windows where there is room, made smaller to a side's room where that holds
// its smallest, over the picture only where no side of the main window has room, and there
// clear of the speed and picture counter in the panes' bottom-right corner where it can be.
TEST(SideWindowPlacement, BesideTheMainWindowWhereAnySideHasRoomElseOverThePanesCorner)
{
    const QSize size(362, 237), least(280, 220);
    const int toolStrip = 76, transport = 100;
    const QRect area(0, 0, 1600, 1000);
    const QRect listPanel(1124, 100, 264, 600);  // right of the first main window
    const struct {
        const char* what;
        QRect main;
        QList<QRect> taken;
        QRect expected;
    } cases[] = {
        {"right of it, at the panes' top", QRect(100, 100, 1024, 600), {}, QRect(1124, 176, 362, 237)},
        {"the list panel there: left of it", QRect(400, 100, 724, 600), {listPanel}, QRect(38, 176, 362, 237)},
        {"no room left: below it", QRect(100, 100, 1024, 600), {listPanel}, QRect(100, 700, 362, 237)},
        {"slid up along it to stay on the area", QRect(0, 760, 1200, 240), {}, QRect(1200, 763, 362, 237)},
        {"only over another window", QRect(0, 100, 1124, 880), {listPanel}, QRect(1124, 176, 362, 237)},
        {"narrower, left of it", QRect(300, 200, 1000, 600), {QRect(1300, 200, 264, 600)}, QRect(0, 276, 300, 237)},
        {"room above only", QRect(100, 300, 1400, 700), {}, QRect(100, 63, 362, 237)},
        {"lower, below it", QRect(100, 0, 1400, 770), {}, QRect(100, 770, 362, 230)},
        {"no side with room: over the panes' right edge, above the corner texts", QRect(150, 150, 1300, 700), {},
         QRect(1088, 473, 362, 237)},
        {"the whole area: above the corner texts", area, {}, QRect(1238, 623, 362, 237)},
        {"no side with room, the list panel over the panes' right edge: left of it", QRect(150, 150, 1300, 700),
         {QRect(1336, 226, 264, 484)}, QRect(974, 473, 362, 237)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect panes(c.main.left(), c.main.top() + toolStrip, c.main.width(), c.main.height() - toolStrip - transport);
        const QRect r = PlaceBesideMainWindow(c.main, panes, size, least, area, c.taken);
        EXPECT_EQ(r, c.expected);
        EXPECT_TRUE(area.contains(r));
    }
    // Panes too low for it above their corner texts: over the corner.
    const QRect low(0, 0, 1024, 440);
    EXPECT_EQ(PlaceBesideMainWindow(low, QRect(0, toolStrip, 1024, 440 - toolStrip - transport), size, least, low, {}),
              QRect(662, 103, 362, 237));
}
