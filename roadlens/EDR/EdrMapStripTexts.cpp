/*
 * Builds the strip texts of one record: with valid GPS, the speed, metres or yards and both
 * coordinates; otherwise placeholders, with the GPS label telling GpsValid 0 from any other value.
 */
#include "EdrMapStripTexts.h"

#include "DB_DRV_FrameInfo.h"
#include "common/core/Language.h"
#include "roadlens/map/LiveViewTexts.h"

EdrMapStripTexts MakeEdrMapStripTexts(const DB_DRV_FrameInfo& r, int useMile)
{
    EdrMapStripTexts t;
    t.unit = useMile != 0 ? GetLangString("GUI", "MPH", "MPH") : GetLangString("GUI", "KMPH", "KMPH");
    if (r.GpsValid == 1) {
        t.gps = QStringLiteral("GPS");
        // Only useMile == 1 converts: 100 km/h shows as "62.14", while in km/h it shows as "100".
        t.speed = useMile == 1 ? QString::asprintf("%3.02f", r.GpsSpeed * 0.621371192237334)
                               : QString::asprintf("%3d", int(r.GpsSpeed));
        t.metres = useMile != 0 ? QString::asprintf("%3.02f yard", r.Metres * 1.0936132983377078)
                                : QString::asprintf("%3d m", int(r.Metres));
        t.latitude = FormatStripCoordinate(r.Latitude, "N", "S");
        t.longitude = FormatStripCoordinate(r.Longitude, "E", "W");
        return t;
    }
    t.gps = r.GpsValid == 0 ? QStringLiteral("GPS Off") : QStringLiteral("No GPS");
    t.speed = QStringLiteral("---");
    t.metres = useMile != 0 ? QStringLiteral("--- yard") : QStringLiteral("--- m");
    // Placeholder shaped like a formatted coordinate, so the strip keeps its look without a
    // position.
    t.latitude = t.longitude = QString::fromUtf8("-˚--′--.--″ ");
    return t;
}
