/*
 * Walks the set cells of the 32 x 32 privacy mask with one cell geometry for both users.
 * ApplyPrivacyMask pixelates the B,G,R buffer in place, and CoverPrivacyMask paints the same
 * blocks onto an already scaled surface.
 */
#include "ApplyPrivacyMask.h"

#include "Mosaic.h"

namespace {

// Calls cell(left, top, cellWidth, cellHeight) for each set cell of the mask on a picture of
// width x height.
template <typename Cell>
void ForEachMaskedCell(int width, int height, const QV_PrivacyMask& mask, bool mirrored, Cell cell)
{
    if (width <= 0 || height <= 0)
        return;
    // Cell size truncates, but each cell's left edge is i x width / 32: for width 100, cells are 3
    // pixels wide and cell 31 starts at 96.
    const int cw = width / 32, ch = height / 32;
    for (int r = 0; r < 32; ++r) {
        const uint32_t word = mask.RowWord(r);
        // A row whose word is zero has no set cell and is skipped whole.
        if (!word)
            continue;
        for (int i = 0; i < 32; ++i) {
            if (!(word & (1u << i)))
                continue;
            int left = i * width / 32;
            // Mirroring flips the cell's left edge: for width 100, cell 0 moves to 97.
            if (mirrored)
                left = width - left - cw;
            cell(left, r * height / 32, cw, ch);
        }
    }
}

} // namespace

void ApplyPrivacyMask(uint8_t* picture, int width, int height, const QV_PrivacyMask& mask, bool mirrored)
{
    // A null picture draws nothing.
    if (!picture)
        return;
    ForEachMaskedCell(width, height, mask, mirrored, [&](int left, int top, int cw, int ch) {
        MosaicBlockBuffer(cw, ch, top, left, picture, width, height);
    });
}

void CoverPrivacyMask(QImage& surface, const QRect& dest, const uint8_t* picture, int width, int height,
                      const QV_PrivacyMask& mask, bool mirrored)
{
    if (!picture)
        return;
    ForEachMaskedCell(width, height, mask, mirrored, [&](int left, int top, int cw, int ch) {
        MosaicBlockShown(cw, ch, top, left, picture, width, height, surface, dest);
    });
}
