#pragma once
// The borderless main window's own resize bands: which band of the client area a point lies in,
// the edges a press there resizes and the cursor shown over it.

#include <QPoint>
#include <QRect>
#include <Qt>

// Width of each band along the client area's edges, in pixels.
constexpr int kBorderBandWidth = 5;

// 3 left, 4 right, 5 top, 6 bottom, 7 top-left, 8 top-right, 9 bottom-left, 10 bottom-right;
// 0 elsewhere and when maximised.
int BorderBand(const QRect& client, const QPoint& point, bool maximised);
// The edges a system resize from the band moves; none for 0.
Qt::Edges EdgesOfBand(int band);
// The resize cursor of the band; the arrow for 0.
Qt::CursorShape CursorOfBand(int band);
