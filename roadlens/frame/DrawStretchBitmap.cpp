/*
 * After checking its arguments, it hands QPainter::drawImage a target and a source rectangle, and
 * the painter scales the source region to fill the target.
 */
#include "DrawStretchBitmap.h"

#include <QPainter>

bool DrawStretchBitmap(const QImage* source, int sourceHeight, int sourceWidth, QPainter* destination, int x, int y,
                       int width, int height, int sourceX)
{
    if (!source || source->isNull() || !destination || sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 ||
        height <= 0)
        return false;
    destination->drawImage(QRect(x, y, width, height), *source, QRect(sourceX, 0, sourceWidth, sourceHeight));
    return true;
}
