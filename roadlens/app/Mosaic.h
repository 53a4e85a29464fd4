#pragma once
// Pixelation of one privacy-mask cell: the cell is cut into blocks of half its width and half
// its height, and each block takes the colour of its top-left pixel. Cells narrower or lower
// than 2 pixels stay as they are; blocks are clipped to the picture.

#include <QImage>
#include <QRect>
#include <cstdint>

// On a picture that is being drawn (the device context's surface).
void MosaicBlockDC(int cellHeight, int cellWidth, int cellX, int cellY, QImage& picture);

// On a 24-bit picture of `width` x `height` pixels, 3 bytes a pixel, rows of 3 x width bytes.
void MosaicBlockBuffer(int cellWidth, int cellHeight, int cellTop, int cellLeft, uint8_t* picture, int width,
                       int height);

// The same blocks of a cell of the 24-bit `picture`, laid over that picture as `surface` shows it
// scaled into `dest`: each block's colour (its top-left pixel in `picture`) covers every surface
// pixel the block reaches, clipped to the surface. Nothing outside the blocks changes.
void MosaicBlockShown(int cellWidth, int cellHeight, int cellTop, int cellLeft, const uint8_t* picture, int width,
                      int height, QImage& surface, const QRect& dest);
