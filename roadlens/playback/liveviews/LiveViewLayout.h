#pragma once
// Where the live views' texts go, measured in the fonts the windows draw with. The windows
// paint these boxes and the tests check them: no two texts meet, none leaves its window.

#include "LiveViewTexts.h"
#include "SensorGraph.h"
#include "roadlens/app/TextFit.h"

#include <QFont>
#include <QList>
#include <QRect>

// The map window's GPS strip, `width` pixels wide, in `font` (narrowed when the row is long).
QList<PlacedText> LayOutMapStrip(const MapStripTexts& texts, int width, const QFont& font);

// What the sensor graph writes around its plot.
struct SensorGraphLabels {
    int maxSpeed = 0, maxG = 0, maxRpm = 0;  // scales, clamped
    QString speedUnit;                       // "(km/h)"
    QString secondWord;                      // after the first time label
    QStringList rowTitles;                   // event rows, top down
};
struct SensorGraphLayout {
    GraphPlot plot;
    QList<PlacedText> legend;      // trace names
    QList<int> legendTraces;       // the trace of each legend text
    QList<PlacedText> scales;      // time labels, speed, G and rpm scales and units
    QList<PlacedText> rowTitles;   // each event row's title, left then right
    QList<double> rowTops;         // top of each event row's bar
};
SensorGraphLayout LayOutSensorGraph(const QRect& client, const SensorGraphLabels& labels, const QFont& gridFont,
                                    const QFont& titleFont);
