/*
 * Paints the tool strip's images: the strip background, its top-left picture, the button bar with
 * its grooves, the tool buttons and the window buttons. Each public function takes a painter, a
 * target rectangle and a frame index. Button functions turn the index into a Face through
 * skin::ButtonFace, draw the face, and then pass a lambda the state's glyph colour. StripShade is
 * offset by the top of each piece, so pieces painted on their own continue one gradient. Every
 * helper that moves the origin or turns on antialiasing saves and restores the painter, so nothing
 * leaks into the next frame.
 */
#include "ToolMenuArt.h"

#include "SkinPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using skin::Face;

namespace toolart {

namespace {

// The strip's full height in pixels. The shade gradient spans all of it, whichever piece is being
// painted.
constexpr int kStripHeight = 76;
constexpr int kBarTop = 38;  // where the button bar starts in the strip

// The strip's shading at row y of the strip, so pictures drawn on it blend in.
QLinearGradient StripShade(qreal top)
{
    // The gradient runs from -top to kStripHeight - top in the piece's own coordinates, so the
    // piece's row 0 gets the colour of strip row top. Stop 0.5 is row 38, which equals kBarTop, so
    // the whole bar below it is flat kPanel. Stop 0.36 falls near row 27.
    QLinearGradient g(0, -top, 0, kStripHeight - top);
    g.setColorAt(0.0, QColor(86, 88, 100));
    g.setColorAt(0.36, QColor(70, 72, 83));
    g.setColorAt(0.5, skin::kPanel);
    g.setColorAt(1.0, skin::kPanel);
    return g;
}

// Round caps and joins keep short antialiased glyph strokes soft at their ends. The width defaults
// to 1.8.
QPen Line(const QColor& colour, qreal width = 1.8)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A tool button's face, then its picture drawn around the centre with the state's colour.
template <typename Draw>
void ToolButton(QPainter& p, const QRect& r, int index, Draw draw)
{
    const Face f = skin::ButtonFace(index);
    skin::DrawFace(p, r, f);
    // The translate and the antialias hint below must not carry over into the next frame drawn
    // with this painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The origin moves to the button's centre plus the pressed shift, so glyph coordinates are
    // offsets of about ±11. For a 40 x 30 rectangle at (0, 0), the centre is (20, 15).
    p.translate(QRectF(r).center() + skin::GlyphShift(f));
    // The face is passed so a glyph can drop its accent colour when disabled.
    draw(p, skin::GlyphColour(f), f);
    p.restore();
}

template <typename Draw>
void WindowButton(QPainter& p, const QRect& r, int index, Draw draw)
{
    const Face f = skin::ButtonFace(index);
    // Window buttons get a tighter corner radius of 2 instead of the default 3.
    skin::DrawFace(p, r, f, 2.0);
    p.save();
    // Only the pressed shift is applied, with no move to the rectangle. Window glyphs use painter
    // coordinates directly, about 3 to 11 inside a 15 x 15 frame, and antialiasing stays off
    // unless the glyph turns it on.
    p.translate(skin::GlyphShift(f));
    draw(p, skin::GlyphColour(f));
    p.restore();
}

// An SD card: cut top-right corner, contacts along the top.
QPainterPath CardOutline(qreal x, qreal y, qreal w, qreal h)
{
    // The outline has a 4-pixel diagonal cut at the top-right corner.
    QPainterPath card;
    card.moveTo(x, y);
    card.lineTo(x + w - 4, y);
    card.lineTo(x + w, y + 4);
    card.lineTo(x + w, y + h);
    card.lineTo(x, y + h);
    card.closeSubpath();
    return card;
}

void DrawCard(QPainter& p, const QColor& c, qreal x, qreal y, qreal w, qreal h)
{
    p.setPen(Line(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(CardOutline(x, y, w, h));
    p.setPen(Line(c, 1.2));
    // Three contact strokes 3 pixels apart at x + 3, x + 6 and x + 9, running from y + 2.5 to y +
    // 5.5.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(x + 3 + i * 3, y + 2.5), QPointF(x + 3 + i * 3, y + 5.5));
}

void Arrow(QPainter& p, const QColor& c, QPointF from, QPointF to)
{
    // u is the unit vector along the shaft and n is perpendicular to it. Each head stroke ends 3.5
    // back and 3.5 to one side. For (5, -1) to (11, -1), u = (1, 0) and n = (0, 1), so the strokes
    // end at (7.5, 2.5) and (7.5, -4.5).
    p.setPen(Line(c, 1.8));
    p.drawLine(from, to);
    const qreal dx = to.x() - from.x(), dy = to.y() - from.y();
    const qreal len = std::hypot(dx, dy);
    const QPointF u(dx / len, dy / len), n(-u.y(), u.x());
    p.drawLine(to, to - 3.5 * u + 3.5 * n);
    p.drawLine(to, to - 3.5 * u - 3.5 * n);
}

void Document(QPainter& p, const QColor& c, qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath doc;
    doc.moveTo(x, y);
    doc.lineTo(x + w - 4, y);
    doc.lineTo(x + w, y + 4);
    doc.lineTo(x + w, y + h);
    doc.lineTo(x, y + h);
    doc.closeSubpath();
    p.setPen(Line(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(doc);
    // These two strokes mark the folded corner inside the diagonal cut.
    p.drawLine(QPointF(x + w - 4, y), QPointF(x + w - 4, y + 4));
    p.drawLine(QPointF(x + w - 4, y + 4), QPointF(x + w, y + 4));
}

void Tray(QPainter& p, const QColor& c)
{
    // The path is left open, so only the tray's sides and bottom are stroked, between x ±9 and y 2
    // to 8.
    QPainterPath tray;
    tray.moveTo(-9, 2);
    tray.lineTo(-9, 8);
    tray.lineTo(9, 8);
    tray.lineTo(9, 2);
    p.setPen(Line(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tray);
}

} // namespace

void StripBackground(QPainter& p, const QRect& r, int)
{
    // The strip starts at row 0 of the gradient, and its top highlight line is drawn at row 0.
    p.fillRect(r, StripShade(0));
    p.setPen(QColor(255, 255, 255, 30));
    p.drawLine(r.left(), 0, r.right(), 0);
    // The bar's top line and the strip's bottom edge, so the bar's picture ends unseen.
    p.setPen(QColor(255, 255, 255, 22));
    p.drawLine(r.left(), kBarTop, r.right(), kBarTop);
    p.setPen(QColor(30, 31, 38));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

// The program's name beside a small lens, on the drag area of the strip.
void StripPicture(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, StripShade(2));  // drawn at (1, 2) of the strip
    p.setRenderHint(QPainter::Antialiasing, true);
    // The lens is centred at (16, 16): a dark ring of radius 11 holds glass of radius 7.
    const QPointF c(16, 16);
    p.setPen(QPen(QColor(40, 42, 50), 1.5));
    p.setBrush(QColor(46, 49, 58));
    p.drawEllipse(c, 11.0, 11.0);
    QRadialGradient glass(c + QPointF(-2, -2), 8);
    glass.setColorAt(0.0, QColor(60, 110, 140));
    glass.setColorAt(1.0, QColor(14, 22, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawEllipse(c, 7.0, 7.0);
    p.setPen(QPen(QColor(103, 210, 254, 170), 1.5, Qt::SolidLine, Qt::RoundCap));
    // drawArc angles are in sixteenths of a degree. The arc starts at 100° and spans 60°
    // counterclockwise, giving a glint on the glass's upper left.
    p.drawArc(QRectF(c.x() - 5, c.y() - 5, 10, 10), 100 * 16, 60 * 16);

    QFont font = skin::Font(16, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(font);
    // A translucent dark copy goes first, one pixel right and down, as a shadow under the light
    // text drawn next.
    p.setPen(QColor(20, 21, 26, 140));
    p.drawText(QRect(35, 1, r.width() - 35, 32), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ROADLENS"));
    p.setPen(QColor(226, 229, 236));
    p.drawText(QRect(34, 0, r.width() - 35, 32), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ROADLENS"));
}

// Behind the tool buttons: the strip's colour, a thin groove between the groups of buttons.
void ButtonBar(QPainter& p, const QRect& r, int)
{
    // Offsetting by kBarTop makes the bar continue the strip's shading from the row where it sits.
    p.fillRect(r, StripShade(kBarTop));
    p.setPen(QColor(255, 255, 255, 22));
    p.drawLine(r.left(), 0, r.right(), 0);
    p.setPen(QColor(30, 31, 38));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    // Each groove is a dark column at x - 1 beside a faint light column at x, covering rows 2 to
    // 27.
    for (int x : {166, 328, 490, 572}) {
        p.fillRect(QRect(x - 1, 2, 1, 26), QColor(40, 42, 50));
        p.fillRect(QRect(x, 2, 1, 26), QColor(255, 255, 255, 28));
    }
}

void LoadCard(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        DrawCard(p, c, -10, -8, 12, 16);
        Arrow(p, c, QPointF(5, -1), QPointF(11, -1));  // into the program
        // A bar across the arrow's tip at x = 11, from y -6 to 4.
        p.drawLine(QPointF(11, -6), QPointF(11, 4));
    });
}

void OpenFiles(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        // The folder's back is left open: a tab rising from the top-left, then a short step down
        // to the right.
        QPainterPath folder;
        folder.moveTo(-10, -7);
        folder.lineTo(-4, -7);
        folder.lineTo(-2, -5);
        folder.lineTo(8, -5);
        folder.lineTo(8, -2);
        p.setPen(Line(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(folder);
        // The front runs down the left side, along the bottom and up the slanted flap to (11, -1).
        // It then goes back to (-6, -1) and down to (-10, 8) again, which strokes the flap's lower
        // edge.
        QPainterPath front;
        front.moveTo(-10, -7);
        front.lineTo(-10, 8);
        front.lineTo(7, 8);
        front.lineTo(11, -1);
        front.lineTo(-6, -1);
        front.lineTo(-10, 8);
        p.drawPath(front);
    });
}

void CloseData(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face f) {
        Document(p, c, -9, -9, 13, 17);
        // The cross is red on every state except Disabled, where it matches the rest of the glyph.
        const QColor cross = f == Face::Disabled ? c : QColor(250, 120, 110);
        p.setPen(Line(cross, 2.0));
        p.drawLine(QPointF(3, 1), QPointF(10, 8));
        p.drawLine(QPointF(10, 1), QPointF(3, 8));
    });
}

void EjectCard(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        QPainterPath tri;
        tri.moveTo(0, -9);
        tri.lineTo(9, 1);
        tri.lineTo(-9, 1);
        tri.closeSubpath();
        skin::FillPath(p, tri, c);
        // An immediately invoked lambda builds the rounded base bar under the triangle inline.
        skin::FillPath(p, [] { QPainterPath b; b.addRoundedRect(QRectF(-9, 4, 18, 4), 1, 1); return b; }(), c);
    });
}

void RecordingList(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        for (int i = 0; i < 4; ++i) {
            // The four rows sit at y -7.5, -2.5, 2.5 and 7.5.
            const qreal y = -7.5 + i * 5;
            QPainterPath dot;
            dot.addEllipse(QPointF(-8, y), 1.5, 1.5);
            skin::FillPath(p, dot, c);
            p.setPen(Line(c, 1.8));
            p.drawLine(QPointF(-4, y), QPointF(10, y));
        }
    });
}

void Gsensor(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face f) {
        p.setPen(Line(c, 1.4));
        p.drawLine(QPointF(-11, -9), QPointF(-11, 8));
        p.drawLine(QPointF(-11, 8), QPointF(11, 8));
        // The wave uses the accent colour unless the button is disabled.
        const QColor wave = f == Face::Disabled ? c : skin::kAccent;
        QPainterPath path;
        // Points follow y = -sin((x + 9) · 0.55) · 6 · (1 - (x + 9) / 30). For x = -6 this gives
        // about -5.4, which is upward. The damping factor falls to 1/3 at x = 11, so the wave dies
        // out to the right.
        path.moveTo(-9, 0);
        for (int x = -8; x <= 11; ++x)
            path.lineTo(x, -std::sin((x + 9) * 0.55) * 6.0 * (1.0 - (x + 9) / 30.0));
        p.setPen(Line(wave, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

void Map(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        QPainterPath pin;
        pin.moveTo(0, 10);
        pin.cubicTo(-4, 4, -8, 0, -8, -3);
        // The arc's rectangle is centred at (0, -3). A sweep of -180 from 180° traces the pin's
        // round top from (-8, -3) over (0, -11) to (8, -3).
        pin.arcTo(QRectF(-8, -11, 16, 16), 180, -180);
        pin.cubicTo(8, 0, 4, 4, 0, 10);
        QPainterPath hole;
        hole.addEllipse(QPointF(0, -3), 3.0, 3.0);
        // Subtracting the hole lets the face show through the pin's eye.
        skin::FillPath(p, pin.subtracted(hole), c);
    });
}

void Zoom(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        p.setPen(Line(c, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(-2, -2), 6.5, 6.5);
        p.setPen(Line(c, 3.2));
        p.drawLine(QPointF(3, 3), QPointF(9, 9));
        p.setPen(Line(c, 1.8));
        // A plus sign centred in the glass at (-2, -2).
        p.drawLine(QPointF(-5, -2), QPointF(1, -2));
        p.drawLine(QPointF(-2, -5), QPointF(-2, 1));
    });
}

void EventSearch(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face f) {
        p.setPen(Line(c, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(-2, -2), 6.5, 6.5);
        p.setPen(Line(c, 3.2));
        p.drawLine(QPointF(3, 3), QPointF(9, 9));
        // An exclamation mark in the glass: events.
        const QColor mark = f == Face::Disabled ? c : skin::kAmber;
        p.setPen(Line(mark, 1.8));
        p.drawLine(QPointF(-2, -5.5), QPointF(-2, -1));
        QPainterPath dot;
        dot.addEllipse(QPointF(-2, 1.8), 1.1, 1.1);
        skin::FillPath(p, dot, mark);
    });
}

void Privacy(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        // A mosaic block over part of a frame.
        p.setPen(Line(c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(-11, -8, 22, 16));
        // The cells where row + col is even form a checkerboard: 5 of the 9 cells, 4-pixel squares
        // from (-4, -6) to (8, 6).
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                if ((row + col) % 2 == 0)
                    p.fillRect(QRectF(-4 + col * 4, -6 + row * 4, 4, 4), c);
    });
}

void SaveStill(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        p.setPen(Line(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(-11, -8, 22, 16), 1.5, 1.5);
        QPainterPath hills;
        hills.moveTo(-9, 6);
        hills.lineTo(-3, -1);
        hills.lineTo(1, 3);
        hills.lineTo(4, 0);
        hills.lineTo(9, 6);
        hills.closeSubpath();
        skin::FillPath(p, hills, c);
        QPainterPath sun;
        sun.addEllipse(QPointF(5, -4), 1.8, 1.8);
        skin::FillPath(p, sun, c);
    });
}

