#pragma once
// Copies the columns sourceX .. sourceX + sourceWidth of a picture (its top sourceHeight rows)
// stretched onto a rectangle of the painter. False, drawing nothing, without a picture or
// painter, or with an empty source or destination.

#include <QImage>

class QPainter;

bool DrawStretchBitmap(const QImage* source, int sourceHeight, int sourceWidth, QPainter* destination, int x, int y,
                       int width, int height, int sourceX);
