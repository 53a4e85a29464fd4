#pragma once
// Text drawn at an anchor point, as overlays and skinned controls place their texts, and the
// outlined form used over video pictures.

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

// Anchor flags: which point of the text's cell lies at (x, y). Horizontal: left, right or
// centre; vertical: top, bottom or baseline of the cell. Combine one of each with |.
enum TextAlignFlags : int {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

// Draws the text with the painter's font and pen so that the anchor point of its cell
// (ascent above the baseline, descent below) lies at (x, y). No background is drawn.
void TextOutAligned(QPainter& painter, int x, int y, int align, const QString& text);

// Selects the font; when outline is non-zero draws the text in black one pixel above, right,
// below and left of (x, y); then draws it in the colour at (x, y). The font and the colour
// stay set in the painter.
void DrawOutlineText(QPainter& painter, int x, int y, int align, const QFont& font, const QColor& colour,
                     const QString& text, int outline);

// The text in black one pixel above, right, below and left of (x, y).
void DrawOutlineAround(QPainter& painter, int x, int y, int align, const QString& text);

// Outlined text in the painter's current pen colour and font, which stay set.
void DrawOverlayText(QPainter& painter, int x, int y, const QString& text, int align = TA_LEFT | TA_TOP);
