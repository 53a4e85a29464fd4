#pragma once
// The motion grid of a camera: 15 columns by 12 rows over the picture, the cells in which the
// recorder watches for motion. The editor holds it as twelve row words (bit c of word r is
// cell (r, c), row 0 at the top; bit 15 carries no cell) and exchanges it as a grid text.
//
// The grid text describes the recorder's 45 x 36 motion mask, each cell a block of 3 x 3
// units: 72 words of eight lower-case hex digits ("%08x") joined by single commas, 647
// characters. Words 6r .. 6r + 5 are row r's mask written three times as (low, high) pairs:
// low = mask bits 0-31, high = bits 32-44. Cell column c takes mask bits 3c .. 3c + 2.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

inline constexpr int kMotionGridRows = 12;
inline constexpr int kMotionGridColumns = 15;
inline constexpr int kMotionGridTextLength = 72 * 9 - 1;

using MotionGridRows = std::array<uint16_t, kMotionGridRows>;

// The text of the rows; bit 15 of a row word does not reach it.
QString EncodeMotionGrid(const MotionGridRows& rows);

// The rows a text describes, read at the words' fixed places (word k is characters 9k to
// 9k + 7): of each row only its first pair, of each column one bit (low-word bit 3c for
// columns 0-9, high-word bits 0, 1, 4, 7, 10 for columns 10-14). Characters that are not hex
// digits count as 0, and so do the ones a short text lacks; nothing past the text is read.
MotionGridRows DecodeMotionGrid(const QString& text);

struct MotionCell {
    int row;
    int column;
    bool operator==(const MotionCell&) const = default;
};

// Cell (r, c) on a client area: w = width / 15 and h = height / 12 (integer division), the
// cell spanning c x w .. (c + 1) x w and r x h .. (r + 1) x h. Pixels right of 15 w and
// below 12 h belong to no cell.
QRect MotionCellRect(QSize client, int row, int column);

// The cell that holds the point (left and top edges inside, right and bottom outside); none
// outside the grid.
std::optional<MotionCell> MotionCellAt(QSize client, QPoint point);

inline bool IsMotionCellSet(const MotionGridRows& rows, MotionCell cell)
{
    return (rows[cell.row] >> cell.column) & 1u;
}

// Selects or clears a cell; false when it already was so.
bool SetMotionCell(MotionGridRows& rows, MotionCell cell, bool selected);