void SaveVideo(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        // A film strip with a play mark.
        QPainterPath film;
        film.addRoundedRect(QRectF(-11, -8, 22, 16), 1.5, 1.5);
        for (int i = 0; i < 5; ++i) {
            // Sprocket holes sit at x -9, -4.8, -0.6, 3.6 and 7.8 along both the top and bottom
            // edges.
            film.addRect(QRectF(-9 + i * 4.2, -7, 2, 2));
            film.addRect(QRectF(-9 + i * 4.2, 5, 2, 2));
        }
        QPainterPath play;
        play.moveTo(-3, -4);
        play.lineTo(-3, 4);
        play.lineTo(4, 0);
        play.closeSubpath();
        // With odd-even filling, the small rectangles inside the film become holes rather than
        // adding to it. The play triangle is then cut out, so the face shows through.
        film.setFillRule(Qt::OddEvenFill);
        skin::FillPath(p, film.subtracted(play), c);
    });
}

void Print(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        p.setPen(Line(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(-6, -10, 12, 6));   // paper in
        QPainterPath body;
        body.addRoundedRect(QRectF(-11, -4, 22, 10), 2, 2);
        QPainterPath slot;
        // The slot is cut from the body, and the outline of the paper coming out is drawn over the
        // gap.
        slot.addRect(QRectF(-7, 2, 14, 6));
        skin::FillPath(p, body.subtracted(slot), c);
        p.drawRect(QRectF(-6, 3, 12, 7));     // paper out
    });
}

