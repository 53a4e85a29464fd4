/*
 * Draws every skin image, resource bitmap and cursor of the viewer in code and publishes them as
 * three tables. Each entry has a number, a frame size, a frame count, a draw function and a
 * description. RenderFrames places the frames side by side and calls the draw function once per
 * frame index, with the painter moved and clipped to that frame. Flatten then makes skin images
 * and resource bitmaps opaque over the panel colour, keying resource bitmaps to magenta when their
 * entry asks for it. Cursors keep their alpha. Glyph buttons draw a face with skin::DrawFace and
 * then a glyph at the centre, moved by skin::GlyphShift.
 */
#include "SkinArt.h"

#include "SkinPainter.h"
#include "ToolMenuArt.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <tuple>

using skin::ButtonFace;
using skin::Face;

namespace {

// ---- states --------------------------------------------------------------------------

// Check buttons: off, off under the cursor, on, on under the cursor.
Face ToggleFace(int index)
{
    // index & 3 keeps any index inside the four faces; for example index 5 gives 5 & 3 = 1, Hover.
    static const Face faces[] = {Face::Normal, Face::Hover, Face::On, Face::OnHover};
    return faces[index & 3];
}

using Glyph = void (*)(QPainter& p, QPointF c, Face face);

void GlyphButton(QPainter& p, const QRect& r, Face face, Glyph glyph, qreal radius = 3.0)
{
    // The face goes down first and the glyph over it, at the rectangle's centre moved by the
    // face's GlyphShift offset.
    skin::DrawFace(p, r, face, radius);
    glyph(p, QRectF(r).center() + skin::GlyphShift(face), face);
}

QPainterPath Polygon(QPointF c, std::initializer_list<QPointF> points)
{
    // The points are offsets from c; for example PlayGlyph at c = (18, 15) gets corners (14, 9),
    // (14, 21) and (24, 15).
    QPolygonF poly;
    for (const QPointF& pt : points)
        poly << c + pt;
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath Box(QPointF c, qreal x, qreal y, qreal w, qreal h, qreal radius = 0)
{
    QPainterPath path;
    // x and y place the top-left corner relative to c; a radius of 0 gives square corners.
    path.addRoundedRect(QRectF(c.x() + x, c.y() + y, w, h), radius, radius);
    return path;
}

// ---- transport glyphs (12 px high, centred) --------------------------------------------

void PlayGlyph(QPainter& p, QPointF c, Face f)
{
    // A right-pointing triangle 12 high and 10 wide, its tip 6 right of centre.
    skin::FillPath(p, Polygon(c, {{-4, -6}, {-4, 6}, {6, 0}}), skin::GlyphColour(f));
}

void BackGlyph(QPainter& p, QPointF c, Face f)
{
    skin::FillPath(p, Polygon(c, {{4, -6}, {4, 6}, {-6, 0}}), skin::GlyphColour(f));
}

void StopGlyph(QPainter& p, QPointF c, Face f)
{
    skin::FillPath(p, Box(c, -5, -5, 10, 10, 1.5), skin::GlyphColour(f));
}

void PrevFrameGlyph(QPainter& p, QPointF c, Face f)
{
    // A 2-wide bar from x -6 to -4, then a triangle from -3 to 6, leaving a one-unit gap between
    // them.
    QPainterPath path = Box(c, -6, -6, 2, 12);
    path.addPath(Polygon(c, {{6, -6}, {6, 6}, {-3, 0}}));
    skin::FillPath(p, path, skin::GlyphColour(f));
}

void NextFrameGlyph(QPainter& p, QPointF c, Face f)
{
    QPainterPath path = Polygon(c, {{-6, -6}, {-6, 6}, {3, 0}});
    path.addPath(Box(c, 4, -6, 2, 12));
    skin::FillPath(p, path, skin::GlyphColour(f));
}

void CameraGlyph(QPainter& p, QPointF c, Face f)
{
    // An 18 x 12 body joined to a 7 x 4 viewfinder on top. The lens disc of radius 4.3 is cut out
    // and a disc of radius 2 is filled back in, leaving a ring of background between glass and
    // body.
    QPainterPath body = Box(c, -9, -4, 18, 12, 2.5).united(Box(c, -4, -7, 7, 4, 1));
    QPainterPath lens;
    lens.addEllipse(c + QPointF(0, 2), 4.3, 4.3);
    skin::FillPath(p, body.subtracted(lens), skin::GlyphColour(f));
    QPainterPath glass;
    glass.addEllipse(c + QPointF(0, 2), 2.0, 2.0);
    skin::FillPath(p, glass, skin::GlyphColour(f));
}

QColor RecordRed(Face f)
{
    // Disabled uses the shared glyph colour, Hover a lighter red and Pressed a darker red; every
    // other face, On and OnHover included, uses skin::kRecord.
    switch (f) {
    case Face::Disabled: return skin::GlyphColour(f);
    case Face::Hover: return QColor(250, 104, 94);
    case Face::Pressed: return QColor(206, 62, 56);
    default: return skin::kRecord;
    }
}

void RecordGlyph(QPainter& p, QPointF c, Face f)
{
    QPainterPath dot;
    dot.addEllipse(c, 6.0, 6.0);
    skin::FillPath(p, dot, RecordRed(f));
}

void RecordStopGlyph(QPainter& p, QPointF c, Face f)
{
    QPainterPath ring;
    ring.addEllipse(c, 8.0, 8.0);
    QPainterPath inner;
    inner.addEllipse(c, 6.0, 6.0);
    // The ring between radii 6 and 8 stays red while the 6 x 6 square inside takes the ordinary
    // glyph colour.
    skin::FillPath(p, ring.subtracted(inner), RecordRed(f));
    skin::FillPath(p, Box(c, -3, -3, 6, 6, 1), skin::GlyphColour(f));
}

// ---- images --------------------------------------------------------------------------

// Speed button: the control writes the speed centred on x = 27; the right part opens the
// menu, which unfolds upwards.
void SpeedButton(QPainter& p, const QRect& r, int index)
{
    const Face f = ButtonFace(index);
    skin::DrawFace(p, r, f);
    const QPointF s = skin::GlyphShift(f);
    // A dark line at x 53.5 and a light one at 54.5 form a groove that parts the speed text from
    // the menu part. Half-pixel coordinates put each line on one pixel column, and the face's
    // shift s moves the groove with the glyph.
    p.setPen(QColor(0, 0, 0, f == Face::Disabled ? 40 : 90));
    p.drawLine(QPointF(53.5, 4.5) + s, QPointF(53.5, r.height() - 4.5) + s);
    p.setPen(QColor(255, 255, 255, f == Face::Disabled ? 30 : 26));
    p.drawLine(QPointF(54.5, 4.5) + s, QPointF(54.5, r.height() - 4.5) + s);
    const QPointF c = QPointF(63, r.height() / 2.0) + s;
    // The base is at y + 2 and the tip at y - 2.5, so the arrow points up, toward where the menu
    // opens.
    skin::FillPath(p, Polygon(c, {{-4, 2}, {4, 2}, {0, -2.5}}), skin::GlyphColour(f));
}

// Speed menu: eight rows, fastest first; the control frames the row under the cursor.
void SpeedMenu(QPainter& p, const QRect& r, int)
{
    static const char* const labels[] = {"x 32", "x 16", "x 8", "x 4", "x 2", "x 1", "x 0.5", "x 0.1"};
    const int rows = 8;
    // With the table's height of 168, rowHeight is 168 / 8 = 21; any remainder would stay
    // unpainted at the bottom.
    const int rowHeight = r.height() / rows;
    for (int i = 0; i < rows; ++i) {
        const QRect row(0, i * rowHeight, r.width(), rowHeight);
        QLinearGradient g(row.topLeft(), row.bottomLeft());
        g.setColorAt(0, QColor(52, 55, 65));
        g.setColorAt(1, QColor(42, 44, 53));
        p.fillRect(row, g);
        // Every row but the first gets a dark line and a faint light line under it; the top of the
        // first row is covered by the outer frame drawn last.
        if (i > 0) {
            p.setPen(QColor(30, 31, 38));
            p.drawLine(row.left(), row.top(), row.right(), row.top());
            p.setPen(QColor(255, 255, 255, 16));
            p.drawLine(row.left(), row.top() + 1, row.right(), row.top() + 1);
        }
        p.setFont(skin::Font(12, true));
        p.setPen(i == 5 ? skin::kAccent : QColor(226, 229, 236));  // normal speed stands out
        p.drawText(row.adjusted(0, 1, 0, 0), Qt::AlignCenter, QString::fromLatin1(labels[i]));
    }
    p.setPen(QColor(20, 21, 26));
    p.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel because a one-pixel pen in drawRect reaches one pixel
    // past the right and bottom edges, which the frame's clip would cut off.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Sound check box: checked plays, unchecked is muted, then disabled. It sits on the panel
// without a face of its own.
void SoundBox(QPainter& p, const QRect& r, int index)
{
    const QPointF c = QRectF(r).center();
    // Index 0 (plays) is the brightest, index 1 (muted) a little dimmer and index 2 (disabled)
    // grey.
    const QColor body = index == 0 ? QColor(226, 229, 236) : index == 1 ? QColor(196, 199, 208) : QColor(140, 142, 152);
    const QPainterPath speaker =
        Box(c, -7, -2.5, 4.5, 5, 0.8).united(Polygon(c, {{-3.5, -2.5}, {0.5, -6}, {0.5, 6}, {-3.5, 2.5}}));
    skin::FillPath(p, speaker, body);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (index == 0) {
        const QPointF w = c + QPointF(0.5, 0);
        p.setPen(QPen(skin::kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree; -45 to +45 degrees gives two waves of
        // radius 3.5 and 7 opening to the right of the speaker.
        p.drawArc(QRectF(w.x() - 3.5, w.y() - 3.5, 7, 7), -45 * 16, 90 * 16);
        p.drawArc(QRectF(w.x() - 7, w.y() - 7, 14, 14), -45 * 16, 90 * 16);
    } else if (index == 1) {
        p.setPen(QPen(QColor(240, 116, 106), 1.8, Qt::SolidLine, Qt::RoundCap));
        // A cross with 2.8-unit arms, centred 6 right of centre, marks the muted state; index 2
        // gets neither waves nor cross.
        const QPointF x = c + QPointF(6, 0);
        p.drawLine(x + QPointF(-2.8, -2.8), x + QPointF(2.8, 2.8));
        p.drawLine(x + QPointF(-2.8, 2.8), x + QPointF(2.8, -2.8));
    }
    p.restore();
}

// Small check of the recording list: off, off under the cursor, on, on under the cursor.
void SmallCheck(QPainter& p, const QRect& r, int index)
{
    // on holds for indices 2 and 3 and hot for the odd ones, so the four frames follow off, off
    // hot, on, on hot.
    const bool on = index >= 2, hot = index & 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The 1.5-unit inset keeps the antialiased one-unit outline inside the frame.
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(hot ? skin::kAccent : on ? QColor(44, 128, 170) : QColor(160, 163, 174), 1.0));
    p.setBrush(on ? (hot ? QColor(104, 200, 244) : QColor(66, 170, 222)) : (hot ? QColor(58, 61, 71) : QColor(44, 46, 54)));
    p.drawRoundedRect(box, 2, 2);
    if (on) {
        QPainterPath tick;
        // The tick runs from (4, 7.5) down to (6.5, 10) and up to (11, 4.5), measured from the
        // frame's top-left.
        tick.moveTo(r.left() + 4, r.top() + 7.5);
        tick.lineTo(r.left() + 6.5, r.top() + 10);
        tick.lineTo(r.left() + 11, r.top() + 4.5);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.restore();
}

// Continuous-play toggle: a loop of two arrows.
void RepeatGlyph(QPainter& p, QPointF c, Face f)
{
    const QColor col = skin::GlyphColour(f);
    QPainterPath upper;
    upper.moveTo(c + QPointF(-10, 3));
    upper.lineTo(c + QPointF(-10, -1));
    // The upper arrow climbs the left side, turns through a quarter arc from 180 to 90 degrees,
    // then runs right along y -5 to x 4, where the arrowhead from x 3.5 to 8 continues it. The
    // lower path is the same shape turned half a turn.
    upper.arcTo(QRectF(c.x() - 10, c.y() - 5, 8, 8), 180, -90);
    upper.lineTo(c + QPointF(4, -5));
    QPainterPath lower;
    lower.moveTo(c + QPointF(10, -3));
    lower.lineTo(c + QPointF(10, 1));
    lower.arcTo(QRectF(c.x() + 2, c.y() - 3, 8, 8), 0, -90);
    lower.lineTo(c + QPointF(-4, 5));
    // Save and restore keep the stroke pen and antialiasing from reaching the arrowheads and the
    // next frame.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(col, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(upper);
    p.drawPath(lower);
    p.restore();
    skin::FillPath(p, Polygon(c, {{3.5, -9}, {3.5, -1}, {8, -5}}), col);
    skin::FillPath(p, Polygon(c, {{-3.5, 1}, {-3.5, 9}, {-8, 5}}), col);
}

void RepeatToggle(QPainter& p, const QRect& r, int index)
{
    const Face f = ToggleFace(index);
    skin::DrawFace(p, r, f);
    // The glyph sits one pixel above centre and, unlike GlyphButton, is not moved by
    // skin::GlyphShift.
    RepeatGlyph(p, QRectF(r).center() + QPointF(0, -1), f);
}

// Tab of the recording list panel (normal, event and file list): a flat tab whose caption the
// button draws; hover and selected share the lit face.
void ListTab(QPainter& p, const QRect& r, int index)
{
    const Face f = ButtonFace(index);
    skin::DrawFace(p, r, f, 2.0);
    // Only the hover face gets the accent bar: two pixels high along the bottom, 3 pixels in from
    // each side.
    if (f == Face::Hover)
        p.fillRect(QRect(r.left() + 3, r.bottom() - 2, r.width() - 6, 2), skin::kAccent);
}

// Event list button: a list of three lines, the middle one marked with a flag.
void EventListGlyph(QPainter& p, QPointF c, Face f)
{
    const QColor col = skin::GlyphColour(f);
    // Three bars 14 wide and 2 high at y -6, -1 and 4 start 4 left of centre, leaving the left
    // side free for the flag.
    for (int row = -1; row <= 1; ++row)
        skin::FillPath(p, Box(c, -4, row * 5 - 1, 14, 2), col);
    QPainterPath flag;
    flag.moveTo(c + QPointF(-11, -7));
    flag.lineTo(c + QPointF(-11, 7));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(col, 1.6));
    p.drawPath(flag);
    p.restore();
    // The pennant takes the accent colour unless the button is disabled, when it matches the rest
    // of the glyph.
    skin::FillPath(p, Polygon(c, {{-10.5, -7}, {-5, -4.5}, {-10.5, -2}}), f == Face::Disabled ? col : skin::kAccent);
}

// Window button "default layout": the main window above, the two side windows below.
void DefaultLayoutButton(QPainter& p, const QRect& r, int index)
{
    const Face f = ButtonFace(index);
    skin::DrawFace(p, r, f, 2.0);
    const QColor col = skin::GlyphColour(f);
    // Pressed moves the drawing one pixel right and down. The fixed coordinates rely on
    // RenderFrames handing every frame a rectangle at the origin.
    const int s = f == Face::Pressed ? 1 : 0;
    // A 7 x 3 main window at (4, 4) above two 3 x 3 side windows at (4, 8) and (8, 8).
    p.fillRect(QRect(4 + s, 4 + s, 7, 3), col);
    p.fillRect(QRect(4 + s, 8 + s, 3, 3), col);
    p.fillRect(QRect(8 + s, 8 + s, 3, 3), col);
}

// Pane-type popup: eight layouts side by side, for 2, 3, 4, 5, 5, 6, 8 and 9 panes.
void PaneTypes(QPainter& p, const QRect& r, int)
{
    // Each layout as cells of a grid: {columns, rows, then x, y, w, h per pane}.
    struct Layout {
        // cols and rows size the grid, and each pane's x, y, width and height count grid cells,
        // not pixels.
        int cols, rows;
        std::vector<QRect> panes;
    };
    static const std::vector<Layout> layouts = {
        {2, 1, {{0, 0, 1, 1}, {1, 0, 1, 1}}},
        {2, 2, {{0, 0, 1, 2}, {1, 0, 1, 1}, {1, 1, 1, 1}}},
        {2, 2, {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}},
        {6, 2, {{0, 0, 3, 1}, {3, 0, 3, 1}, {0, 1, 2, 1}, {2, 1, 2, 1}, {4, 1, 2, 1}}},
        {4, 3, {{0, 0, 4, 2}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 1}}},
        {3, 3, {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}}},
        {4, 4, {{0, 0, 3, 3}, {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1}, {3, 3, 1, 1}}},
        {3, 3, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1},
                {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}}},
    };
    // With the table's width of 288, each layout gets 288 / 8 = 36 pixels.
    const int cellWidth = r.width() / int(layouts.size());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(52, 55, 65));
    g.setColorAt(1, QColor(42, 44, 53));
    p.fillRect(r, g);
    for (int i = 0; i < int(layouts.size()); ++i) {
        const QRect cell(i * cellWidth, 0, cellWidth, r.height());
        if (i > 0) {
            p.setPen(QColor(30, 31, 38));
            p.drawLine(cell.left(), 3, cell.left(), r.height() - 4);
        }
        // A 25 x 19 screen with one-pixel gaps between panes.
        const QRect screen(cell.left() + (cellWidth - 25) / 2, (r.height() - 19) / 2, 25, 19);
        p.fillRect(screen, QColor(24, 25, 31));
        const Layout& layout = layouts[i];
        for (const QRect& pane : layout.panes) {
            // Edges are placed at fractions of width - 1 = 24, each pane starting one pixel after
            // its grid line and stopping one before the next. For two columns: pane 0 spans left +
            // 1 to left + 11, pane 1 spans left + 13 to left + 23, and columns 12 and 24 stay dark
            // as the gap and the border.
            const int x0 = screen.left() + 1 + (screen.width() - 1) * pane.x() / layout.cols;
            const int x1 = screen.left() + (screen.width() - 1) * (pane.x() + pane.width()) / layout.cols;
            const int y0 = screen.top() + 1 + (screen.height() - 1) * pane.y() / layout.rows;
            const int y1 = screen.top() + (screen.height() - 1) * (pane.y() + pane.height()) / layout.rows;
            const QRect pr(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
            QLinearGradient pg(pr.topLeft(), pr.bottomLeft());
            pg.setColorAt(0, QColor(176, 180, 192));
            pg.setColorAt(1, QColor(140, 144, 156));
            p.fillRect(pr, pg);
        }
    }
    p.setPen(QColor(20, 21, 26));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Shown, centred on black, by a video pane that has no picture.
void Placeholder(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Qt::black);
    // Set without save; the save and restore that RenderFrames puts around each frame undo it.
    p.setRenderHint(QPainter::Antialiasing, true);
    // The lens centre sits 56 pixels down the 144-pixel image, leaving room for the text band from
    // y 100 to 130.
    const QPointF c(r.width() / 2.0, 56);

    // A lens seen from the front: barrel, glass, one soft reflection.
    QRadialGradient barrel(c, 34);
    barrel.setColorAt(0.0, QColor(46, 49, 58));
    barrel.setColorAt(1.0, QColor(28, 30, 36));
    p.setPen(QPen(QColor(70, 74, 86), 2.0));
    p.setBrush(barrel);
    p.drawEllipse(c, 33.0, 33.0);
    p.setPen(QPen(QColor(52, 55, 65), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 26.0, 26.0);
    QRadialGradient glass(c + QPointF(-4, -4), 22);
    glass.setColorAt(0.0, QColor(40, 70, 92));
    glass.setColorAt(0.7, QColor(16, 26, 36));
    glass.setColorAt(1.0, QColor(8, 10, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawEllipse(c, 20.0, 20.0);
    p.setPen(QPen(QColor(103, 210, 254, 150), 2.0, Qt::SolidLine, Qt::RoundCap));
    // An arc from 100 to 155 degrees on a circle of radius 14 lays a highlight across the upper
    // left of the glass, with a small dot opposite it.
    p.drawArc(QRectF(c.x() - 14, c.y() - 14, 28, 28), 100 * 16, 55 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(103, 210, 254, 110));
    p.drawEllipse(c + QPointF(6, 6), 2.5, 2.5);

    QFont font = skin::Font(17, false);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(font);
    p.setPen(QColor(118, 122, 134));
    p.drawText(QRect(0, 100, r.width(), 30), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ROADLENS"));
}

// Loaded at start-up; no window of this design draws them.
void NeutralTile(QPainter& p, const QRect& r, int)
{
    // A plain panel-grey fill keeps these images harmless wherever they are loaded.
    p.fillRect(r, QColor(44, 46, 54));
}

// ---- resource bitmaps ----------------------------------------------------------------

// Drop-down button background, one pixel wide, stretched by the control.
void DropFace(QPainter& p, const QRect& r, bool hot)
{
    // The gradient ends at bottom() + 1 because QRect::bottom() is top + height - 1; the one-pixel
    // rows at top and bottom then add a highlight and a shadow.
    QLinearGradient g(QPointF(0, r.top()), QPointF(0, r.bottom() + 1));
    g.setColorAt(0.0, hot ? QColor(142, 145, 154) : QColor(124, 125, 130));
    g.setColorAt(1.0, hot ? QColor(114, 117, 126) : QColor(100, 101, 106));
    p.fillRect(r, g);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), hot ? QColor(170, 173, 182) : QColor(148, 149, 154));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(70, 71, 76));
}

// Signal lamps: frame 0 off, frame 1 lit. Drawn over the information bar.
QColor LampColour(int index, const QColor& lit)
{
    // Frame 1 takes the lit colour; every other index gets the unlit grey.
    return index == 1 ? lit : QColor(66, 68, 78);
}

void ArrowLamp(QPainter& p, const QRect& r, int index, bool left)
{
    const QPointF c = QRectF(r).center();
    // d mirrors every x offset, so the left arrow's tip is at -7 and the right arrow's at 7.
    const qreal d = left ? -1 : 1;
    // The tail is 4 high from x -6 to 0, then the head widens to 12 high and ends in the tip at x
    // 7.
    QPainterPath arrow = Polygon(c, {{-6 * d, -2}, {0, -2}, {0, -6}, {7 * d, 0}, {0, 6}, {0, 2}, {-6 * d, 2}});
    skin::FillPath(p, arrow, LampColour(index, skin::kSignalGreen));
}

void BrakeLamp(QPainter& p, const QRect& r, int index)
{
    const QPointF c = QRectF(r).center();
    const QColor col = LampColour(index, QColor(255, 86, 74));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(col, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 4.6, 4.6);
    // Two arcs, from 130 to 230 degrees and from -50 to 50 degrees, bracket the circle on each
    // side; the two boxes below then form an exclamation mark inside it.
    p.drawArc(QRectF(c.x() - 7.5, c.y() - 7, 15, 14), 130 * 16, 100 * 16);
    p.drawArc(QRectF(c.x() - 7.5, c.y() - 7, 15, 14), -50 * 16, 100 * 16);
    p.restore();
    skin::FillPath(p, Box(c, -0.8, -3, 1.6, 3.6, 0.5), col);
    skin::FillPath(p, Box(c, -0.8, 1.6, 1.6, 1.5, 0.5), col);
}

void ReverseLamp(QPainter& p, const QRect& r, int index)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(skin::Font(13, true));
    p.setPen(LampColour(index, QColor(255, 228, 150)));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("R"));
    p.restore();
}

