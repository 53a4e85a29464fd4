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

struct ListCase {
    const char* what;
    QRect main;
    bool overPanes;
};

} // namespace

// The recording list panel and the event list beside the main window; where the monitor's edge
// pushes them over the main window they leave its tool and transport strips uncovered.
TEST(ListWindowPlacement, BesideTheMainWindowOrOverItsPanesOnly)
{
    const QRect monitor(0, 0, 1600, 1000);
    const int width = 264, toolStrip = 76, transport = 100;
    const ListCase cases[] = {
        {"room for both", QRect(100, 100, 1024, 600), false},
        {"room for the panel only", QRect(300, 100, 1024, 600), false},
        {"main window near the edge", QRect(400, 200, 1024, 600), true},
        {"maximised", QRect(0, 0, 1600, 1000), true},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect panes(c.main.left(), c.main.top() + toolStrip, c.main.width(), c.main.height() - toolStrip - transport);
        const ListWindowRects r = PlaceListWindowRects(c.main, panes, width, monitor);
        EXPECT_TRUE(monitor.contains(r.panel));
        EXPECT_TRUE(monitor.contains(r.eventList));
        EXPECT_EQ(r.panel.width(), width);
        EXPECT_EQ(r.eventList.height(), r.panel.height());
        EXPECT_EQ(r.panel.intersects(c.main), c.overPanes);
        if (c.overPanes) {
            EXPECT_EQ(r.panel.top(), panes.top());
            EXPECT_EQ(r.panel.bottom(), panes.bottom());
            EXPECT_EQ(r.panel.right(), monitor.right());
        } else {
            EXPECT_EQ(r.panel.left(), c.main.right() + 1);
            EXPECT_EQ(r.panel.top(), c.main.top());
            EXPECT_EQ(r.panel.height(), c.main.height());
        }
    }
}
