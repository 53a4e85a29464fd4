#pragma once
// The two plots of the day graph as draw primitives: speed and RPM with the driving, speed-limit
// and engine bands, and the G-sensor curves with the harsh-acceleration band and the log slots.
// Each build scans every loaded record: a column shows the largest value since the
// previous column, and only adjacent columns are joined and marked. The frames, grid lines,
// legends, cursor line and value folds are the zoom graph's too.

#include "DayGraphAxis.h"

#include <functional>
#include <optional>

class CEDAData;
struct DB_DRV_FrameInfo;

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

// The speed or the G-sensor plot.
GraphPicture BuildDayGrid(AnalysisPlot::Values values, const DayGraphPlotInput& in, const DayGraphLegends& legends);

// The parts every plot is made of, day and zoom alike.
namespace graphplot {

// The background every plot starts with: the plot's frame above `bands` band frames of 10 rows
// each, down to `height`; then, on a grid with a width, its time lines from the top to the plot's
// bottom and 21 rows across the plot at y = trunc(i × bottom × 0.05), all dotted, or every fifth
// in the grid pen, or that with a 2-px black zero line in the middle. Returns the plot's bottom
// P = height − 10 × bands.
enum class Rows { Minor, EveryFifth, EveryFifthZero };
int AddBackground(GraphPicture& p, int width, int height, int bands, Rows rows,
                  const std::function<void(int bottom)>& timeLines);
// The speed plot's three pairs of 10 x 10 squares with their texts.
void AddSpeedLegend(GraphPicture& p, const DayGraphLegends& legends);
// The G-sensor plot's grey and red squares at row y, its text at (textX, y − 3).
void AddGSensorLegend(GraphPicture& p, int y, int textX, const DayGraphLegends& legends);
// The blue cursor line at column x from row top down to bottom, the picture's one moving item.
void AddCursorLine(GraphPicture& p, int x, int top, int bottom);

// The largest speed (of the shown source) and RPM since the last plotted column.
struct SpeedFold {
    quint32 v = 0, r = 0;
    void Add(const DB_DRV_FrameInfo& rec, bool gps);
};
// The G values since the last plotted column, each the largest in size with its sign; the
// derived acceleration leaves out records that have none.
struct GFold {
    int x = 0, y = 0, z = 0, a = 0;
    void Add(const DB_DRV_FrameInfo& rec);
};
// Row of a value in a plot `bottom` high whose top is `top`. Signed: a value above the top lies
// above the plot instead of wrapping.
inline int ValueRow(quint32 value, int bottom, qint64 top) { return int(bottom - qint64(value) * bottom / top); }
// Row of a G value in milli-G around `mid` of a plot `bottom` high whose top is g.
inline int GRow(int milliG, int mid, int bottom, int g) { return mid - ((milliG * bottom) / 2 / 1000) / g; }

} // namespace graphplot
