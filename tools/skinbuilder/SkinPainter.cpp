/*
 * Paints the shared look of skin buttons: a rounded gradient face with a border, a one-pixel inner
 * line along the top, and, for latched faces, an accent bar along the bottom. Each Face state maps
 * to a fixed colour set, a glyph colour and a glyph offset. ButtonFace turns a frame index into a
 * state, so a four-frame strip draws normal, pressed, hover and disabled in that order.
 */
#include "SkinPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace skin {

namespace {

struct FaceColours {
    QColor top, bottom, border, innerLine;
    bool innerShadow;  // the inner line is a shadow under the top edge, not a highlight
};

FaceColours ColoursOf(Face face)
{
    switch (face) {
    case Face::Normal:
        return {QColor(78, 81, 93), QColor(55, 57, 66), QColor(27, 28, 34), QColor(255, 255, 255, 34), false};
    case Face::Hover:
        return {QColor(90, 95, 109), QColor(62, 65, 76), QColor(78, 164, 204), QColor(255, 255, 255, 44), false};
    case Face::Pressed:
        return {QColor(38, 40, 47), QColor(50, 52, 61), QColor(20, 21, 26), QColor(0, 0, 0, 90), true};
    case Face::Disabled:
        return {QColor(110, 111, 121), QColor(103, 104, 114), QColor(82, 83, 93), QColor(255, 255, 255, 20), false};
    case Face::On:
        return {QColor(40, 44, 53), QColor(52, 56, 66), QColor(20, 21, 26), QColor(0, 0, 0, 80), true};
    case Face::OnHover:
        return {QColor(48, 53, 64), QColor(60, 65, 77), QColor(78, 164, 204), QColor(0, 0, 0, 60), true};
    }
    // Reached only for a value outside the listed enumerators; it falls back to the Normal
    // colours.
    return ColoursOf(Face::Normal);
}

} // namespace

Face ButtonFace(int index)
{
    static const Face faces[] = {Face::Normal, Face::Pressed, Face::Hover, Face::Disabled};
    // Masking with 3 wraps any index onto the four faces: index 5 gives Pressed.
    return faces[index & 3];
}

void DrawFace(QPainter& p, const QRectF& r, Face face, qreal radius)
{
    const FaceColours c = ColoursOf(face);
    // save and restore undo the render hints, pen and brush set below, so callers see their
    // painter unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Insetting by half a pixel centres the 1-pixel border on pixel centres inside r.
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
    fill.setColorAt(0.0, c.top);
    fill.setColorAt(1.0, c.bottom);
    p.setPen(QPen(c.border, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(outer, radius, radius);

    // One line just inside the top edge: light on raised faces, dark on sunken ones.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(c.innerLine, 1.0));
    // The line is inset by the radius to clear the rounded corners. For r = (0, 0, 40, 20) with
    // radius 3, it runs from x = 3 to x = 36 at y = 1.
    const int x0 = int(r.left() + radius), x1 = int(r.right() - radius) - 1;
    p.drawLine(x0, int(r.top()) + 1, x1, int(r.top()) + 1);
    if (c.innerShadow) {
        QColor softer = c.innerLine;
        // The second shadow line has a third of the alpha, for example 90 becomes 30.
        softer.setAlpha(c.innerLine.alpha() / 3);
        p.setPen(QPen(softer, 1.0));
        p.drawLine(x0, int(r.top()) + 2, x1, int(r.top()) + 2);
    }

    if (face == Face::On || face == Face::OnHover) {
        // A lit bar along the bottom marks the latched state.
        const qreal w = std::min<qreal>(r.width() * 0.34, 22.0);
        const QRectF bar(r.center().x() - w / 2, r.bottom() - 4, w, 2);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(bar, 1, 1);
    }
    p.restore();
}

QColor GlyphColour(Face face)
{
    switch (face) {
    case Face::Normal: return QColor(224, 227, 234);
    case Face::Hover: return QColor(255, 255, 255);
    case Face::Pressed: return kAccent;
    case Face::Disabled: return QColor(146, 148, 158);
    case Face::On: return kAccent;
    case Face::OnHover: return QColor(150, 226, 255);
    }
    return Qt::white;
}

QPointF GlyphShift(Face face)
{
    // Only a pressed glyph moves, one pixel down and right, in step with the sunken face.
    return face == Face::Pressed ? QPointF(1, 1) : QPointF(0, 0);
}

void FillPath(QPainter& p, const QPainterPath& path, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

QFont Font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is set in pixels, so text in the images does not depend on the screen's DPI.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace skin
