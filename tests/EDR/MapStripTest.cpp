// The route map strip's texts for one cursor record, with and without a fix, in km/h and miles.
#include "common/core/Language.h"
#include "roadlens/EDR/DB_DRV_FrameInfo.h"
#include "roadlens/EDR/EdrMapStripTexts.h"

#include <gtest/gtest.h>

namespace {

// The coordinates are degrees and minutes run together. 3723.1234 is 37˚ 23.1234′, and 0.1234′ ×
// 60 = 7.40″; 12707.5 is 127˚ 07′ 30.00″. For the units, 87 km/h ÷ 1.609344 = 54.06 mph and 35 m ÷
// 0.9144 = 38.28 yards.
DB_DRV_FrameInfo Fix(quint8 valid)
{
    DB_DRV_FrameInfo r;
    r.GpsValid = valid;
    r.GpsSpeed = 87;
    r.Metres = 35;
    r.Latitude = 3723.1234;
    r.Longitude = 12707.5;
    return r;
}

QString U(const char* s) { return QString::fromUtf8(s); }

struct Case {
    const char* name;
    quint8 gpsValid;
    int useMile;
    const char* gps;
    const char* speed;
    bool mph;
    const char* metres;
    const char* latitude;
    const char* longitude;
};

// GpsValid 1 shows the values. Both 0 and 2 show dashes in place of every value, only the label
// tells them apart, and the unit still follows the setting.
const Case kCases[] = {
    {"fix in km/h", 1, 0, "GPS", " 87", false, " 35 m", "37˚23′07.40″ N", "127˚07′30.00″ E"},
    {"fix in miles", 1, 1, "GPS", "54.06", true, "38.28 yard", "37˚23′07.40″ N", "127˚07′30.00″ E"},
    // Any non-zero setting shows mph and yards, only 1 converts the speed.
    {"fix, setting 2", 1, 2, "GPS", " 87", true, "38.28 yard", "37˚23′07.40″ N", "127˚07′30.00″ E"},
    {"receiver off", 0, 0, "GPS Off", "---", false, "--- m", "-˚--′--.--″ ", "-˚--′--.--″ "},
    {"no fix", 2, 0, "No GPS", "---", false, "--- m", "-˚--′--.--″ ", "-˚--′--.--″ "},
    {"no fix in miles", 2, 1, "No GPS", "---", true, "--- yard", "-˚--′--.--″ ", "-˚--′--.--″ "},
};

} // namespace

TEST(MapStripTexts, CasesOfFixAndUnit)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const EdrMapStripTexts t = MakeEdrMapStripTexts(Fix(c.gpsValid), c.useMile);
        EXPECT_EQ(t.gps, U(c.gps));
        EXPECT_EQ(t.speed, U(c.speed));
        EXPECT_EQ(t.unit, c.mph ? GetLangString("GUI", "MPH", "MPH") : GetLangString("GUI", "KMPH", "KMPH"));
        EXPECT_EQ(t.metres, U(c.metres));
        EXPECT_EQ(t.latitude, U(c.latitude));
        EXPECT_EQ(t.longitude, U(c.longitude));
    }
}

TEST(MapStripTexts, SouthAndWest)
{
    DB_DRV_FrameInfo r = Fix(1);
    // Negative values turn N into S and E into W, while the digits stay those of the absolute
    // value.
    r.Latitude = -3723.1234;
    r.Longitude = -12707.5;
    const EdrMapStripTexts t = MakeEdrMapStripTexts(r, 0);
    EXPECT_EQ(t.latitude, U("37˚23′07.40″ S"));
    EXPECT_EQ(t.longitude, U("127˚07′30.00″ W"));
}
