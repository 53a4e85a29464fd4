#pragma once
// Where a pane's picture lies: the display ratio modes of the pane panel, the letterbox of a
// picture in a client area, and the zoom geometry of the pane menu.

#include <array>

// Display ratio modes of the pane panel.
enum PaneRatioMode { kRatioOriginal = 0, kRatioTv = 1, kRatioFit = 2 };

struct PaneRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PaneRect&) const = default;
};

// Where the picture lies in a client area in "Original" (0) and "TV(4:3)" (1) modes: pictures
// recorded at half height are shown at twice their height, mode 1 forces 4:3.
PaneRect GetLetterboxRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight, int ratioMode);

// Zoom state of a pane; the destination keeps the bottom-up form (y at the bottom edge,
// negative height) that ScreenRect turns into a plain rectangle.
struct PaneZoom {
    int factor = 1, previous = 0, menuX = 0, menuY = 0, left = 0, top = 0, clampX = 0, clampY = 0;
    int destX = 0, destY = 0, destWidth = 0, destHeight = 0;
    std::array<int, 12> ToArray() const
    {
        return {factor, previous, menuX, menuY, left, top, clampX, clampY, destX, destY, destWidth, destHeight};
    }
    PaneRect ScreenRect() const { return {destX, destY + destHeight, destWidth, -destHeight}; }
    void Reset() { *this = PaneZoom(); }
    bool operator==(const PaneZoom&) const = default;
};

// Whether a zoom to `factor` opened at the zoom's menu point may happen.
bool CanZoom(const PaneZoom& zoom, int factor, bool noPicture, int ratioMode, int clientWidth, int clientHeight,
             const PaneRect& letterbox);
// Moves the menu point to the centre at the new factor (zoom.factor and zoom.previous set by
// the caller) and clamps the picture so no empty margin shows.
void ComputeZoomRect(PaneZoom& zoom, int ratioMode, int clientWidth, int clientHeight, const PaneRect& letterbox);
