#pragma once
// The route map's one-line strip under the map: GPS state, speed, the record's metre value and
// its position, as texts at their places.

#include "roadlens/app/TextFit.h"

#include <QFont>
#include <QList>
#include <QString>

struct DB_DRV_FrameInfo;

struct EdrMapStripTexts {
    QString gps, speed, unit, metres, latitude, longitude;
};

// `useMile` as the settings hold it: 1 turns the speed into miles; any non-zero value shows the
// mph label and yards.
EdrMapStripTexts MakeEdrMapStripTexts(const DB_DRV_FrameInfo& record, int useMile);

// Where each text stands in the strip (left edge, or right edge for the right-aligned ones).
struct EdrMapStripPlaces {
    static constexpr int kGps = 5, kSpeedRight = 80, kUnit = 83, kMetresRight = 230, kLatitude = 400,
                         kLongitude = 480, kTop = 3;
};

// The strip as drawn, `width` pixels wide, in `font`: each text at its place where it fits, else
// moved right just clear of the one before; where the row then runs past the strip's end it
// takes the condensed face, then a smaller size; a text that would still leave the strip is
// left out whole rather than cut.
QList<FittedText> FitEdrMapStrip(const EdrMapStripTexts& texts, int width, const QFont& font);
