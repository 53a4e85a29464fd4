#pragma once
// Small services the skinned controls share: the font a control uses until its owner hands
// over one of the shared fonts, the window a control tells about user actions, and colour-keyed
// images.

#include "platform/MessageWindow.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>

class QWidget;

// The desktop's interface face at a height and weight, the height being that of the text's
// cell (ascent and descent), as the panels' fonts are given.
QFont ControlFont(int height, bool bold);

// The window a control tells about user actions: `target` when non-zero, otherwise the
// control's parent when that parent is a message window; 0 (nobody) otherwise.
platform::HWND NotifyTarget(const QWidget* control, platform::HWND target);

// The program's hand cursor (cursor 104, hot spot at the fingertip), shown over the cells a
// click chooses; the desktop's pointing hand when the program folder lacks it.
QCursor HandCursor();
inline constexpr int kHandCursorId = 104;
inline constexpr QPoint kHandCursorHotSpot{8, 2};

// Sets or clears a control's hand cursor as the pointer enters or leaves a clickable spot.
void ShowHandCursor(QWidget* control, bool show);

// The colour key of keyed bitmaps.
inline constexpr QRgb kColourKey = qRgb(255, 0, 255);

// The image with every pixel of the key colour made transparent (premultiplied ARGB), so a
// plain drawImage leaves those pixels alone. A null image stays null.
QImage ColourKeyed(const QImage& image, QRgb key = kColourKey);
