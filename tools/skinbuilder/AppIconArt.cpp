#include "AppIconArt.h"

#include "SkinPainter.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <cmath>

namespace {

// Drawn on a 256-unit canvas; small sizes get bolder lines so the shapes survive at 16 px.
// Shapes are cut with path operations rather than a clip, which the SVG writer drops.
constexpr int kCanvas = 256;

using Painting = void (*)(QPainter&, int size);

QImage Render(Painting paint, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / double(kCanvas), size / double(kCanvas));
    paint(p, size);
    p.end();
    return image;
}

QByteArray RenderSvg(Painting paint, const QString& title)
{
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kCanvas, kCanvas));
    svg.setViewBox(QRect(0, 0, kCanvas, kCanvas));
    svg.setTitle(title);
    QPainter p(&svg);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, kCanvas);
    p.end();
    return buffer.data();
}

// `line` drawn with `pen`, only where it lies inside `area`.
void StrokeInside(QPainter& p, const QPainterPath& line, const QPen& pen, const QPainterPath& area)
{
    QPainterPathStroker stroker(pen);
    p.fillPath(stroker.createStroke(line).intersected(area), pen.brush());
}

QPainterPath Line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// Stroke width in canvas units that stays at least `minPixels` wide at this size.
qreal Stroke(int size, qreal units, qreal minPixels)
{
    return std::max(units, minPixels * 256.0 / size);
}

// The graphite tile both icons sit on.
void DrawTile(QPainter& p)
{
    QLinearGradient face(0, 8, 0, 248);
    face.setColorAt(0, QColor(72, 76, 88));
    face.setColorAt(1, QColor(30, 32, 40));
    p.setPen(QPen(QColor(18, 19, 24), 6));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(10, 10, 236, 236), 44, 44);
}

void PaintRoadlensIcon(QPainter& p, int size)
{
    DrawTile(p);

    // The lens: a dark glass with the accent ring.
    const QPointF centre(128, 128);
    QRadialGradient glass(QPointF(108, 100), 110);
    glass.setColorAt(0, QColor(44, 70, 96));
    glass.setColorAt(1, QColor(12, 18, 28));
    p.setBrush(glass);
    p.setPen(QPen(skin::kAccent, Stroke(size, 14, 1.6)));
    p.drawEllipse(centre, 92, 92);

    // The road inside the lens: two edges meeting at the horizon and the centre line.
    QPainterPath lens;
    lens.addEllipse(centre, 85, 85);
    QPainterPath road;
    road.moveTo(120, 112);
    road.lineTo(136, 112);
    road.lineTo(214, 230);
    road.lineTo(42, 230);
    road.closeSubpath();
    p.fillPath(road.intersected(lens), QColor(88, 92, 104));
    const QPen edge(QColor(236, 238, 242), Stroke(size, 6, 1.0));
    StrokeInside(p, Line(QPointF(120, 112), QPointF(42, 230)), edge, lens);
    StrokeInside(p, Line(QPointF(136, 112), QPointF(214, 230)), edge, lens);
    if (size >= 32) {
        StrokeInside(p, Line(QPointF(128, 128), QPointF(128, 146)), QPen(skin::kAmber, 7, Qt::SolidLine, Qt::FlatCap),
                     lens);
        const QPen dash(skin::kAmber, 10, Qt::SolidLine, Qt::FlatCap);
        StrokeInside(p, Line(QPointF(128, 166), QPointF(128, 194)), dash, lens);
        StrokeInside(p, Line(QPointF(128, 214), QPointF(128, 240)), dash, lens);
    }

    // The recording light.
    p.setPen(QPen(QColor(18, 19, 24), Stroke(size, 4, 0.8)));
    p.setBrush(skin::kRecord);
    p.drawEllipse(QPointF(206, 50), 20, 20);
}

void PaintRiviruzozoreIcon(QPainter& p, int size)
{
    DrawTile(p);

    // A memory card with a cut corner and its contacts.
    QPainterPath card;
    card.moveTo(62, 36);
    card.lineTo(160, 36);
    card.lineTo(194, 70);
    card.lineTo(194, 220);
    card.lineTo(62, 220);
    card.closeSubpath();
    p.setPen(QPen(skin::kAccent, Stroke(size, 10, 1.4)));
    p.setBrush(QColor(52, 66, 84));
    p.drawPath(card);
    if (size >= 24) {
        p.setPen(Qt::NoPen);
        p.setBrush(skin::kAccent);
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(80 + i * 22, 52, 12, 34));
    }

    // A gear over the card's lower half: the tool sets the recorder up.
    const QPointF hub(128, 156);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i * 360.0 / (teeth * 2) - 9) * M_PI / 180.0;
        const qreal a1 = (i * 360.0 / (teeth * 2) + 9) * M_PI / 180.0;
        const qreal r = i % 2 == 0 ? 50 : 38;
        const QPointF from = hub + QPointF(std::cos(a0) * r, std::sin(a0) * r);
        const QPointF to = hub + QPointF(std::cos(a1) * r, std::sin(a1) * r);
        if (i == 0)
            gear.moveTo(from);
        else
            gear.lineTo(from);
        gear.lineTo(to);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(hub, 16, 16);
    p.setPen(QPen(QColor(18, 19, 24), Stroke(size, 4, 0.8)));
    p.setBrush(QColor(226, 228, 234));
    p.drawPath(gear.subtracted(hole));
}

} // namespace

const std::vector<int>& AppIconSizes()
{
    static const std::vector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage RenderRoadlensIcon(int size)
{
    return Render(PaintRoadlensIcon, size);
}

QImage RenderRiviruzozoreIcon(int size)
{
    return Render(PaintRiviruzozoreIcon, size);
}

QByteArray RoadlensIconSvg()
{
    return RenderSvg(PaintRoadlensIcon, QStringLiteral("Roadlens"));
}

QByteArray RiviruzozoreIconSvg()
{
    return RenderSvg(PaintRiviruzozoreIcon, QStringLiteral("Riviruzozore"));
}

std::vector<AppIconArt> AppIcons()
{
    std::vector<AppIconArt> icons;
    for (int size : AppIconSizes()) {
        const QString folder = QStringLiteral("%1x%1/apps/").arg(size);
        icons.push_back({folder + QStringLiteral("roadlens.png"), RenderRoadlensIcon(size)});
        icons.push_back({folder + QStringLiteral("riviruzozore.png"), RenderRiviruzozoreIcon(size)});
    }
    return icons;
}

std::vector<ScalableIconArt> ScalableAppIcons()
{
    return {{QStringLiteral("scalable/apps/roadlens.svg"), RoadlensIconSvg()},
            {QStringLiteral("scalable/apps/riviruzozore.svg"), RiviruzozoreIconSvg()}};
}
