/*
 * A point is mapped to a resize band by testing the eight border strips in a fixed order. The band
 * number is then turned into Qt resize edges and a cursor shape.
 */
#include "FrameBorder.h"

int BorderBand(const QRect& client, const QPoint& p, bool maximised)
{
    if (maximised)
        return 0;
    // r and b lie one past the last pixel, so each strip is half-open. For a client at 0,0 of size
    // 100x50 with n 5, the left band covers x 0 to 4 and y 5 to 44.
    const int l = client.left(), t = client.top(), r = client.left() + client.width(), b = client.top() + client.height();
    const int x = p.x(), y = p.y();
    const int n = kBorderBandWidth;
    const auto in = [](int v, int lo, int hi) { return v >= lo && v < hi; };
    // The side strips leave out the corner squares, so the corner checks below catch only what the
    // sides left.
    if (in(x, l, l + n) && in(y, t + n, b - n))
        return 3;
    if (in(x, r - n, r) && in(y, t + n, b - n))
        return 4;
    if (in(x, l + n, r - n) && in(y, t, t + n))
        return 5;
    if (in(x, l + n, r - n) && in(y, b - n, b))
        return 6;
    if (in(x, l, l + n) && in(y, t, t + n))
        return 7;
    if (in(x, r - n, r) && in(y, t, t + n))
        return 8;
    if (in(x, l, l + n) && in(y, b - n, b))
        return 9;
    if (in(x, r - n, r) && in(y, b - n, b))
        return 10;
    return 0;
}

Qt::Edges EdgesOfBand(int band)
{
    switch (band) {
    case 3: return Qt::LeftEdge;
    case 4: return Qt::RightEdge;
    case 5: return Qt::TopEdge;
    case 6: return Qt::BottomEdge;
    case 7: return Qt::TopEdge | Qt::LeftEdge;
    case 8: return Qt::TopEdge | Qt::RightEdge;
    case 9: return Qt::BottomEdge | Qt::LeftEdge;
    case 10: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

Qt::CursorShape CursorOfBand(int band)
{
    switch (band) {
    case 3:
    case 4: return Qt::SizeHorCursor;
    case 5:
    case 6: return Qt::SizeVerCursor;
    case 7:
    case 10: return Qt::SizeFDiagCursor;
    case 8:
    case 9: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}
