/*
 * Geometry, hit testing and colouring of the record-time bar's cells. TimeBarCellRects lays the
 * cells out, and TimeBarHitTest and TimeCellColour check each cell's kind bits against a display
 * mask.
 */
#include "RecTimeBarLayout.h"

QRect TimeBarArea(QSize client)
{
    return QRect(0, 0, qMax(0, client.width() - kTimeBarRightGap), client.height());
}

std::vector<QRect> TimeBarCellRects(QSize client, int count)
{
    std::vector<QRect> rects;
    if (count <= 0)
        return rects;
    const QRect area = TimeBarArea(client);
    const int w = area.width() / count;
    int remainder = area.width() % count;
    int left = area.left();
    rects.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // With a 100-pixel area and 24 cells, w is 4 and the first 4 cells are 5 wide, so the
        // cells cover all 100 pixels.
        const int width = w + (remainder > 0 ? 1 : 0);
        if (remainder > 0)
            --remainder;
        rects.emplace_back(left, area.top(), width, area.height());
        left += width;
    }
    return rects;
}

int TimeBarHitTest(const std::vector<QV_TimeCell>& cells, uint8_t mask, QPoint point)
{
    const uint8_t clickable = mask & 0x7F;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].rect.contains(point) && (cells[i].kind & clickable) != 0)
            return int(i);
    return -1;
}

std::optional<QColor> TimeCellColour(uint8_t kind, uint8_t mask)
{
    const uint8_t shown = kind & mask;
    if (shown == 0)
        return std::nullopt;
    QColor colour;
    if (shown & 0x80)
        colour = QColor(89, 89, 89);
    if (shown & 0x01)
        colour = QColor(194, 107, 21);
    if (shown & 0x7E)
        colour = QColor(83, 141, 213);
    // This compares the whole kind rather than the shown bits, so a shared minute is red whenever
    // any of its bits meets the mask.
    if (kind == kTimeKindShared)
        colour = QColor(255, 0, 0);
    return colour;
}

QRect TimeBarSelectionRect(const QRect& cell)
{
    const int inset = cell.width() > 7 ? 3 : 1;
    return cell.adjusted(inset, 2, -inset, -2);
}

bool TimeBarGuideCell(int count, int index)
{
    if (count == 24)
        return index % 3 == 0;
    if (count == 60)
        return index % 5 == 0;
    return false;
}
