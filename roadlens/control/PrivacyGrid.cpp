/*
 * Converts between the privacy editor's 32 x 32 grid cells and client-area pixels.
 */
#include "PrivacyGrid.h"

namespace {

constexpr int kCells = 32;

} // namespace

QRect PrivacyCellRect(QSize client, int row, int column)
{
    const int w = client.width() / kCells, h = client.height() / kCells;
    return QRect(column * w, row * h, w, h);
}

std::optional<PrivacyCell> PrivacyCellAt(QSize client, QPoint point)
{
    const int w = client.width() / kCells, h = client.height() / kCells;
    // A client narrower or shorter than 32 pixels has empty cells, so no point maps to a cell.
    if (w <= 0 || h <= 0 || point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const int column = point.x() / w, row = point.y() / h;
    if (column >= kCells || row >= kCells)
        return std::nullopt;
    return PrivacyCell{row, column};
}
