#pragma once
// Placing framed top-level windows by their whole rectangle. `QWidget::setGeometry` places a
// window's client area and the window manager adds its frame outside, so a window put at a
// stored rectangle that way would reach past it (and past the screen's bottom). The settings
// keep whole-window rectangles; these helpers read and place windows as such.

#include <QMargins>
#include <QRect>

class QWidget;

// The frame the window manager puts around `window`: its own once it has been shown, else that
// of another framed window of the program that has been, else, on a display with a window
// manager, the largest usual frame (a 30-pixel title bar, 5-pixel borders). None for frameless
// windows and on the offscreen platform.
QMargins WindowFrameMargins(const QWidget* window);

// The same for a framed window not made yet.
QMargins FramedWindowMargins();

// The window's rectangle with its frame.
QRect WindowFrameRect(const QWidget* window);

// Places `window` so that its frame fills `rect`. Where the frame was only estimated, the
// window is placed again once the window manager has told its real frame.
void PlaceWindowFrame(QWidget* window, const QRect& rect);
