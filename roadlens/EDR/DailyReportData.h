#pragma once
// The daily report page as data: the values written on its form (header, item table, totals,
// counts and durations), the grades of its two dials, and the chart strip's frames, scales,
// hour labels, curves and slot bands, all in the page's 900 x 1270 units.

#include "CEDAData.h"
#include "DB_DRV_Summary.h"
#include "roadlens/app/EdrSettings.h"

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <climits>
#include <vector>

struct DailyText {
    enum Align { Left, Right, Centre };
    QPoint at;          // the text's top edge at its left, right or centre
    QString text;
    Align align = Left;
    int size = 22;      // 13, 20, 22, 28 or 60 units
    bool bold = true;
    // The cell the text stays in, left edge included, right edge excluded.
    int areaLeft = INT_MIN, areaRight = INT_MAX;
    int areaBottom = INT_MAX;
};

struct DailyReportOptions {
    EdrSettings settings;
    int useMile = 0;
    int speedDisplay = 1; // nonzero: GPS speed
};

// Below 10 records the page holds nothing.
constexpr quint32 kDailyMinRecords = 10;

// Header, table, totals and closing texts; empty below 10 records.
std::vector<DailyText> DailyReportTexts(const DB_DRV_Summary& summary, const DailyReportOptions& options);

// Safety and economy dial grades, clockwise from the top; a weight of 0 enters as grade 5.
struct DailyDials {
    std::array<int, 8> safety{};
    std::array<int, 8> economy{};
};
DailyDials DailyReportDials(const DB_DRV_Summary& summary, const EdrSettings& settings);

struct DailyLine {
    enum Pen { Major, Minor, Red, Grey };
    QLine line;
    Pen pen = Major;
};

struct DailyBand {
    QRect rect;
    QColor colour;
    DailyText label;
};

// The chart strip in (20, 220)-(880, 600): frames, grid, scales, labels, curves (clipped to
// their charts by the painter), over-limit marks and slot bands.
struct DailyCharts {
    std::vector<QRect> frames;
    std::vector<DailyLine> grid;
    std::vector<DailyText> texts;  // hour labels, scales, chart labels
    std::vector<DailyLine> curves; // speed (red), RPM (grey) and the red marks
    std::vector<DailyBand> bands;
    QRect speedChart, rpmChart;
};
DailyCharts DailyReportCharts(const CEDAData& data, const DailyReportOptions& options);
