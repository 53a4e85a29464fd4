#pragma once
// The 32 x 32 grid of the privacy editor over its client area: cell w x h with
// w = width / 32 and h = height / 32; the pixels right of and below the grid belong to no cell.

#include <QRect>
#include <QSize>
#include <optional>

struct PrivacyCell {
    int row;
    int column;  // grid column on the screen
    bool operator==(const PrivacyCell&) const = default;
};

QRect PrivacyCellRect(QSize client, int row, int column);

// The cell that holds the point; none outside the grid (or when a cell would be empty).
std::optional<PrivacyCell> PrivacyCellAt(QSize client, QPoint point);

// The mask column shown at a grid column: over a mirrored picture the columns run backwards.
inline int PrivacyMaskColumn(int gridColumn, bool mirrored)
{
    return mirrored ? 31 - gridColumn : gridColumn;
}
