#pragma once
// The arithmetic of the record-time bar: a row of equal cells (24 hours or 60 minutes), each
// coloured by the recording kinds in it.
//
// Kind bits: 0x01 normal recording, 0x02..0x40 the event kinds, 0x80 event recording in
// general; 0xFF marks a minute that holds more than one recording.

#include <QColor>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

struct QV_TimeCell {
    uint8_t kind = 0;
    QRect rect;  // client coordinates
};

// The rightmost pixels of a bar that never show.
constexpr int kTimeBarRightGap = 5;
constexpr uint8_t kTimeKindShared = 0xFF;

// The part of the client area the cells fill: all of it but the right gap.
QRect TimeBarArea(QSize client);

// Cells over the area: width W / count each, the first (W mod count) one pixel wider; as high
// as the client area.
std::vector<QRect> TimeBarCellRects(QSize client, int count);

// First cell holding the point whose kind meets the mask without bit 0x80 (which alone never
// makes a cell clickable); -1 when none.
int TimeBarHitTest(const std::vector<QV_TimeCell>& cells, uint8_t mask, QPoint point);

// Fill of a cell: empty when its kind does not meet the mask; otherwise the last that holds of
// grey (0x80), orange (0x01), blue (0x02..0x40) and red (0xFF, a shared minute).
std::optional<QColor> TimeCellColour(uint8_t kind, uint8_t mask);

// The highlight inside a selected cell.
QRect TimeBarSelectionRect(const QRect& cell);

// Cells that carry the dark guide lines: every third hour, every fifth minute.
bool TimeBarGuideCell(int count, int index);
