#pragma once
// Bitmaps and cursors that windows load by resource number (lamps, boxes, slider parts, check
// pattern, the hand cursor).
// The skin builder renders them as PNG files into the "res" folder of the program folder,
// named "bitmap<number>.png". Colour keys (magenta) are kept as they are; the drawing code
// applies them.

#include <QImage>
#include <QString>

// Relative to the program folder.
inline QString ResourceBitmapName(int id)
{
    return QStringLiteral("res/bitmap%1.png").arg(id);
}

// The bitmap as Format_RGB32; null (and a trace line) when the file is missing or unreadable.
QImage LoadResourceBitmap(int id);

// Cursors by resource number: "res/cursor<number>.png", transparent around the pointer.
inline QString ResourceCursorName(int id)
{
    return QStringLiteral("res/cursor%1.png").arg(id);
}

// The cursor's picture as Format_ARGB32; null (and a trace line) when missing or unreadable.
QImage LoadResourceCursorImage(int id);
