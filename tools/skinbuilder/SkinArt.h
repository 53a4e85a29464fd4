#pragma once
// Every image the windows use, in two tables: the images of the skin package (by image id)
// and the bitmaps loaded by resource number. Adding an image is one row and one drawing
// function.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

class QPainter;

// Draws frame `index` into `r`, the frame's rectangle (painter origin at the frame's corner).
using FrameDraw = void (*)(QPainter& p, const QRect& r, int index);

struct SkinImageArt {
    int id;
    int frameWidth;
    int frameHeight;
    int frames;        // side by side, left to right
    bool visible;      // controls made from the image start visible
    FrameDraw draw;
    const char* what;  // for people reading the sample sheet
};

struct ResourceBitmapArt {
    int id;
    int frameWidth;
    int frameHeight;
    int frames;
    bool keyed;        // pixels left unpainted become magenta, the transparent colour
    FrameDraw draw;
    const char* what;
};

// Cursors: drawn on a transparent square; the hot spot is where the control expects it.
struct ResourceCursorArt {
    int id;
    int size;
    QPoint hotSpot;
    FrameDraw draw;
    const char* what;
};

const std::vector<SkinImageArt>& SkinImages();
const std::vector<ResourceBitmapArt>& ResourceBitmaps();
const std::vector<ResourceCursorArt>& ResourceCursors();

// The pattern of marked cells in the privacy and motion-grid editors: 2 x 2 squares, orange
// and the colour key.
void CheckPattern(QPainter& p, const QRect& r, int index);

// Format_RGB32, frames side by side.
QImage RenderSkinImage(const SkinImageArt& art);
QImage RenderResourceBitmap(const ResourceBitmapArt& art);
// Format_ARGB32, transparent where nothing is drawn.
QImage RenderResourceCursor(const ResourceCursorArt& art);
