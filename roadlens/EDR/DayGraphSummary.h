#pragma once
// The drive summary panel above the day graph: a black strip, and once records are loaded the
// span, the identifiers, the driving figures and the counted events with their per-hour rates
// and share of the driving time.

#include "DayGraphSettings.h"
#include "GraphPicture.h"

#include "DB_DRV_Summary.h"

// `summary` is null while no records are loaded. The panel scores its own copy of it.
GraphPicture BuildSummaryPanel(int width, int height, const DB_DRV_Summary* summary, const DayGraphSettings& settings);
