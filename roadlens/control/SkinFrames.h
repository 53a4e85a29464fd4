#pragma once
// Which frame of a skinned control's strip shows in which state, and where a frame lies in
// the strip. A strip holds its frames side by side, each (strip width / frames) wide; the
// columns left over at the right are never shown.

#include <QPoint>
#include <QRect>
#include <QSize>

// Push button: 0 normal, 1 pressed, 2 hover or selected, 3 disabled; disabled wins, then
// selected, then pressed, then hover.
int ButtonFrame(bool enabled, bool selected, bool pressed, bool hover);

// Check box: 0 checked, 1 unchecked, 2 disabled.
int CheckBoxFrame(bool enabled, bool checked);

// Check button: 0 unchecked, 1 unchecked under the cursor, 2 checked, 3 checked under the
// cursor. It has no disabled frame.
int CheckButtonFrame(bool checked, bool hover);

// Frame `index` of a strip of `frames` frames.
QRect StripFrame(QSize strip, int frames, int index);

// Anchor (centre, bottom) of a caption of the given text height on a control of the given
// size; the caption of a pressed button sinks by one pixel right and down.
QPoint CaptionAnchor(QSize client, int textHeight, bool pressed = false);