void Backup(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        Tray(p, c);
        Arrow(p, c, QPointF(0, -10), QPointF(0, 4));
    });
}

void BackupBrowser(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        Tray(p, c);
        // The copies in the tray, looked at.
        p.setPen(Line(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(-1, -4), 5.0, 5.0);
        p.setPen(Line(c, 2.6));
        p.drawLine(QPointF(3, 0), QPointF(7, 4));
    });
}

void ViewerSettings(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        QPainterPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // There are 16 arcs of π/8 each; even arcs lie at radius 10 and odd ones at 7.5.
            // Joining each arc's end to the next arc's start makes a radial step, which yields 8
            // square teeth.
            const qreal a = (i - 0.5) * M_PI / teeth;
            const qreal b = (i + 0.5) * M_PI / teeth;
            const qreal rad = i % 2 == 0 ? 10.0 : 7.5;
            const QPointF pa(rad * std::cos(a), rad * std::sin(a)), pb(rad * std::cos(b), rad * std::sin(b));
            if (i == 0)
                gear.moveTo(pa);
            else
                gear.lineTo(pa);
            gear.lineTo(pb);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(0, 0), 3.5, 3.5);
        skin::FillPath(p, gear.subtracted(hole), c);
    });
}

void About(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face) {
        p.setPen(Line(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 9.5, 9.5);
        QPainterPath dot;
        dot.addEllipse(QPointF(0, -4.5), 1.5, 1.5);
        skin::FillPath(p, dot, c);
        p.setPen(Line(c, 2.4));
        p.drawLine(QPointF(0, -0.5), QPointF(0, 5.5));
    });
}

