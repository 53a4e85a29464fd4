#include "Mosaic.h"

#include <algorithm>
#include <cstring>

namespace {

// Calls fill(x0, y0, x1, y1) for each block of the cell, clipped to the picture.
template <typename Fill>
void ForEachBlock(int cellWidth, int cellHeight, int cellX, int cellY, int width, int height, Fill fill)
{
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
            if (x0 < 0 || y0 < 0 || x0 >= x1 || y0 >= y1)
                continue;
            fill(x0, y0, x1, y1);
        }
    }
}

} // namespace

void MosaicBlockDC(int cellHeight, int cellWidth, int cellX, int cellY, QImage& picture)
{
    // 32-bit pictures are filled row by row (pixel and setPixel cost a call and a check each);
    // an opaque format keeps its alpha byte at 255 as setPixel would.
    const QImage::Format format = picture.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
        const QRgb opaque = format == QImage::Format_RGB32 ? 0xFF000000u : 0u;
        uchar* const bits = picture.bits();
        const qsizetype stride = picture.bytesPerLine();
        ForEachBlock(cellWidth, cellHeight, cellX, cellY, picture.width(), picture.height(),
                     [bits, stride, opaque](int x0, int y0, int x1, int y1) {
                         const QRgb colour = reinterpret_cast<const QRgb*>(bits + y0 * stride)[x0] | opaque;
                         for (int y = y0; y < y1; ++y) {
                             QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
                             std::fill(row + x0, row + x1, colour);
                         }
                     });
        return;
    }
    ForEachBlock(cellWidth, cellHeight, cellX, cellY, picture.width(), picture.height(),
                 [&picture](int x0, int y0, int x1, int y1) {
                     const QRgb colour = picture.pixel(x0, y0);
                     for (int y = y0; y < y1; ++y)
                         for (int x = x0; x < x1; ++x)
                             picture.setPixel(x, y, colour);
                 });
}

void MosaicBlockBuffer(int cellWidth, int cellHeight, int cellTop, int cellLeft, uint8_t* picture, int width, int height)
{
    if (!picture || width <= 0 || height <= 0)
        return;
    const size_t stride = size_t(width) * 3;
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
