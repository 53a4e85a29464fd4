/*
 * Paints the map page's three marker images and lists them with their file names under the program
 * folder. Each marker starts as a transparent ARGB image from Blank, so only the drawn shape shows
 * where the page places it.
 */
#include "MapMarkerArt.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage Arrow()
{
    // A pin-like arrow pointing down at the position (the page anchors it near the bottom).
    QImage image = Blank(18, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Starts at the tip (7.5, 24.5) near the bottom centre, goes up the left side to (1, 9), then
    // sweeps -220 degrees from 200 along the top of a 15 x 15 circle, ending at 340 degrees before
    // closing back to the tip.
    path.moveTo(7.5, 24.5);
    path.lineTo(1, 9);
    path.arcTo(QRectF(0.5, 0.5, 15, 15), 200, -220);
    path.closeSubpath();
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(230, 40, 30));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 3, 3);
    return image;
}

QImage Camera()
{
    QImage image = Blank(19, 15);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 40), 1));
    p.setBrush(QColor(60, 70, 110));
    p.drawRoundedRect(QRectF(0.5, 3.5, 13, 10), 2, 2);
    QPolygonF lens;
    // A trapezoid that widens from 5 to 10 units toward the right edge, forming the lens in front
    // of the rounded body.
    lens << QPointF(13.5, 6) << QPointF(18.5, 3.5) << QPointF(18.5, 13.5) << QPointF(13.5, 11);
    p.drawPolygon(lens);
    p.setBrush(QColor(180, 200, 255));
    p.drawEllipse(QPointF(7, 8.5), 2.5, 2.5);
    return image;
}

QImage Node()
{
    QImage image = Blank(7, 7);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(255, 60, 40));
    // The half-unit inset keeps the one-unit outline of the 6-unit circle inside the 7 x 7 image.
    p.drawEllipse(QRectF(0.5, 0.5, 6, 6));
    return image;
}

} // namespace

QList<MapMarkerArt> MapMarkers()
{
    return {{QStringLiteral("map/arrow.png"), Arrow()},
            {QStringLiteral("map/camera.png"), Camera()},
            {QStringLiteral("map/node.png"), Node()}};
}
