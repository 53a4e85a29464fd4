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
    t.latitude = t.longitude = QString::fromUtf8("-˚--′--.--″ ");
    return t;
}

QList<FittedText> FitEdrMapStrip(const EdrMapStripTexts& t, int width, const QFont& font)
{
    using P = EdrMapStripPlaces;
    // Room kept between the last text and the strip's right edge.
    constexpr int kEdge = 2;
    const int right = width - kEdge;
    // The unit hugs the speed before it.
    const QList<RowText> row{{t.gps, P::kGps},
                             {t.speed, P::kSpeedRight, true},
                             {t.unit, P::kUnit, false, 3},
                             {t.metres, P::kMetresRight, true},
                             {t.latitude, P::kLatitude},
                             {t.longitude, P::kLongitude}};
    const QFont narrow = NarrowFont(font);
    const QList<PlacedText> placed = LayOutTextRow(row, P::kTop, 0, right, font, narrow);
    const auto asFitted = [&](const QList<PlacedText>& texts) {
        QList<FittedText> out;
        for (const PlacedText& p : texts)
            out.append({p.text, p.box, p.narrow ? narrow : font, 0, right});
        return out;
    };
    int wanted = 0;
    for (const RowText& r : row)
        wanted += !r.text.isEmpty();
    if (placed.size() == wanted)
        return asFitted(placed);
    // A smaller size for the whole row before any text is left out.
    QList<AreaText> smaller;
    for (const RowText& r : row) {
        if (r.text.isEmpty())
            continue;
        AreaText a;
        a.text = r.text;
        a.at = QPoint(r.x, P::kTop);
        a.align = r.rightAligned ? Qt::AlignRight : Qt::AlignLeft;
        a.font = font;
        a.areaLeft = 0;
        a.areaRight = right;
        a.row = 1;
        a.gap = r.gap;
        smaller.append(a);
    }
    const QList<FittedText> fitted = LayOutAreaTexts(smaller);
    if (!fitted.isEmpty() && fitted.last().box.left() + fitted.last().box.width() <= right)
        return fitted;
    return asFitted(placed);
}
