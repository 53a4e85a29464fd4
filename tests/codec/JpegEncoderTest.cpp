// JPEG stills and Motion-JPEG frames: what is encoded decodes back to the picture, lengths are
// the real ones, and failures are reported with nothing left behind.

#include "roadlens/codec/CJpegEncoder.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A smooth picture with a few colour fields: what stills of a road scene look like to JPEG.
QImage Scene(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(40 + 180 * x / width, 60 + 150 * y / height, 200 - 120 * (x + y) / (width + height));
    }
    // Coloured patches with soft edges: hard edges lose chroma to the 2x2 subsampling.
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    const struct { double x, y; QColor colour; } patches[] = {{0.3, 0.35, QColor(230, 40, 30)}, {0.65, 0.6, QColor(20, 160, 60)}};
    for (const auto& p : patches) {
        const QPointF centre(width * p.x, height * p.y);
        const double radius = std::min(width, height) * 0.3;
        QRadialGradient gradient(centre, radius);
        QColor clear = p.colour;
        clear.setAlpha(0);
        gradient.setColorAt(0, p.colour);
        gradient.setColorAt(0.4, p.colour);
        gradient.setColorAt(1, clear);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
    return image;
}

// Busy content that compresses badly, to make a large JPEG.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::srand(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(std::rand() & 255, std::rand() & 255, std::rand() & 255);
    }
    return image;
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

Decoded DecodeJpeg(const QByteArray& jpeg)
{
    Decoded d;
    tjhandle h = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    if (tjDecompressHeader3(h, data, jpeg.size(), &d.width, &d.height, &subsampling, &colourspace) == 0) {
        d.rgb.resize(std::size_t(d.width) * d.height * 3);
        if (tjDecompress2(h, data, jpeg.size(), d.rgb.data(), d.width, 0, d.height, TJPF_RGB, 0) != 0)
            d.rgb.clear();
    }
    tjDestroy(h);
    return d;
}

// Mean and largest absolute difference per channel between the decoded JPEG and the picture.
struct Error {
    double mean = 1e9;
    int max = 1 << 30;
};

Error Compare(const Decoded& d, const QImage& original)
{
    Error e;
    if (d.rgb.empty() || d.width != original.width() || d.height != original.height())
        return e;
    const QImage reference = original.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    e.max = 0;
    for (int y = 0; y < d.height; ++y) {
        const uchar* ref = reference.constScanLine(y);
        const unsigned char* got = d.rgb.data() + std::size_t(y) * d.width * 3;
        for (int i = 0; i < d.width * 3; ++i) {
            const int diff = std::abs(int(ref[i]) - int(got[i]));
            sum += diff;
            e.max = std::max(e.max, diff);
        }
    }
    e.mean = sum / (double(d.width) * d.height * 3);
    return e;
}

// Quality 80 on smooth content: about 1.7 on average and 16 at worst (per channel, 0..255).
constexpr double kMeanTolerance = 2.5;
constexpr int kMaxTolerance = 24;

// First entry of the first quantisation table: libjpeg's luminance DC step 16 scaled for the
// quality (quality 80 scales by 40%, giving 6).
int FirstQuantisationStep(const QByteArray& jpeg)
{
    const int at = jpeg.indexOf("\xFF\xDB");
    return at >= 0 && at + 5 < jpeg.size() ? static_cast<unsigned char>(jpeg[at + 5]) : -1;
}

} // namespace

TEST(JpegEncoder, EncodesEveryPictureLayoutBackToThePicture)
{
    const QImage scene = Scene(97, 61); // not a multiple of the 16x16 blocks
    const struct { const char* name; QImage::Format format; } layouts[] = {
        {"RGB32", QImage::Format_RGB32},
        {"ARGB32", QImage::Format_ARGB32},
        {"RGB888", QImage::Format_RGB888},
        {"BGR888", QImage::Format_BGR888},
        {"RGBA8888", QImage::Format_RGBA8888},
        {"RGB30 (converted)", QImage::Format_RGB30},
        {"Grayscale8", QImage::Format_Grayscale8},
    };
    CJpegEncoder encoder;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const QImage picture = scene.convertToFormat(layout.format);
        int length = -1;
        QByteArray jpeg;
        ASSERT_EQ(encoder.EncodeToMemory(length, picture, jpeg), 1);
        EXPECT_EQ(length, jpeg.size());
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8") && jpeg.endsWith("\xFF\xD9"));
        EXPECT_EQ(FirstQuantisationStep(jpeg), 6);
        const Error e = Compare(DecodeJpeg(jpeg), picture);
        EXPECT_LE(e.mean, kMeanTolerance);
        EXPECT_LE(e.max, kMaxTolerance);
    }
}

TEST(JpegEncoder, ReportsEachPicturesOwnLength)
{
    // The buffer of a large picture must not leak into the length of the next, smaller one.
    CJpegEncoder encoder;
    int length = 0;
    QByteArray large, small, fresh;
    ASSERT_EQ(encoder.EncodeToMemory(length, Noise(640, 480), large), 1);
    ASSERT_EQ(encoder.EncodeToMemory(length, Scene(32, 16), small), 1);
    EXPECT_EQ(length, small.size());
    EXPECT_LT(small.size(), large.size() / 10);

    CJpegEncoder other;
    int freshLength = 0;
    ASSERT_EQ(other.EncodeToMemory(freshLength, Scene(32, 16), fresh), 1);
    EXPECT_EQ(small, fresh);
}

TEST(JpegEncoder, SavesTheSameBytesToAFile)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("20240105_090307_Cap.jpg"));
    CJpegEncoder encoder;
    const QImage picture = Scene(320, 240);
    ASSERT_EQ(encoder.SaveToFile(picture, path), 1);
    int length = 0;
    QByteArray jpeg;
    ASSERT_EQ(encoder.EncodeToMemory(length, picture, jpeg), 1);
    EXPECT_EQ(testenv::ReadAll(path), jpeg);
    const Error e = Compare(DecodeJpeg(testenv::ReadAll(path)), picture);
    EXPECT_LE(e.mean, kMeanTolerance);
}

TEST(JpegEncoder, ReportsFailuresAndLeavesFilesAlone)
{
    testenv::ScratchDir dir;
    CJpegEncoder encoder;

    // A folder that cannot exist (its parent is a file) fails even for root.
    const QString blocker = dir.File(QStringLiteral("not-a-folder"));
    ASSERT_TRUE(testenv::WriteAll(blocker, "x"));
    EXPECT_EQ(encoder.SaveToFile(Scene(64, 48), blocker + QStringLiteral("/still.jpg")), 0);
    EXPECT_EQ(encoder.SaveToFile(Scene(64, 48), dir.File(QStringLiteral("missing/still.jpg"))), 0);

    // Nothing to encode: refused, and an existing file of that name keeps its bytes.
    const QString existing = dir.File(QStringLiteral("existing.jpg"));
    ASSERT_TRUE(testenv::WriteAll(existing, "earlier picture"));
    EXPECT_EQ(encoder.SaveToFile(QImage(), existing), 0);
    EXPECT_EQ(testenv::ReadAll(existing), QByteArray("earlier picture"));

    int length = 5;
    QByteArray buffer("stale");
    EXPECT_EQ(encoder.EncodeToMemory(length, QImage(), buffer), 0);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(buffer.isEmpty());

    // The folder holds only what was there before: no temporary files left over.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
