/*
 * Layout helpers for the month view. LayOutCalendarMonth fills the 6 x 7 grid with rectangles and
 * day numbers, SetCalendarMarks copies per-day kind bits into it, and CalendarHitDay finds the
 * marked day under a point. The legend table and CalendarLegendFilter turn the eight check boxes
 * into the filter mask used for hits. A month must be laid out before it is marked, because layout
 * clears the marks.
 */
#include "CalendarLayout.h"

#include "common/core/TimeBase.h"

#include <algorithm>

CalendarMonth ClampCalendarMonth(int year, int month)
{
    return {std::clamp(year, kCalendarFirstYear, kCalendarLastYear), std::clamp(month, 1, 12)};
}

QRect CalendarCellRect(int row, int column)
{
    // The 24-pixel stride with 23-pixel cells leaves a 1-pixel gap; cell (5, 6) is at (171, 214).
    return QRect(27 + 24 * column, 94 + 24 * row, 23, 23);
}

void LayOutCalendarMonth(CalendarCells& cells, int year, int month)
{
    for (int r = 0; r < kCalendarRows; ++r)
        for (int c = 0; c < kCalendarColumns; ++c)
            cells[size_t(r)][size_t(c)] = {0, 0, CalendarCellRect(r, c)};
    // Used as the starting cell index, so it counts columns from 0. Example: first = 3 with 31
    // days puts day 31 at index 33, which is row 4, column 5.
    const int first = GetFirstWeekdayOfMonth(year, month);
    const int count = GetDaysInMonth(year, month);
    int day = 1;
    for (int i = first; i < kCalendarRows * kCalendarColumns && day <= count; ++i, ++day)
        cells[size_t(i / kCalendarColumns)][size_t(i % kCalendarColumns)].day = uint8_t(day);
}

void SetCalendarMarks(CalendarCells& cells, std::span<const uint8_t> marks, int daysInMonth)
{
    for (auto& row : cells)
        for (QV_CalendarCell& cell : row) {
            const int d = cell.day;
            // Empty cells, days past daysInMonth and days with no entry in `marks` get 0.
            cell.marks = d >= 1 && d <= daysInMonth && size_t(d) <= marks.size() ? marks[size_t(d - 1)] : 0;
        }
}

int CalendarHitDay(const CalendarCells& cells, uint8_t filter, QPoint point)
{
    for (const auto& row : cells)
        for (const QV_CalendarCell& cell : row)
            if (cell.rect.contains(point) && (cell.marks & filter) != 0)
                return cell.day;
    return 0;
}

const std::array<CalendarLegendEntry, kCalendarLegendCount>& CalendarLegend()
{
    static const std::array<CalendarLegendEntry, kCalendarLegendCount> legend = {{
        {1424, LangKey{"GUI", "NORMAL"}, 0x01, {30, 240}, {47, 239}},
        {1425, LangKey{"GUI", "EVENT"}, 0x80, {30, 265}, {47, 264}},
        {1426, LangKey{"GUI", "MOTION"}, 0x02, {40, 285}, {57, 284}},
        {1427, LangKey{"GUI", "ALARM"}, 0x04, {40, 300}, {57, 299}},
        {1428, LangKey{"GUI", "SIGNAL"}, 0x08, {40, 315}, {57, 314}},
        {1429, LangKey{"GUI", "GSENSOR"}, 0x10, {40, 330}, {57, 329}},
        {1430, LangKey{"GUI", "SPEED"}, 0x20, {40, 345}, {57, 344}},
        {1431, LangKey{"GUI", "VIDEOLOSS"}, 0x40, {40, 360}, {57, 359}},
    }};
    return legend;
}

uint8_t CalendarLegendFilter(const std::array<bool, kCalendarLegendCount>& checked)
{
    uint8_t mask = 0;
    // Entry i of `checked` is taken as legend entry i.
    for (size_t i = 0; i < checked.size(); ++i)
        if (checked[i])
            mask |= CalendarLegend()[i].kind;
    return mask;
}
