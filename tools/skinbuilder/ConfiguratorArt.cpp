/*
 * Draws the configuration tool's two pictures and pairs each with a file name under the program
 * folder. The welcome picture is painted straight onto an opaque image of its own. The motion-grid
 * marker is built from a resource-bitmap entry passed to RenderResourceBitmap in SkinArt, so it
 * goes through the same frame sheet and flattening as the viewer's resource bitmaps.
 */
#include "ConfiguratorArt.h"

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage RenderWelcomeBitmap()
{
    // Format_RGB32 has no alpha channel, so the gradient fill below has to cover every pixel
    // before anything else is drawn on top.
    QImage image(390, 250, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 250);
    sky.setColorAt(0, QColor(40, 48, 60));
    sky.setColorAt(1, QColor(18, 21, 26));
    p.fillRect(image.rect(), sky);

    // An SD card with a gear: the tool sets up the recorder's card.
    QPainterPath card;
    card.moveTo(36, 30);
    card.lineTo(76, 30);
    card.lineTo(90, 44);
    card.lineTo(90, 110);
    card.lineTo(36, 110);
    card.closeSubpath();
    p.setPen(QPen(QColor(120, 170, 220), 2));
    p.setBrush(QColor(52, 66, 84));
    p.drawPath(card);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 170, 220));
    for (int i = 0; i < 4; ++i)
        p.drawRect(44 + i * 10, 38, 6, 14);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 200, 200), 3));
    p.drawEllipse(QPointF(63, 84), 12, 12);
    // Eight ticks 45 degrees apart, each running from 14 to 19 units out from the ring's centre at
    // (63, 84), form the gear's teeth; save and restore stop each rotation adding to the next.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(63, 84);
        p.rotate(45 * i);
        p.drawLine(QPointF(0, -14), QPointF(0, -19));
        p.restore();
    }

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(28);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(230, 232, 236));
    p.drawText(QRect(110, 44, 270, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Riviruzozore"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(13);
    p.setFont(sub);
    p.setPen(QColor(150, 160, 175));
    p.drawText(QRect(110, 82, 270, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Recorder configuration"));

    // The track the progress bar fills.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 66, 76));
    p.drawRect(36, 184, 312, 6);
    return image;
}

QImage RenderMotionPatternBitmap()
{
    // One 50 x 50 frame drawn by CheckPattern, which covers every pixel with opaque colour, so the
    // magenta squares come straight from the pattern.
    return RenderResourceBitmap({135, 50, 50, 1, false, CheckPattern, "marked motion cell"});
}

std::vector<ConfiguratorPicture> ConfiguratorPictures()
{
    return {
        {"configurator_res/welcome.png", RenderWelcomeBitmap()},
        {"configurator_res/bitmap135.png", RenderMotionPatternBitmap()},
    };
}