// The driving analysis: a speed dial with its needle over a line of the day's curve.
void DriveLog(QPainter& p, const QRect& r, int index)
{
    ToolButton(p, r, index, [](QPainter& p, const QColor& c, Face f) {
        p.setPen(Line(c, 1.8));
        p.setBrush(Qt::NoBrush);
        // The upper half of a circle of radius 10 centred at (0, 1); the line at y 1 closes the
        // dial along its diameter.
        p.drawArc(QRectF(-10, -9, 20, 20), 0, 180 * 16);
        p.drawLine(QPointF(-10, 1), QPointF(10, 1));
        // Tick marks run from radius 8 to 10. Sines are subtracted because y points down, so 90°
        // goes from (0, -7) to (0, -9).
        for (int deg : {150, 90, 30}) {
            const qreal a = deg * M_PI / 180;
            p.drawLine(QPointF(8 * std::cos(a), 1 - 8 * std::sin(a)), QPointF(10 * std::cos(a), 1 - 10 * std::sin(a)));
        }
        const QColor needle = f == Face::Disabled ? c : skin::kAmber;
        p.setPen(Line(needle, 2.0));
        // The needle points from the dial's centre (0, 1) up and to the right.
        p.drawLine(QPointF(0, 1), QPointF(5, -5));
        p.setPen(Line(c, 1.6));
        QPainterPath curve;
        curve.moveTo(-10, 8);
        curve.lineTo(-5, 5);
        curve.lineTo(-1, 8);
        curve.lineTo(4, 4);
        curve.lineTo(10, 7);
        p.drawPath(curve);
    });
}

