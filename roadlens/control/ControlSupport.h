#pragma once
// Small services the skinned controls share: the font a control uses until its owner hands
// over one of the shared fonts, the window a control tells about user actions, and colour-keyed
// images.

#include "platform/MessageWindow.h"

#include <QColor>
#include <QFont>
#include <QImage>

class QWidget;

// The desktop's interface face at a height and weight, the height being that of the text's
// cell (ascent and descent), as the panels' fonts are given.
QFont ControlFont(int height, bool bold);

// The window a control tells about user actions: `target` when non-zero, otherwise the
// control's parent when that parent is a message window; 0 (nobody) otherwise.
platform::HWND NotifyTarget(const QWidget* control, platform::HWND target);

// The colour key of keyed bitmaps.
inline constexpr QRgb kColourKey = qRgb(255, 0, 255);

// The image with every pixel of the key colour made transparent (premultiplied ARGB), so a
// plain drawImage leaves those pixels alone. A null image stays null.
QImage ColourKeyed(const QImage& image, QRgb key = kColourKey);
