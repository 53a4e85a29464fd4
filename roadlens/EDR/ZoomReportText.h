#pragma once
// The values the zoom-graph report writes on its form: the drive summary's ids, distance,
// speeds, counts with their rates and the over-limit durations, each at its place on the
// 900 x 1270 page.

#include "DB_DRV_Summary.h"
#include "roadlens/app/EdrSettings.h"

#include <QPoint>
#include <QString>
#include <climits>
#include <vector>

struct ReportText {
    QPoint at;          // page units; the text's top edge, its left or (right-aligned) right edge
    QString text;
    bool right = false; // right-aligned
    bool large = false; // the 28-unit normal font; else the 22-unit bold one
    // The cell the text stays in (left included, right excluded); a label and its value share
    // a row (the same non-zero number) and never run into each other.
    int areaLeft = INT_MIN, areaRight = INT_MAX;
    int row = 0;
};

// Nothing when the summary has no records. Rates come from scoring a copy of `summary`.
std::vector<ReportText> ZoomReportTexts(const DB_DRV_Summary& summary, const EdrSettings& settings, int useMile);

// The print time, "%d.%02d.%02d %02d:%02d:%02d", at (650, 1232).
ReportText ReportPrintTime(const SYSTEMTIME& now);
