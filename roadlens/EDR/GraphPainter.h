#pragma once
// Paints the analysis graphs' draw primitives with a QPainter, and the layout the speed and
// G-sensor windows share around their grids.

#include "GraphPicture.h"

#include <QFont>

class QPainter;
class QWidget;

// Items [first, last) of the picture; all of them by default.
void PaintGraphPicture(QPainter& painter, const GraphPicture& picture, const QFont& small, const QFont& title,
                       size_t first = 0, size_t last = size_t(-1));

// The grid inside a graph window of `client` size: 25 px in, 3 px down, 50 px narrower and
// 18 px lower than the window.
void PlaceGraphGrid(QWidget& grid, const QSize& client);