// Alarm input boxes: frame 0 off, frame 1 on. The bar writes the input's title over the box
// in dark grey, so both states stay light.
void InputBox(QPainter& p, const QRect& r, int index)
{
    // Any index other than 1 draws the off state.
    const bool on = index == 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0.0, on ? QColor(255, 210, 110) : QColor(178, 181, 190));
    g.setColorAt(1.0, on ? QColor(244, 170, 58) : QColor(156, 159, 168));
    p.setPen(QPen(on ? QColor(150, 98, 24) : QColor(68, 70, 80), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(box, 3, 3);
    // Antialiasing is turned off so the highlight stays a sharp line on pixel row top + 1, from
    // left + 3 to right - 3.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(on ? QColor(255, 236, 190) : QColor(204, 206, 214));
    p.drawLine(r.left() + 3, r.top() + 1, r.right() - 3, r.top() + 1);
    p.restore();
}

// Volume track: a wedge that grows to the right, sunk into the panel.
void VolumeTrack(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF wedge;
    // The wedge is thin at x 3 and 9 units high at x 56.5, inside the 60 x 13 frame.
    wedge << QPointF(3, 10.5) << QPointF(56.5, 1.5) << QPointF(56.5, 10.5);
    QPainterPath path;
    path.addPolygon(wedge);
    path.closeSubpath();
    // Light lip under the wedge, then the dark well.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 160));
    // The lip is the same wedge moved one pixel down and drawn first, so only its lower edge shows
    // under the dark well.
    p.drawPath(path.translated(0, 1));
    QLinearGradient g(QPointF(0, 1), QPointF(0, 11));
    g.setColorAt(0, QColor(28, 29, 36));
    g.setColorAt(1, QColor(46, 48, 57));
    p.setPen(QPen(QColor(24, 25, 31), 1.0));
    p.setBrush(g);
    p.drawPath(path);
    // The wedge uses fixed coordinates, which fit because every frame's rectangle starts at the
    // origin.
    Q_UNUSED(r);
}

// Volume thumb: drawn opaque over the panel colour.
void VolumeThumb(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, skin::kPanel);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The knob is the 7 x 20 frame inset by half a unit; the grip line at x 3 runs from y 6 to 13.
    const QRectF knob = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(knob.topLeft(), knob.bottomLeft());
    g.setColorAt(0, QColor(238, 240, 246));
    g.setColorAt(1, QColor(182, 186, 196));
    p.setPen(QPen(QColor(36, 38, 46), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(knob, 2, 2);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(110, 114, 126));
    p.drawLine(3, 6, 3, 13);
}

} // namespace

