/*
 * Computes where a pane's picture is drawn. GetLetterboxRect fits the picture's aspect into the
 * client area, and CanZoom checks that the menu point lies on the zoomed picture. ComputeZoomRect
 * puts the menu point at the client centre, clamps the picture to the edges and keeps in
 * clampX/clampY the shift the clamp took, for the next zoom.
 */
#include "PaneGeometry.h"

#include <algorithm>

PaneRect GetLetterboxRect(int cw, int ch, int pw, int ph, int ratioMode)
{
    PaneRect r;
    if (cw <= 0 || ch <= 0 || pw <= 0 || ph <= 0)
        return r;
    double aspect;
    if (ratioMode == kRatioTv)
        aspect = 1.3333333334;
    else if (pw <= 2 * ph)
        aspect = double(pw) / ph;
    else
        aspect = double(pw) / (2.0 * ph);
    // A client wider than the aspect gets a full-height, centred picture. For example, 800x400 at
    // 4:3 gives width 533 and x = 400 - 266 = 134.
    if (double(cw) / ch >= aspect) {
        r.height = ch;
        r.width = int(aspect * ch);
        r.x = cw / 2 - r.width / 2;
        r.y = 0;
    } else {
        r.width = cw;
        r.height = int(cw / aspect);
        r.x = 0;
        r.y = ch / 2 - r.height / 2;
    }
    return r;
}

bool CanZoom(const PaneZoom& z, int factor, bool noPicture, int ratioMode, int W, int H, const PaneRect& lb)
{
    if (noPicture)
        return false;
    // Fit fills the whole client, so every menu point lies on the picture.
    if (ratioMode == kRatioFit)
        return true;
    const int zw = factor * lb.width, zh = factor * lb.height;
    // A zoomed picture narrower than the client is centred, so the point must lie on it. With W
    // 800 and zw 600, x may be 100..700.
    if (W - zw > 0 && (z.menuX < (W - zw) / 2 || z.menuX > zw + (W - zw) / 2))
        return false;
    if (H - zh > 0 && (z.menuY < (H - zh) / 2 || z.menuY > zh + (H - zh) / 2))
        return false;
    return true;
}

namespace {

// One axis of the letterboxed zoom clamp: returns the new start, updates the correction.
int ClampAxis(int start, int offsetKeep, int client, int zoomed, int& adjust, int& correction, int factor)
{
    int s = start;
    if (s > 0) {
        correction = offsetKeep / factor;
        adjust = 0;
        s = 0;
    }
    if (s < client - zoomed) {
        s = client - zoomed;
        correction = (offsetKeep - s) / factor;
        adjust = 0;
    }
    if (client > zoomed) {
        adjust = 0;
        s = s - (client - zoomed) / 2;
        correction = (offsetKeep - s) / factor;
    }
    return s;
}

} // namespace

void ComputeZoomRect(PaneZoom& z, int ratioMode, int W, int H, const PaneRect& lb)
{
    const int Z = std::max(1, z.factor);
    const int P = std::max(1, z.previous);
    // The menu point in picture units at the previous factor, plus the shift the last clamp left
    // over.
    const int sx = (z.menuX - z.left) / P + z.clampX;
    const int sy = (z.menuY - z.top) / P + z.clampY;
    z.clampX = z.clampY = 0;
    z.left = W / 2 - sx * Z;
    z.top = H / 2 - sy * Z;
    if (ratioMode == kRatioFit) {
        const int zw = W * Z, zh = H * Z;
        int left = z.left;
        int bottom = z.top + zh;
        if (left > 0) {
            z.clampX = z.left / Z;
            left = 0;
        }
        if (left < W - zw) {
            left = W - zw;
            z.clampX = (z.left - left) / Z;
        }
        if (bottom > zh) {
            bottom = zh;
            z.clampY = (z.top + zh - bottom) / Z;
        }
        if (bottom < H) {
            bottom = H;
            z.clampY = (z.top + zh - H) / Z;
        }
        z.destX = left;
        z.destY = bottom;
        z.destWidth = zw;
        z.destHeight = -zh;
        return;
    }
    const int zw = lb.width * Z, zh = lb.height * Z;
    // The letterbox offset is kept only while the picture at the previous factor did not fill that
    // axis.
    int ax = lb.width * P < W ? lb.x * Z : 0;
    int ay = lb.height * P < H ? lb.y * Z : 0;
    int left = ClampAxis(z.left, z.left, W, zw, ax, z.clampX, Z);
    int top = ClampAxis(z.top, z.top, H, zh, ay, z.clampY, Z);
    // The offset is added back after the clamp, and the start is clamped again at the left edge.
    if (ax != 0) {
        left += ax;
        z.clampX -= ax / Z;
        if (left > 0) {
            z.clampX = z.left / Z;
            left = 0;
        }
    }
    if (ay != 0) {
        top += ay;
        z.clampY -= ay / Z;
        if (top > 0) {
            z.clampY = z.top / Z;
            top = 0;
        }
    }
    z.destX = left;
    z.destY = top + zh;
    z.destWidth = zw;
    z.destHeight = -zh;
}
