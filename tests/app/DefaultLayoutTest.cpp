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
