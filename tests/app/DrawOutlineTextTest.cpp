// Outlined and plain overlay text: where the anchor puts the text, and what the outline adds.
#include "roadlens/app/DrawOutlineText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Every test image is filled with this grey, and InkBox counts any pixel that differs from it as
// drawn.
const QColor kGround(128, 128, 128);

QFont TestFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(16);
    return f;
}

// Bounding box of every pixel that differs from the ground.
QRect InkBox(const QImage& image)
{
    // A null QRect grows by union with each 1 x 1 rect, so an image with no ink gives an empty
    // box, which AnchorPlacesTheText asserts against.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kGround.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage Draw(int align, int outline, const QString& text = QStringLiteral("HHH"))
{
    QImage image(240, 80, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter p(&image);
    // The anchor is the centre of the 240 x 80 image, so text aligned to either side or edge still
    // fits.
    DrawOutlineText(p, 120, 40, align, TestFont(), Qt::white, text, outline);
    return image;
}

} // namespace

TEST(DrawOutlineText, AnchorPlacesTheText)
{
    const QFontMetrics m(TestFont());
    const int capHeight = m.capHeight();
    // The expected edges come from the metrics. Top alignment puts the line's top at y 40, so the
    // top of H is at 40 + ascent - capHeight. Baseline alignment puts H's bottom row at 39 and its
    // top at 40 - capHeight. Bottom alignment ends the descent at 40, so H ends at 40 - descent -
    // 1.
    const struct {
        const char* what;
        int align;
        int left, right, top, bottom;  // expected ink box edges, -1 when not checked
    } cases[] = {
        {"left top", TA_LEFT | TA_TOP, 120, -1, 40 + m.ascent() - capHeight, -1},
        {"right bottom", TA_RIGHT | TA_BOTTOM, -1, 120, -1, 40 - m.descent() - 1},
        {"centre baseline", TA_CENTER | TA_BASELINE, -1, -1, 40 - capHeight, 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect box = InkBox(Draw(c.align, 0));
        ASSERT_FALSE(box.isEmpty());
        if (c.left >= 0) {
            EXPECT_NEAR(box.left(), c.left, 2);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(box.right(), c.right, 2);
        }
        if (c.top >= 0) {
            EXPECT_NEAR(box.top(), c.top, 1);
        }
        if (c.bottom >= 0) {
            EXPECT_NEAR(box.bottom(), c.bottom, 1);
        }
        // Centred text has no edge to check, so the middle of its ink must land on the anchor x.
        if (c.align == (TA_CENTER | TA_BASELINE)) {
            EXPECT_NEAR(box.center().x(), 120, 2);
        }
    }
}

TEST(DrawOutlineText, OutlineIsBlackAroundTheText)
{
    const QImage plain = Draw(TA_LEFT | TA_TOP, 0);
    const QImage outlined = Draw(TA_LEFT | TA_TOP, 1);
    // Starting at 255 means an image with no darker pixel returns 255.
    auto darkest = [](const QImage& image) {
        int v = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                v = std::min(v, qGray(image.pixel(x, y)));
        return v;
    };
    EXPECT_GE(darkest(plain), 128);  // white over grey never darkens
    EXPECT_LT(darkest(outlined), 40);
    // The outline reaches one pixel beyond the text on every side.
    EXPECT_EQ(InkBox(outlined), InkBox(plain).adjusted(-1, -1, 1, 1));
    // The text itself stays in its colour at its place.
    const QRect box = InkBox(plain);
    // More than 20 pure white pixels inside the plain text's box show that the outline left the
    // glyphs in their colour.
    int white = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            white += outlined.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 20);
}

TEST(DrawOutlineText, LeavesFontAndColourSet)
{
    // The image is never filled because only the painter's state is checked, not its pixels.
    QImage image(40, 40, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor colour(12, 200, 90);
    DrawOutlineText(p, 0, 0, TA_LEFT, TestFont(), colour, QStringLiteral("x"), 1);
    // Callers can keep drawing with the font and pen that DrawOutlineText leaves set.
    EXPECT_EQ(p.font().pixelSize(), 16);
    EXPECT_EQ(p.pen().color(), colour);
}
