#pragma once
// The drive summary panel above the day graph: a black strip, and once records are loaded the
// span, the identifiers, the driving figures and the counted events with their per-hour rates
// and share of the driving time.

#include "DayGraphSettings.h"
#include "GraphPicture.h"

#include "DB_DRV_Summary.h"

#include <QString>
#include <functional>

// How wide the panel's texts are drawn: the labels' font and the title line's.
struct SummaryMeasure {
    std::function<int(const QString&)> text;
    std::function<int(const QString&)> title;
    int titleHeight = 18;
};

// `summary` is null while no records are loaded. The panel scores its own copy of it. Texts
// stand at their fixed places; with `measure`, a text that would run into the one before it
// in its row (or into the title line) moves right just far enough, so longer texts of a
// language never overlap.
GraphPicture BuildSummaryPanel(int width, int height, const DB_DRV_Summary* summary, const DayGraphSettings& settings,
                               const SummaryMeasure* measure = nullptr);
