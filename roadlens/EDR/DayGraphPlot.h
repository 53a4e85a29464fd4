#pragma once
// The two plots of the day graph as draw primitives: speed and RPM with the driving, speed-limit
// and engine bands, and the G-sensor curves with the harsh-acceleration band and the log slots.
// Each build scans every loaded record: a column shows the largest value since the
// previous column, and only adjacent columns are joined and marked.

#include "DayGraphAxis.h"

#include <optional>

class CEDAData;

struct DayGraphLegends {
    QString driveIdling, ecoSpeed, engine, rpm, speed; // the speed plot's
    QString gsensor;                                   // the G-sensor plot's
    // From section GUI of the language file.
    static DayGraphLegends FromLanguage();
};

struct DayGraphPlotInput {
    const CEDAData* data = nullptr; // null or empty: frames, grid lines and legends only
    int width = 0;                  // grid client size
    int height = 0;
    int hours = 24;                 // the grid's own copies, set by the reset
    SYSTEMTIME firstTime{};
    qint64 cursorOffset = 0;
    DayGraphSettings settings;
};

// The column of the plots' cursor line; none without records, when no line is drawn.
std::optional<int> DayGraphCursorColumn(const DayGraphPlotInput& in);

GraphPicture BuildSpeedGrid(const DayGraphPlotInput& in, const DayGraphLegends& legends);
GraphPicture BuildGSensorGrid(const DayGraphPlotInput& in, const DayGraphLegends& legends);
