/*
 * Gives the render thread two alternating RGB32 surfaces and draws a decoded picture onto the
 * current one. Next flips m_current and allocates a new surface when the size differs or another
 * QImage still shares the current one. FillAround, DrawPicture and DrawWhole all work on the
 * surface Next last picked, so Next must come first in each pass. DrawPicture first tries a scaled
 * conversion straight into the surface's rows and blacks the margins. Failing that it paints a
 * wholly converted picture, and then it hands a 24-bit copy of the picture to the mask callback.
 */
#include "CPaneSurface.h"

#include "roadlens/codec/CShownScaler.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr QRgb kBlack = 0xff000000u;

// Rows run over [top, bottom) and columns over [left, right); callers pass ranges already clipped
// to the image, and an empty range such as top >= bottom writes nothing.
void FillRows(QImage& image, int top, int bottom, int left, int right)
{
    for (int y = top; y < bottom; ++y) {
        // Each RGB32 pixel is one QRgb, so a row can be filled as 32-bit words.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + left, row + right, kBlack);
    }
}

// A surface with room after each row for the converter's runs past a row's end.
QImage NewSurface(const QSize& size)
{
    // Example: a width of 640 gives 2560 bytes of pixels plus the scaler's slack on every row.
    const qsizetype stride = qsizetype(size.width()) * 4 + CShownScaler::kRowSlack;
    const std::size_t bytes = std::size_t(stride) * std::size_t(size.height());
    // On allocation failure a null QImage is returned; otherwise the cleanup function handed to
    // QImage frees the memory when the last copy of the image goes.
    auto* memory = static_cast<uchar*>(std::malloc(bytes));
    if (!memory)
        return {};
    return QImage(memory, size.width(), size.height(), stride, QImage::Format_RGB32, [](void* p) { std::free(p); },
                  memory);
}

} // namespace

QImage& CPaneSurface::Next(const QSize& size)
{
    // Alternates between index 0 and 1.
    m_current ^= 1;
    QImage& surface = m_surfaces[m_current];
    // A surface the window still paints from is left to it.
    if (surface.size() != size || !surface.isDetached())
        surface = NewSurface(size);
    return surface;
}

void CPaneSurface::FillAround(const QRect& inside)
{
    QImage& s = m_surfaces[m_current];
    // Clipping keeps every FillRows range inside the surface; a rect wholly outside leaves nothing
    // to keep, so the whole surface goes black.
    const QRect r = inside.intersected(s.rect());
    if (r.isEmpty()) {
        s.fill(Qt::black);
        return;
    }
    // Four bands: above r, left and right of it across its rows, and below it; QRect's bottom()
    // and right() are inclusive, hence the +1.
    FillRows(s, 0, r.top(), 0, s.width());
    FillRows(s, r.top(), r.bottom() + 1, 0, r.left());
    FillRows(s, r.top(), r.bottom() + 1, r.right() + 1, s.width());
    FillRows(s, r.bottom() + 1, s.height(), 0, s.width());
}

bool CPaneSurface::DrawPicture(IPictureConverter& converter, const CCodecH264::DecodedPicture& picture,
                               const QSize& size, const CCodecH264::Conversion& conversion, const QRect& dest, bool smooth,
                               const MaskPicture& mask)
{
    QImage& s = m_surfaces[m_current];
    if (!picture || dest.isEmpty() || size.isEmpty()) {
        s.fill(Qt::black);
        return false;
    }
    bool drawn = false;
    // The direct path writes into the surface's memory, so it is taken only when dest lies wholly
    // inside; a zoomed dest reaching past the edges goes to DrawWhole.
    if (s.rect().contains(dest)) {
        // Address of dest's top-left pixel, 4 bytes per pixel; the converter steps rows by the
        // surface's stride.
        uchar* at = s.scanLine(dest.top()) + std::ptrdiff_t(dest.left()) * 4;
        drawn = converter.ConvertShownRgb32(picture, conversion, at, int(s.bytesPerLine()), dest.width(),
                                            dest.height(), smooth);
        if (drawn)
            FillAround(dest);
    }
    // Also reached when the converter declines the direct conversion; the surface is blacked first
    // because DrawWhole paints only dest.
    if (!drawn) {
        s.fill(Qt::black);
        drawn = DrawWhole(converter, picture, size, conversion, dest, smooth);
    }
    if (!drawn || !mask)
        return drawn;
    // The cells take their colours from the picture as shown; without them nothing is shown.
    const int w = size.width(), h = size.height();
    // Kept between passes and resized to 3 bytes per pixel of the picture.
    m_masked.resize(std::size_t(w) * std::size_t(h) * 3);
    if (!converter.ConvertKept(picture, conversion, m_masked.data(), w * 3)) {
        s.fill(Qt::black);
        return false;
    }
    mask(s, dest, m_masked.data(), w, h);
    return true;
}

bool CPaneSurface::DrawWhole(IPictureConverter& converter, const CCodecH264::DecodedPicture& picture,
                             const QSize& size, const CCodecH264::Conversion& conversion, const QRect& dest, bool smooth)
{
    const int w = size.width(), h = size.height();
    QPainter p(&m_surfaces[m_current]);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Reallocated only when the picture size changes.
    if (m_whole.width() != w || m_whole.height() != h)
        m_whole = QImage(w, h, QImage::Format_RGB32);
    if (converter.ConvertKeptRgb32(picture, conversion, m_whole.bits(), int(m_whole.bytesPerLine()))) {
        p.drawImage(dest, m_whole);
        return true;
    }
    // A deinterlaced picture comes as 24-bit pixels only.
    m_masked.resize(std::size_t(w) * std::size_t(h) * 3);
    if (!converter.ConvertKept(picture, conversion, m_masked.data(), w * 3))
        return false;
    // The QImage wraps m_masked without copying, and the painter draws it scaled before the buffer
    // is touched again.
    p.drawImage(dest, QImage(m_masked.data(), w, h, w * 3, QImage::Format_BGR888));
    return true;
}
