/*
 * Small helpers for the skinned controls: a font that fits a pixel height, the window to notify,
 * colour keying of images and the program's hand cursor, which is set or cleared only on a real
 * change.
 */
#include "ControlSupport.h"

#include "roadlens/app/ResourceBitmap.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QWidget>

QFont ControlFont(int height, bool bold)
{
    // Sizes are tried from the height downward; when none fits, pixel size 2 remains, and for a
    // height below 2 the font's default size is kept.
    QFont font;
    font.setBold(bold);
    // The largest size whose cell fits the height.
    for (int size = height; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= height)
            break;
    }
    return font;
}

platform::HWND NotifyTarget(const QWidget* control, platform::HWND target)
{
    if (target != 0)
        return target;
    if (const auto* parent = dynamic_cast<const platform::CMessageWindow*>(control->parentWidget()))
        return parent->Handle();
    return 0;
}

QImage ColourKeyed(const QImage& image, QRgb key)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque on both sides of the comparison, so a pixel matches the key by its
    // RGB alone; matching pixels become fully transparent.
    const QRgb opaqueKey = key | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == opaqueKey)
                line[x] = 0;
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QCursor HandCursor()
{
    // A static local, so the image is loaded on the first call only and a failed load stays null.
    static const QImage image = LoadResourceCursorImage(kHandCursorId);
    if (image.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(QPixmap::fromImage(image), kHandCursorHotSpot.x(), kHandCursorHotSpot.y());
}

void ShowHandCursor(QWidget* control, bool show)
{
    const bool showing = control->testAttribute(Qt::WA_SetCursor);
    if (show && !showing)
        control->setCursor(HandCursor());
    else if (!show && showing)
        control->unsetCursor();
}
