#pragma once
// The zoom graph as draw primitives: a few minutes around the day graph's cursor at a scale of
// seconds, with the day graph's pens, bands and legends, and the read-out strip's texts for one
// record.

#include "DayGraphPlot.h"

#include <optional>

struct DB_DRV_FrameInfo;

struct ZoomSpan {
    int minutes = 2;       // GRID_MINVALUE, at least 1
    int startMinute = 0;   // minute of the first label, may be negative before the hour
    qint64 start = 0;      // S, seconds since 1970
    qint64 end = 0;        // S + minutes x 60
    int width = 0;         // grid client width
    float scale = 0;       // pixels per second, single precision

    // The span around `cursor` (without data: from minute 0, no scale). `gridMinValue` below 1
    // counts as 1.
    static ZoomSpan Make(int gridMinValue, bool loaded, const SYSTEMTIME& cursor, int width);
    // The span around the cursor of `data` (null, not loaded or empty: without data).
    static ZoomSpan Of(const CEDAData* data, int gridMinValue, int width);
    int Column(qint64 t) const { return int(float(t - start) * scale); }
    // The second under grid pixel x; none while the span has no scale.
    std::optional<qint64> SecondAt(int x) const;
};

struct ZoomPlotInput {
    const CEDAData* data = nullptr; // null or not loaded: frames, grid lines and legends only
    int width = 0;                  // grid client size
    int height = 0;
    int gridMinValue = 2;
    DayGraphSettings settings;
};

// The speed or the G-sensor plot. The span it was drawn with comes back in `span` (the grid keeps
// it for the mouse).
GraphPicture BuildZoomGrid(AnalysisPlot::Values values, const ZoomPlotInput& in, const DayGraphLegends& legends,
                           ZoomSpan* span = nullptr);

// The first record, in array order, of second `t`; null when there is none.
const DB_DRV_FrameInfo* FindZoomRecord(const CEDAData& data, qint64 t);

// The read-out strip's texts for `record` at y = 4: none unless it carries the signature, a
// nonzero byte 4 and a date.
GraphPicture BuildZoomReadout(const DB_DRV_FrameInfo& record, const DayGraphSettings& settings);