// Two-pixel squares alternate between orange and skin::kMagenta. Since x and y step by 2, (x + y)
// / 2 changes by one at each step: (0, 0) is orange, (2, 0) magenta and (2, 2) orange again. Odd
// sizes are cut by the frame's clip. Declared outside the anonymous namespace so the configuration
// tool's marker can use it.
void CheckPattern(QPainter& p, const QRect& r, int)
{
    for (int y = 0; y < r.height(); y += 2)
        for (int x = 0; x < r.width(); x += 2)
            p.fillRect(x, y, 2, 2, ((x + y) / 2) % 2 == 0 ? QColor(255, 128, 64) : skin::kMagenta);
}

namespace {

// ---- cursors ------------------------------------------------------------------------

// Pointing hand, the tip of the index finger at the hot spot (8, 2): a light glove with a dark
// outline, readable on the dark panels and on pictures alike.
void HandCursorArt(QPainter& p, const QRect&, int)
{
    QPainterPath hand;
    hand.addRoundedRect(QRectF(5.5, 2, 5, 14.5), 2.5, 2.5);         // index finger
    hand.addRoundedRect(QRectF(10, 9, 4, 8), 2, 2);                // folded fingers
    hand.addRoundedRect(QRectF(13.5, 10, 4, 8), 2, 2);
    hand.addRoundedRect(QRectF(17, 11.5, 3.5, 7.5), 1.75, 1.75);
    hand.addRoundedRect(QRectF(5.5, 12, 15, 11), 3, 3);            // palm
    QPainterPath thumb;
    thumb.moveTo(6, 14);
    thumb.lineTo(2.5, 11.5);
    thumb.quadTo(0.5, 12.5, 1.8, 14.5);
    thumb.lineTo(6, 20);
    thumb.closeSubpath();
    // The overlapping rounded rectangles and the thumb are united and simplified into one outline,
    // so the stroke draws only the outer edge of the hand and not the border of every piece.
    hand = hand.united(thumb).simplified();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(20, 21, 26), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(246, 247, 250));
    p.drawPath(hand);
    // Knuckle creases.
    p.setPen(QPen(QColor(150, 153, 164), 0.9));
    // Three short grey lines mark the joins between the folded fingers.
    p.drawLine(QPointF(10.5, 13), QPointF(10.5, 16));
    p.drawLine(QPointF(14, 13.5), QPointF(14, 16.5));
    p.drawLine(QPointF(17.5, 14.5), QPointF(17.5, 17.5));
}

