// The pane's surfaces: a picture converted straight at the size shown against the whole
// picture converted and scaled by the painter as before (within a small tolerance: the scaler's
// fast bilinear filter against the painter's smooth one), black around it, masks over the
// picture as drawn, and surfaces never written while held.
#include "roadlens/codec/CCodecModuleFactory.h"
#include "roadlens/codec/CShownScaler.h"
#include "roadlens/playback/pane/CPaneSurface.h"

#include <QPainter>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A smooth YUV 4:2:0 picture: gradients in every plane.
CCodecH264::DecodedPicture Gradient(int width, int height)
{
    AVFrame* f = av_frame_alloc();
    f->format = 0; // AV_PIX_FMT_YUV420P
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 32) < 0)
        return {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f->data[0][y * f->linesize[0] + x] = uint8_t(16 + 200 * x / width);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            f->data[1][y * f->linesize[1] + x] = uint8_t(60 + 120 * y / height);
            f->data[2][y * f->linesize[2] + x] = uint8_t(200 - 100 * (x + y) / (width / 2 + height / 2));
        }
    return CCodecH264::DecodedPicture(f, [](const AVFrame* p) {
        AVFrame* q = const_cast<AVFrame*>(p);
        av_frame_free(&q);
    });
}

// A picture of fine texture (where filters differ) with its planes and rows placed `shift` bytes
// off a 64-byte boundary.
CCodecH264::DecodedPicture Textured(int w, int h, int shift)
{
    const int strides[3] = {(w + 63) / 64 * 64 + shift, (w / 2 + 63) / 64 * 64 + shift,
                            (w / 2 + 63) / 64 * 64 + shift};
    const int rows[3] = {h, h / 2, h / 2};
    std::size_t bytes = 64;
    for (int p = 0; p < 3; ++p)
        bytes += std::size_t(strides[p]) * rows[p] + 64;
    AVFrame* f = av_frame_alloc();
    f->format = 0; // AV_PIX_FMT_YUV420P
    f->width = w;
    f->height = h;
    f->buf[0] = av_buffer_alloc(bytes);
    auto at = (reinterpret_cast<std::uintptr_t>(f->buf[0]->data) + 63) / 64 * 64;
    for (int p = 0; p < 3; ++p) {
        f->data[p] = reinterpret_cast<uint8_t*>(at) + shift;
        f->linesize[p] = strides[p];
        for (int y = 0; y < rows[p]; ++y)
            for (int x = 0; x < (p ? w / 2 : w); ++x)
                f->data[p][std::ptrdiff_t(y) * strides[p] + x] = uint8_t((x * 37 + y * 101 + p * 53) ^ (x * y));
        at += (std::size_t(strides[p]) * rows[p] + 64) / 64 * 64;
    }
    return CCodecH264::DecodedPicture(f, [](const AVFrame* p) {
        AVFrame* q = const_cast<AVFrame*>(p);
        av_frame_free(&q);
    });
}

// The way the pane drew before: the whole picture as 32-bit pixels, scaled by the painter.
QImage Reference(IPictureConverter& converter, const CCodecH264::DecodedPicture& picture,
                 const CCodecH264::Conversion& c, QSize surface, QRect dest)
{
    QImage whole(picture->width, picture->height, QImage::Format_RGB32);
    EXPECT_TRUE(converter.ConvertKeptRgb32(picture, c, whole.bits(), int(whole.bytesPerLine())));
    QImage out(surface, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(dest, whole);
    return out;
}

// Mean absolute difference of the colour channels inside `r`, and the largest outside it.
double MeanDifference(const QImage& a, const QImage& b, QRect r)
{
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * r.width() * r.height());
}

bool BlackOutside(const QImage& image, QRect r)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!r.contains(x, y) && (image.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

} // namespace

TEST(PaneSurface, ShowsThePictureOfBeforeAtTheSameSizeAndPlace)
{
    auto converter = CCodecModuleFactory::Instance().CreatePictureConverter();
    const CCodecH264::DecodedPicture picture = Gradient(352, 240);
    ASSERT_TRUE(picture);
    const struct {
        const char* name;
        QSize surface;
        QRect dest;
        CCodecH264::Conversion conversion;
    } cases[] = {
        {"same size", {352, 240}, {0, 0, 352, 240}, {}},
        {"letterboxed, smaller", {400, 300}, {20, 40, 300, 204}, {}},
        {"larger, mirrored", {800, 560}, {0, 8, 800, 545}, {1, 0, 0, 0}},
        {"adjusted", {640, 480}, {0, 0, 640, 480}, {0, 20, 30, 0}},
        // A width off the converter's runs of 8, in the last rows and up to the right edge.
        {"to the bottom right corner", {400, 300}, {94, 60, 306, 240}, {}},
        {"odd width and height", {400, 300}, {11, 7, 333, 221}, {}},
    };
    CPaneSurface surfaces;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage& s = surfaces.Next(c.surface);
        s.fill(Qt::white); // whatever the last pass left
        ASSERT_TRUE(surfaces.DrawPicture(*converter, picture, {352, 240}, c.conversion, c.dest, false, {}));
        ASSERT_EQ(s.size(), c.surface);
        const QImage expected = Reference(*converter, picture, c.conversion, c.surface, c.dest);
        EXPECT_LT(MeanDifference(s, expected, c.dest), 2.5);
        EXPECT_TRUE(BlackOutside(s, c.dest));
    }
}

