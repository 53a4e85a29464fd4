#pragma once
// Placing framed top-level windows by their whole rectangle. `QWidget::setGeometry` places a
// window's client area and the window manager adds its frame outside, so a window put at a
// stored rectangle that way would reach past it (and past the screen's bottom). The settings
// keep whole-window rectangles; these helpers read and place windows as such.

#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

// The frame the window manager puts around `window`: its own once it has been shown, else that
// of another framed window of the program that has been, else none (as for frameless windows,
// on the offscreen platform and with no window manager).
QMargins WindowFrameMargins(const QWidget* window);

// The same for a framed window not made yet.
QMargins FramedWindowMargins();

// As FramedWindowMargins, but where a window manager has framed no window of the program yet, a
// frame as large as common ones are: room left for a framed window to come then holds it.
QMargins LikelyFrameMargins();

// The window's rectangle with its frame.
QRect WindowFrameRect(const QWidget* window);

// Places `window` so that its frame fills `rect` (growing up from the rectangle's bottom where
// the window cannot be that small). Where the frame is not known yet, the window is placed again
// once the window manager has told it.
// `placed`, when given, hears the window's whole rectangle once it is known.
void PlaceWindowFrame(QWidget* window, const QRect& rect, std::function<void(const QRect&)> placed = {});