void Minimise(QPainter& p, const QRect& r, int index)
{
    // A 7 x 2 bar on rows 9 and 10 of the 15 x 15 frame.
    WindowButton(p, r, index, [](QPainter& p, const QColor& c) { p.fillRect(QRect(4, 9, 7, 2), c); });
}

void Maximise(QPainter& p, const QRect& r, int index)
{
    WindowButton(p, r, index, [](QPainter& p, const QColor& c) {
        // The 2-pixel fill makes the title bar thick. The 6 x 6 outline drawn with a 1-pixel pen
        // covers x 4 to 10, the same columns as the 7-wide fill.
        p.fillRect(QRect(4, 4, 7, 2), c);
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(4, 4, 6, 6));
    });
}

void Restore(QPainter& p, const QRect& r, int index)
{
    WindowButton(p, r, index, [](QPainter& p, const QColor& c) {
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        // Only the top and right edges of the back window are drawn, so it seems to sit behind the
        // front one at (3, 6).
        p.drawLine(6, 3, 11, 3);
        p.drawLine(11, 3, 11, 8);
        p.fillRect(QRect(3, 6, 6, 2), c);
        p.drawRect(QRect(3, 6, 5, 5));
    });
}

void Exit(QPainter& p, const QRect& r, int index)
{
    WindowButton(p, r, index, [](QPainter& p, const QColor& c) {
        // WindowButton leaves antialiasing off, so it is turned on here; WindowButton's restore
        // turns it off again. The half-pixel end points keep the strokes centred.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 4.5), QPointF(4.5, 10.5));
    });
}

} // namespace toolart
