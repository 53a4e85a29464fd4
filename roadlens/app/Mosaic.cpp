/*
 * Pixelates one privacy-mask cell in three settings. One works on a 32-bit or other QImage in
 * place. One works on a packed 24-bit buffer in place. One works on a 24-bit source whose blocks
 * are painted onto a scaled copy of it shown in a surface. All three walk the same blocks through
 * ForEachBlock and fill each block with one colour taken from its top-left source pixel.
 */
#include "Mosaic.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Calls fill(x0, y0, x1, y1) for each block of the cell, clipped to the picture.
template <typename Fill>
void ForEachBlock(int cellWidth, int cellHeight, int cellX, int cellY, int width, int height, Fill fill)
{
    // Blocks are half the cell on each side. For a cell 7 wide, bw is 3 and `across` is 2, so the
    // blocks cover 6 pixels and the seventh column is left unchanged.
    const int bw = cellWidth / 2;
    const int bh = cellHeight / 2;
    if (bw < 1 || bh < 1)
        return;
    const int across = cellWidth / bw;
    const int down = cellHeight / bh;
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            const int x0 = cellX + i * bw;
            const int y0 = cellY + j * bh;
            const int x1 = std::min(x0 + bw, width);
            const int y1 = std::min(y0 + bh, height);
            // Blocks that start left of or above the picture are skipped whole. Blocks that run
            // past its right or bottom edge are cut short by the min above.
            if (x0 < 0 || y0 < 0 || x0 >= x1 || y0 >= y1)
                continue;
            fill(x0, y0, x1, y1);
        }
    }
}

// Fills x0..x1 by y0..y1 (ends excluded) of the picture with one colour. 32-bit pictures are
// filled row by row (pixel and setPixel cost a call and a check each); an opaque format keeps
// its alpha byte at 255 as setPixel would.
void FillBlock(QImage& picture, int x0, int y0, int x1, int y1, QRgb colour)
{
    const QImage::Format format = picture.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
        // Forces the alpha byte of an opaque picture to 255. An ARGB32 picture keeps the alpha of
        // the colour it was given.
        if (format == QImage::Format_RGB32)
            colour |= 0xFF000000u;
        for (int y = y0; y < y1; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            std::fill(row + x0, row + x1, colour);
        }
        return;
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            picture.setPixel(x, y, colour);
}

// The first and one past the last of the `shown` pixels that source pixels `from`..`to` (end
// excluded) of `source` reach when scaled onto them.
std::pair<int, int> ShownSpan(int from, int to, int source, int shown)
{
    // The start rounds down and the end rounds up, so pixels the block only partly reaches are
    // included. Source 640 onto 320 maps pixels 11..13 to 5..7, since 11 x 320 / 640 = 5.5 becomes
    // 5 and 13 x 320 / 640 = 6.5 becomes 7.
    const auto scaled = [&](int v, bool up) {
        const qint64 n = qint64(v) * shown;
        return int(up ? (n + source - 1) / source : n / source);
    };
    return {scaled(from, false), scaled(to, true)};
}

} // namespace

// Unlike the two buffer forms, this one takes the height before the width.
void MosaicBlockDC(int cellHeight, int cellWidth, int cellX, int cellY, QImage& picture)
{
    const bool rgb32 = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    ForEachBlock(cellWidth, cellHeight, cellX, cellY, picture.width(), picture.height(),
                 [&picture, rgb32](int x0, int y0, int x1, int y1) {
                     // The blocks do not overlap, so each block's top-left pixel has not yet been
                     // changed by an earlier fill when it is read.
                     const QRgb colour = rgb32 ? reinterpret_cast<const QRgb*>(picture.constScanLine(y0))[x0]
                                               : picture.pixel(x0, y0);
                     FillBlock(picture, x0, y0, x1, y1, colour);
                 });
}

void MosaicBlockBuffer(int cellWidth, int cellHeight, int cellTop, int cellLeft, uint8_t* picture, int width, int height)
{
    if (!picture || width <= 0 || height <= 0)
        return;
    // There is no row padding: pixel (x, y) starts at byte y x 3 x width + 3 x x.
    const size_t stride = size_t(width) * 3;
    // The top and left arguments are passed on swapped, as x (left) and y (top).
    ForEachBlock(cellWidth, cellHeight, cellLeft, cellTop, width, height,
                 [picture, stride](int x0, int y0, int x1, int y1) {
                     uint8_t colour[3];
                     std::memcpy(colour, picture + y0 * stride + size_t(x0) * 3, 3);
                     for (int y = y0; y < y1; ++y) {
                         uint8_t* row = picture + y * stride;
                         for (int x = x0; x < x1; ++x)
                             std::memcpy(row + size_t(x) * 3, colour, 3);
                     }
                 });
}

void MosaicBlockShown(int cellWidth, int cellHeight, int cellTop, int cellLeft, const uint8_t* picture, int width,
                      int height, QImage& surface, const QRect& dest)
{
    if (!picture || width <= 0 || height <= 0 || dest.isEmpty())
        return;
    const size_t stride = size_t(width) * 3;
    const QRect bounds = surface.rect();
    ForEachBlock(cellWidth, cellHeight, cellLeft, cellTop, width, height,
                 [&](int x0, int y0, int x1, int y1) {
                     // The colour is read from the source picture, never from the surface, so
                     // fills already made on the surface do not affect it.
                     const uint8_t* p = picture + y0 * stride + size_t(x0) * 3;
                     const auto [left, right] = ShownSpan(x0, x1, width, dest.width());
                     const auto [top, bottom] = ShownSpan(y0, y1, height, dest.height());
                     // The span is placed relative to dest's corner and clipped to the surface, so
                     // a dest reaching past the surface's edge is safe to pass.
                     const QRect place = QRect(dest.left() + left, dest.top() + top, right - left, bottom - top)
                                             .intersected(bounds);
                     if (!place.isEmpty())
                         FillBlock(surface, place.left(), place.top(), place.right() + 1, place.bottom() + 1,
                                   qRgb(p[2], p[1], p[0]));
                 });
}
