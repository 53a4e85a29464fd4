#pragma once
// The month view's arithmetic: which day sits in which of the 6 x 7 cells, where the cells
// are, which marked day a point hits, and the legend of recording kinds with its filter.

#include "common/core/Language.h"

#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <span>

struct QV_CalendarCell {
    uint8_t day = 0;    // 0: empty cell
    uint8_t marks = 0;  // recording-kind bits
    QRect rect;         // client coordinates
};

constexpr int kCalendarRows = 6;
constexpr int kCalendarColumns = 7;  // Sunday first
using CalendarCells = std::array<std::array<QV_CalendarCell, kCalendarColumns>, kCalendarRows>;

// The years of the year list.
constexpr int kCalendarFirstYear = 2000;
constexpr int kCalendarLastYear = 2049;

struct CalendarMonth {
    int year;
    int month;
};

// The month the calendar shows for a request: the year kept inside its list, the month inside
// 1..12, so every shown month has an entry in both drop-downs.
CalendarMonth ClampCalendarMonth(int year, int month);

// Cell (row, column): 23 x 23 pixels at (27 + 24 column, 94 + 24 row).
QRect CalendarCellRect(int row, int column);

// Sets the rectangles, clears days and marks, and numbers the days of the month: row 0 from
// the weekday of the 1st, then row by row.
void LayOutCalendarMonth(CalendarCells& cells, int year, int month);

// Marks of days 1..n from `marks` (day d takes marks[d - 1]); other cells lose theirs.
void SetCalendarMarks(CalendarCells& cells, std::span<const uint8_t> marks, int daysInMonth);

// The day of the first cell (row by row) that holds the point and whose marks meet the
// filter; 0 when none does.
int CalendarHitDay(const CalendarCells& cells, uint8_t filter, QPoint point);

// One legend entry: its check box id, label key, kind bit, and where box and label go.
struct CalendarLegendEntry {
    int id;
    LangKey key;
    uint8_t kind;
    QPoint box;    // 13 x 13
    QPoint label;  // top-left corner of the label text
};

constexpr int kCalendarLegendCount = 8;
constexpr int kCalendarEventEntry = 1;  // "EVENT": its box rules the six kinds under it
const std::array<CalendarLegendEntry, kCalendarLegendCount>& CalendarLegend();

// OR of the kind bits of the checked entries (legend order).
uint8_t CalendarLegendFilter(const std::array<bool, kCalendarLegendCount>& checked);
