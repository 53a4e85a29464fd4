#pragma once
// The skin's palette and the drawing pieces its images share: button faces in their states,
// glyph colours, fonts. Graphite faces on the slate panels, one accent colour (the light
// blue the panels already use for values and highlights), crisp one-pixel edges.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>

class QPainter;
class QPainterPath;

namespace skin {

// Panel colours the windows paint themselves; images are made to sit on them.
inline const QColor kPanel(100, 100, 110);
inline const QColor kPanelLine(150, 150, 160);
inline const QColor kWell(35, 35, 45);

inline const QColor kAccent(103, 210, 254);
inline const QColor kRecord(232, 78, 70);
inline const QColor kAmber(255, 196, 84);
inline const QColor kSignalGreen(86, 214, 112);
inline const QColor kMagenta(255, 0, 255);  // colour key of keyed bitmaps

// States of a face. Buttons use Normal, Pressed, Hover and Disabled; toggles add On.
enum class Face { Normal, Pressed, Hover, Disabled, On, OnHover };

// Push buttons' four frames: normal, pressed, hover (or selected), disabled.
Face ButtonFace(int index);

// A rounded graphite face filling r (integer pixel rectangle) with a one-pixel border.
void DrawFace(QPainter& p, const QRectF& r, Face face, qreal radius = 3.0);

// Colour of a glyph on a face of that state, and how far a pressed glyph sinks.
QColor GlyphColour(Face face);
QPointF GlyphShift(Face face);

void FillPath(QPainter& p, const QPainterPath& path, const QColor& colour);

// The interface face in pixels (DejaVu Sans on Debian).
QFont Font(int pixelSize, bool bold);

} // namespace skin