// The zoom-graph report's form, on a page of 900 x 1270 units: the title, the driver's box,
// the picture box (20, 100)-(880, 600), the two summary tables and the print time's box. The
// page writes every value and its label on it, so the boxes carry no words of their own
// beyond the title.
void ZoomReportForm(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Qt::white);
    // Antialiasing off keeps the form's rules and boxes sharp at whole units.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(40, 44, 56), rule(190, 194, 204), shade(238, 241, 246);
    // A 6-unit accent band runs across the top of the 900-unit page.
    p.fillRect(QRect(0, 0, 900, 6), QColor(66, 170, 222));
    p.setPen(ink);
    p.setFont(skin::Font(24, true));
    p.drawText(QRect(20, 12, 860, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZOOM GRAPH REPORT"));
    // Driver: the value stands at (220, 55).
    p.fillRect(QRect(20, 50, 190, 40), shade);
    p.setFont(skin::Font(20, true));
    p.drawText(QRect(30, 50, 180, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DRIVER"));
    p.setPen(QPen(rule, 1));
    // Drawn after the shaded label cell so the rule lies over it; the line at x 210 separates the
    // label from the value.
    p.drawRect(QRect(20, 50, 860, 40));
    p.drawLine(210, 50, 210, 90);
    // The captured graph.
    p.setPen(QPen(ink, 2));
    // The 2-unit frame sits 2 units outside the picture box on each side, at (18, 98)-(882, 602).
    p.drawRect(QRect(18, 98, 864, 504));
    // Summary tables: rows 30 units high from y = 605 (left) and 635 (right).
    const auto table = [&](int left, int right, int top, int rows) {
        for (int i = 0; i < rows; ++i)
            if (i % 2 == 0)
                p.fillRect(QRect(left, top + i * 30, right - left, 30), shade);
        p.setPen(QPen(rule, 1));
        for (int i = 0; i <= rows; ++i)
            p.drawLine(left, top + i * 30, right, top + i * 30);
        p.drawLine(left, top, left, top + rows * 30);
        p.drawLine(right, top, right, top + rows * 30);
    };
    table(12, 410, 605, 8);
    // The right table's 7 rows from 635 also end at 845, level with the left one.
    table(462, 860, 635, 7);
    // Print time at (650, 1232).
    p.setPen(QPen(rule, 1));
    p.drawLine(20, 1220, 880, 1220);
    p.setPen(ink);
    p.setFont(skin::Font(16, false));
    // The label is right-aligned to end at x 640, just left of where the print time starts at 650.
    p.drawText(QRect(460, 1228, 180, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("PRINTED"));
}

// The daily report's form, on a page of 900 x 1270 units: the title, the header box (period,
// driver, distance and driving time; values from x 185 and 560), the total box (values centred
// on x 815), the chart strip's box (20, 220)-(880, 600), the item table (rows 31 units high from
// y 630; value, points, grade and count columns right-aligned at 665, 745, 787 and 855) with
// the two dials' rings around (201, 768) and (201, 1047), and the print time's line.
void DailyReportForm(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(40, 44, 56), rule(190, 194, 204), shade(238, 241, 246);
    p.fillRect(QRect(0, 0, 900, 6), QColor(66, 170, 222));
    p.setPen(ink);
    p.setFont(skin::Font(24, true));
    p.drawText(QRect(20, 12, 600, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DAILY DRIVING REPORT"));
    p.setFont(skin::Font(16, true));
    const auto label = [&](const QRect& box, const char* text) {
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
    };
    // Header rows: period 58, driver 120, distance and time 151, the unused row 180.
    for (const auto& [y, h] : {std::pair{56, 40}, std::pair{118, 31}, std::pair{149, 31}, std::pair{180, 31}})
        p.fillRect(QRect(20, y, 155, h), shade);
    label(QRect(28, 56, 150, 40), "PERIOD");
    label(QRect(28, 118, 150, 31), "DRIVER");
    label(QRect(28, 149, 150, 31), "DISTANCE");
    label(QRect(28, 180, 150, 31), "VEHICLE");
    p.fillRect(QRect(440, 149, 110, 31), shade);
    p.fillRect(QRect(440, 180, 110, 31), shade);
    label(QRect(448, 149, 100, 31), "TIME");
    label(QRect(448, 180, 100, 31), "ROUTE");
    p.setPen(QPen(rule, 1));
    // The header box spans y 56 to 211, and the lines at 118, 149 and 180 below split it into four
    // rows.
    p.drawRect(QRect(20, 56, 710, 155));
    for (int y : {118, 149, 180})
        p.drawLine(20, y, 730, y);
    // Total points and grade.
    p.setPen(QPen(ink, 2));
    // The total box has a 2-unit ink border; the line at y 140 splits it into an upper and a lower
    // part.
    p.drawRect(QRect(745, 56, 135, 155));
    p.drawLine(745, 140, 880, 140);
    // Chart strip.
    p.setPen(QPen(rule, 1));
    // The strip box sits 5 units outside the chart box (20, 220)-(880, 600) on each side.
    p.drawRect(QRect(15, 215, 870, 390));
    // Item table.
    const char* rows[] = {"Sudden start", "Harsh acceleration", "Harsh braking", "Over speed", "Over-speed time %",
                          "Top speed", "Average speed", "Klaxon", "SAFETY", "Sudden start", "Harsh acceleration",
                          "Harsh braking", "Over eco speed", "Over-eco time %", "Over RPM", "Over-RPM time %",
                          "Idling", "ECONOMY", "TOTAL"};
    // Rows 8, 17 and 18 (SAFETY, ECONOMY, TOTAL) get a darker fill and bold text; the other rows
    // are shaded only on even indices.
    for (int i = 0; i < 19; ++i) {
        const int y = 630 + i * 31;
        const bool total = i == 8 || i == 17 || i == 18;
        if (total || i % 2 == 0)
            p.fillRect(QRect(330, y, 550, 31), total ? QColor(222, 228, 238) : shade);
        p.setPen(ink);
        p.setFont(skin::Font(15, total));
        label(QRect(338, y, 230, 31), rows[i]);
        p.setPen(QPen(rule, 1));
        p.drawLine(330, y, 880, y);
    }
    // The closing rule lies at 630 + 19 x 31 = 1219.
    p.drawLine(330, 630 + 19 * 31, 880, 630 + 19 * 31);
    // The column lines start at 610, so they also run through the heading band above the first
    // row.
    for (int x : {330, 575, 690, 755, 795, 880})
        p.drawLine(x, 600 + 10, x, 630 + 19 * 31);
    p.setPen(ink);
    for (const auto& [x, w, t] : {std::tuple{575, 115, "VALUE"}, {690, 65, "POINT"}, {755, 40, "GRADE"}, {795, 85, "COUNT"}}) {
        // A heading wider than its column is set smaller rather than cut.
        const QString heading = QString::fromLatin1(t);
        int size = 13;
        // The size drops by one from 13, stopping at 8 even if the text is still too wide, while
        // the bold heading's width is more than the column less 4; GRADE must fit in 40 - 4 = 36
        // units.
        while (size > 8 && QFontMetrics(skin::Font(size, true)).horizontalAdvance(heading) > w - 4)
            --size;
        p.setFont(skin::Font(size, true));
        p.drawText(QRect(x, 610, w, 20), Qt::AlignCenter, heading);
    }
    // The dials' rings: grades 1 to 5 at 22 units apart.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& [cy, name] : {std::pair{768, "SAFETY"}, std::pair{1047, "ECONOMY"}}) {
        p.setPen(QPen(rule, 1));
        // Five rings, radius 22 to 110, one for each grade.
        for (int g = 1; g <= 5; ++g)
            p.drawEllipse(QPoint(201, cy), g * 22, g * 22);
        // Four diameters 45 degrees apart, each reaching 110 each way so it ends on the outer
        // ring; k = 0 gives the vertical from (201, cy - 110) to (201, cy + 110).
        for (int k = 0; k < 4; ++k) {
            const double a = k * M_PI / 4;
            p.drawLine(QPointF(201 - 110 * std::sin(a), cy - 110 * std::cos(a)),
                       QPointF(201 + 110 * std::sin(a), cy + 110 * std::cos(a)));
        }
        p.setPen(ink);
        p.setFont(skin::Font(14, true));
        // Each dial's name sits 135 units above its centre, clear of the outer ring at 110.
        p.drawText(QRect(20, cy - 135, 100, 20), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(name));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // Print time at (650, 1232).
    p.setPen(QPen(rule, 1));
    // This rule lies 7 units below the item table's closing line at 1219.
    p.drawLine(20, 1226, 880, 1226);
    p.setPen(ink);
    p.setFont(skin::Font(16, false));
    p.drawText(QRect(460, 1230, 180, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("PRINTED"));
}

// ---- tables --------------------------------------------------------------------------

#define BUTTON(glyph) [](QPainter& p, const QRect& r, int i) { GlyphButton(p, r, ButtonFace(i), glyph); }

// Each entry holds the skin number, the frame width and height, the frame count, a flag that
// RenderSkinImage does not read, the draw function and a description. Four-frame entries have
// their draw function called with indices 0 to 3; BUTTON entries turn each index into a face
// through ButtonFace.
const std::vector<SkinImageArt> kSkinImages = {
    {0, 256, 144, 1, true, Placeholder, "video pane without a picture"},
    {1, 180, 34, 1, true, toolart::StripPicture, "tool strip: top-left picture"},
    {2, 15, 15, 4, true, toolart::Minimise, "window button: minimise"},
    {3, 15, 15, 4, true, toolart::Maximise, "window button: maximise"},
    {4, 15, 15, 4, true, toolart::Restore, "window button: restore"},
    {5, 15, 15, 4, true, toolart::Exit, "window button: exit"},
    {6, 8, 76, 1, true, toolart::StripBackground, "tool strip background, stretched"},
    {7, 700, 38, 1, true, toolart::ButtonBar, "tool strip: button bar"},
    {8, 40, 30, 4, true, toolart::LoadCard, "tool: load a card"},
    {9, 40, 30, 4, true, toolart::OpenFiles, "tool: open recording files"},
    {10, 40, 30, 4, true, toolart::CloseData, "tool: close the data"},
    {11, 40, 30, 4, true, toolart::Gsensor, "tool: G-sensor window"},
    {12, 40, 30, 4, true, toolart::RecordingList, "tool: recording list"},
    {14, 40, 30, 4, true, toolart::EventSearch, "tool: event search"},
    {15, 40, 30, 4, true, toolart::Privacy, "tool: privacy regions"},
    {16, 40, 30, 4, true, toolart::SaveStill, "tool: still export"},
    {17, 40, 30, 4, true, toolart::SaveVideo, "tool: video export"},
    {18, 40, 30, 4, true, toolart::Print, "tool: print"},
    {19, 40, 30, 4, true, toolart::Backup, "tool: backup"},
    {20, 40, 30, 4, true, toolart::BackupBrowser, "tool: backup browser"},
    {21, 40, 30, 4, true, toolart::DriveLog, "tool: driving analysis"},
    {22, 40, 30, 4, true, toolart::About, "tool: about"},
    {23, 36, 30, 4, true, BUTTON(PrevFrameGlyph), "previous frame"},
    {24, 36, 30, 4, true, BUTTON(BackGlyph), "play backward"},
    {25, 36, 30, 4, true, BUTTON(StopGlyph), "stop"},
    {26, 36, 30, 4, true, BUTTON(PlayGlyph), "play forward"},
    {27, 36, 30, 4, true, BUTTON(NextFrameGlyph), "next frame"},
    {28, 46, 30, 4, true, BUTTON(CameraGlyph), "still capture"},
    {29, 46, 30, 4, true, BUTTON(RecordGlyph), "screen recording start"},
    {30, 46, 30, 4, false, BUTTON(RecordStopGlyph), "screen recording stop"},
    {31, 72, 22, 4, true, SpeedButton, "speed button"},
    {32, 72, 168, 1, true, SpeedMenu, "speed menu, 8 rows of 21"},
    {38, 30, 20, 3, true, SoundBox, "sound check box"},
    {39, 16, 16, 1, true, NeutralTile, "shared image, not drawn"},
    {40, 15, 15, 4, true, DefaultLayoutButton, "default layout window button"},
    {41, 288, 30, 1, true, PaneTypes, "pane-type popup, 8 layouts of 36"},
    {42, 16, 16, 1, true, NeutralTile, "shared image, not drawn"},
    {43, 74, 19, 4, true, ListTab, "recording list tab"},
    {44, 40, 30, 4, true, toolart::Map, "tool: map window"},
    {47, 40, 30, 4, true, toolart::EjectCard, "tool: eject a card"},
    {50, 15, 15, 4, true, SmallCheck, "list check"},
    {51, 40, 30, 4, true, toolart::ViewerSettings, "tool: viewer settings"},
    {54, 40, 30, 4, true, toolart::Zoom, "analysis strip: zoom graph"},
    {55, 40, 30, 4, true, toolart::Map, "analysis strip: route map"},
    {56, 40, 30, 4, true, toolart::Print, "analysis strip: daily report"},
    {57, 8, 35, 1, true, toolart::StripBackground, "analysis strip background, stretched"},
    {58, 59, 30, 4, true, RepeatToggle, "continuous play toggle"},
    {59, 59, 30, 4, true, BUTTON(EventListGlyph), "event list button"},
    {53, 900, 1270, 1, true, ZoomReportForm, "zoom-graph report form"},
    {52, 900, 1270, 1, true, DailyReportForm, "daily report form"},
};

#undef BUTTON

// Same layout as the skin images; RenderResourceBitmap passes the entry's keyed field to Flatten.
const std::vector<ResourceBitmapArt> kResourceBitmaps = {
    {132, 60, 13, 1, true, VolumeTrack, "volume track"},
    {133, 7, 20, 1, false, VolumeThumb, "volume thumb"},
    {174, 1, 23, 1, false, [](QPainter& p, const QRect& r, int) { DropFace(p, r, true); }, "drop button, hot"},
    {175, 1, 23, 1, false, [](QPainter& p, const QRect& r, int) { DropFace(p, r, false); }, "drop button"},
    {181, 18, 16, 2, true, BrakeLamp, "signal lamp: brake"},
    {182, 18, 16, 2, true, [](QPainter& p, const QRect& r, int i) { ArrowLamp(p, r, i, true); }, "signal lamp: left"},
    {183, 18, 16, 2, true, ReverseLamp, "signal lamp: reverse"},
    {184, 18, 16, 2, true, [](QPainter& p, const QRect& r, int i) { ArrowLamp(p, r, i, false); }, "signal lamp: right"},
    {185, 65, 16, 2, true, InputBox, "alarm input box"},
    {188, 50, 50, 1, false, CheckPattern, "marked privacy cell"},
};

// A 32 x 32 cursor whose hot spot (8, 2) is the fingertip drawn by HandCursorArt.
const std::vector<ResourceCursorArt> kResourceCursors = {
    {104, 32, {8, 2}, HandCursorArt, "hand over clickable cells"},
};

// Frames side by side on a transparent sheet, each clipped to its own rectangle.
QImage RenderFrames(int frameWidth, int frameHeight, int frames, FrameDraw draw)
{
    // The sheet is frames x frameWidth wide; the four-frame speed button, for example, gives 4 x
    // 72 = 288.
    QImage sheet(frameWidth * frames, frameHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    for (int i = 0; i < frames; ++i) {
        p.save();
        p.translate(i * frameWidth, 0);
        // The clip is set after the translate, so it is in frame coordinates: frame 2 of a
        // 15-pixel window button is drawn only at sheet x 30 to 44. The restore then resets
        // translation, clip, pen and render hints before the next frame.
        p.setClipRect(QRect(0, 0, frameWidth, frameHeight));
        draw(p, QRect(0, 0, frameWidth, frameHeight), i);
        p.restore();
    }
    return sheet;
}

// Opaque result: partly covered pixels over the panel colour; with a key, pixels nothing
// covered become magenta. Edges are thus blended with the colour they will be drawn on.
QImage Flatten(const QImage& sheet, bool keyed)
{
    QImage out(sheet.size(), QImage::Format_RGB32);
    // RGB32 has no alpha, so drawing the premultiplied sheet over the panel fill blends partly
    // covered pixels with the panel colour.
    out.fill(skin::kPanel);
    {
        // The inner scope ends the painter before the pixels of out are written directly below.
        QPainter p(&out);
        p.drawImage(0, 0, sheet);
    }
    if (keyed) {
        for (int y = 0; y < sheet.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
            auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < sheet.width(); ++x)
                if (qAlpha(in[x]) == 0)
                    o[x] = skin::kMagenta.rgb();
        }
    }
    return out;
}

} // namespace

const std::vector<SkinImageArt>& SkinImages() { return kSkinImages; }
const std::vector<ResourceBitmapArt>& ResourceBitmaps() { return kResourceBitmaps; }
const std::vector<ResourceCursorArt>& ResourceCursors() { return kResourceCursors; }

QImage RenderSkinImage(const SkinImageArt& art)
{
    // Skin images are never keyed, so pixels nothing covered stay the panel colour.
    return Flatten(RenderFrames(art.frameWidth, art.frameHeight, art.frames, art.draw), false);
}

QImage RenderResourceBitmap(const ResourceBitmapArt& art)
{
    return Flatten(RenderFrames(art.frameWidth, art.frameHeight, art.frames, art.draw), art.keyed);
}

QImage RenderResourceCursor(const ResourceCursorArt& art)
{
    // Cursors skip Flatten and keep their alpha; the conversion turns premultiplied pixels into
    // straight ARGB32.
    return RenderFrames(art.size, art.size, 1, art.draw).convertToFormat(QImage::Format_ARGB32);
}
