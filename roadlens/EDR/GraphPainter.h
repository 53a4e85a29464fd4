#pragma once
// Paints the analysis graphs' draw primitives with a QPainter, and the layout the speed and
// G-sensor windows share around their grids.

#include "GraphPicture.h"

#include <QFont>

class QPainter;
class QWidget;

#include <QRect>
#include <vector>

// Where a text item of a picture is drawn. A text whose box would leave its area is moved into
// it, or drawn in the narrow face, or then a smaller size; the texts of a row move right, as
// far as needed, to keep clear of the one before, then take the narrow face or a smaller size.
struct GraphTextPlace {
    size_t item = 0;
    QRect box;
    QFont font;
};
std::vector<GraphTextPlace> LayOutGraphTexts(const GraphPicture& picture, const QFont& small, const QFont& title);

// Items [first, last) of the picture; all of them by default, texts where LayOutGraphTexts puts them.
void PaintGraphPicture(QPainter& painter, const GraphPicture& picture, const QFont& small, const QFont& title,
                       size_t first = 0, size_t last = size_t(-1));

// The grid inside a graph window of `client` size: 25 px in, 3 px down, 50 px narrower and
// 18 px lower than the window.
void PlaceGraphGrid(QWidget& grid, const QSize& client);
