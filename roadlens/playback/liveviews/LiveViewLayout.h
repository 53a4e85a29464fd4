#pragma once
// Where the live views' texts go, measured in the fonts the windows draw with. The windows
// paint these boxes and the tests check them: no two texts meet, none leaves its window.

#include "roadlens/map/LiveViewTexts.h"
#include "SensorGraph.h"
#include "roadlens/app/TextFit.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <array>

// The map window's GPS strip, `width` pixels wide, in `font` (narrowed when the row is long).
QList<PlacedText> LayOutMapStrip(const MapStripTexts& texts, int width, const QFont& font);
// The strip as drawn: as above where every text fits, condensed; else all of them in a smaller
// size where one holds them; else the texts past the edge left out.
QList<FittedText> FitMapStrip(const MapStripTexts& texts, int width, const QFont& font);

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

// What the G-sensor window's top strip writes: each check box's label in box order (event
// rows, then X, Y, Z, GPS, pulse, RPM), the group titles, the speed unit and the longest time.
struct SensorStripLabels {
    std::array<QString, kSensorBoxCount> boxes;
    QString gsensor, speed, event, alarm, signal, rpm;
    QString unit;  // "km/h"
    QString time;  // "00:00:00.00"
};
struct SensorStripLayout {
    static constexpr int kHeight = 86;
    static constexpr int kBoxSize = 13;
    std::array<QPoint, kSensorBoxCount> boxes{};    // each check box's top left
    std::array<QRect, kTraceCount> valueFrames{};   // in trace order
    int timeRight = 0;                              // the time ends here
    QList<PlacedText> titles;                       // in the title font
    QList<PlacedText> labels;                       // box labels and the unit, in the label font
    QList<PlacedText> time;                         // the longest time where it goes
};
// The 86-pixel strip `width` pixels wide: titles in `titleFont`, labels in `labelFont` (its
// condensed form where a group would not fit). Boxes keep their places where their labels fit
// and close up where they would not; a text that would leave the window is left out.
SensorStripLayout LayOutSensorStrip(int width, const SensorStripLabels& labels, const QFont& titleFont,
                                    const QFont& labelFont);