TEST(PaneSurface, MasksZoomsAndHeldSurfaces)
{
    auto converter = CCodecModuleFactory::Instance().CreatePictureConverter();
    const CCodecH264::DecodedPicture picture = Gradient(352, 240);
    CPaneSurface surfaces;

    // Masks cover their cells on the picture as the scaler drew it, scaled or zoomed past the
    // surface alike: given the whole picture as shown, where it was drawn.
    for (const QRect dest : {QRect(10, 10, 370, 252), QRect(-352, -240, 1056, 720)}) {
        SCOPED_TRACE(dest.width());
        const CCodecH264::Conversion mirrored{1, 0, 0, 0};
        const QImage unmasked = [&] {
            QImage& s = surfaces.Next({400, 300});
            EXPECT_TRUE(surfaces.DrawPicture(*converter, picture, {352, 240}, mirrored, dest, false, {}));
            return s.copy();
        }();
        QImage& masked = surfaces.Next({400, 300});
        std::vector<uint8_t> given;
        const CPaneSurface::MaskPicture record = [&](QImage& shown, const QRect& at, const uint8_t* bgr, int w, int h) {
            EXPECT_EQ(&shown, &masked);
            EXPECT_EQ(at, dest);
            EXPECT_EQ(shown, unmasked);
            given.assign(bgr, bgr + std::size_t(w) * h * 3);
        };
        ASSERT_TRUE(surfaces.DrawPicture(*converter, picture, {352, 240}, mirrored, dest, false, record));
        std::vector<uint8_t> whole(std::size_t(352) * 240 * 3);
        ASSERT_TRUE(converter->ConvertKept(picture, mirrored, whole.data(), 352 * 3));
        EXPECT_EQ(given, whole);
    }

    // A zoom reaching past the surface: the painter clips the scaled whole picture.
    const QRect zoomed(-352, -240, 1056, 720);
    QImage& zoom = surfaces.Next({352, 240});
    ASSERT_TRUE(surfaces.DrawPicture(*converter, picture, {352, 240}, {}, zoomed, true, {}));
    EXPECT_LT(MeanDifference(zoom, Reference(*converter, picture, {}, {352, 240}, zoomed), zoom.rect()), 2.5);

    // A surface the window still holds is never written; no picture leaves the surface black.
    const QImage held = surfaces.Next({352, 240});
    const QImage before = held.copy();
    surfaces.Next({352, 240});
    QImage& again = surfaces.Next({352, 240});
    EXPECT_FALSE(surfaces.DrawPicture(*converter, nullptr, {352, 240}, {}, {0, 0, 352, 240}, false, {}));
    EXPECT_TRUE(BlackOutside(again, {}));
    EXPECT_EQ(held, before);
}

TEST(PaneSurface, PicturesGiveTheSameBytesWhateverTheirAlignment)
{
    // Planes on 64-byte boundaries take the resize's widest kernels, planes on 32 its others;
    // planes on 16, which zimg cannot take, the FFmpeg scaler, made for the first such picture.
    auto converter = CCodecModuleFactory::Instance().CreatePictureConverter();
    for (const QSize shown : {QSize(400, 226), QSize(1000, 562), QSize(333, 187)}) {
        SCOPED_TRACE(shown.width());
        const int stride = shown.width() * 4 + CShownScaler::kRowSlack;
        std::vector<uint8_t> wide(std::size_t(stride) * shown.height()), narrow(wide.size()), odd(wide.size());
        ASSERT_TRUE(converter->ConvertShownRgb32(Textured(640, 360, 0), {}, wide.data(), stride, shown.width(),
                                                 shown.height(), false));
        ASSERT_TRUE(converter->ConvertShownRgb32(Textured(640, 360, 32), {}, narrow.data(), stride, shown.width(),
                                                 shown.height(), false));
        EXPECT_EQ(wide, narrow);
        ASSERT_TRUE(converter->ConvertShownRgb32(Textured(640, 360, 16), {}, odd.data(), stride, shown.width(),
                                                 shown.height(), false));
        const auto image = [&](std::vector<uint8_t>& v) {
            return QImage(v.data(), shown.width(), shown.height(), stride, QImage::Format_RGB32);
        };
        // Its filter differs on this texture; the picture is there all the same.
        EXPECT_FALSE(BlackOutside(image(odd), {}));
        // And back (the rows' slack aside): the graph made before serves again.
        ASSERT_TRUE(converter->ConvertShownRgb32(Textured(640, 360, 0), {}, odd.data(), stride, shown.width(),
                                                 shown.height(), false));
        EXPECT_TRUE(image(odd) == image(wide));
    }
}
