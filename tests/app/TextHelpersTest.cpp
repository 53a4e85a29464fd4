/*
 * Unit checks of the app's free text, picture and report helpers, each called with hand-built
 * input and compared with exact expected output. The text checks cover 8-bit and fixed-width
 * UTF-16 decoding, C-locale number parsing, and fitting text to a width with a supplied measuring
 * function. The mosaic checks compare the RGB buffer and QImage versions against hand-derived
 * colours and against a pixel-by-pixel reference, while guard bytes past the buffer catch writes
 * over the edge. The grade checks cover letters, score limits and the dial's corner points.
 */
#include "roadlens/app/Mosaic.h"
#include "roadlens/app/ReportGrades.h"
#include "roadlens/app/TextConvert.h"
#include "roadlens/app/TextFit.h"
#include "roadlens/app/TextNumbers.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(TextConvert, EightBitTextsAsUtf8OrWindows1252)
{
    EXPECT_EQ(AnsiToString("VUDAR-7"), QStringLiteral("VUDAR-7"));
    // Valid UTF-8 is decoded as such and stops at the embedded zero, so "tail" is dropped.
    EXPECT_EQ(AnsiToString(QByteArray("caf\xc3\xa9\0tail", 10)), QStringLiteral("café"));
    // Bytes that are not valid UTF-8 are read as Windows-1252: 0xE9 is é, 0x80 is € and 0x9F is Ÿ.
    EXPECT_EQ(AnsiToString("caf\xe9 \x80 \x9f"), QStringLiteral("café € Ÿ"));
    EXPECT_EQ(AnsiToString(QByteArray()), QString());
    EXPECT_EQ(WideToUtf8(QStringLiteral("é")), QByteArray("\xc3\xa9"));
}

TEST(TextConvert, FixedFieldStopsAtZeroOrTwelveUnits)
{
    // Builds the 24-byte field: up to 12 UTF-16 units, low byte first, with zeros after. A
    // 16-letter text fills all 12 units with no zero, so the reader must stop at 12 on its own.
    const auto field = [](const QString& s) {
        std::vector<unsigned char> bytes(24, 0);
        for (qsizetype i = 0; i < s.size() && i < 12; ++i) {
            bytes[2 * i] = static_cast<unsigned char>(s[i].unicode() & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(s[i].unicode() >> 8);
        }
        return bytes;
    };
    EXPECT_EQ(FixedTextToString(field(QStringLiteral("12가3")).data()), QStringLiteral("12가3"));
    EXPECT_EQ(FixedTextToString(field(QStringLiteral("ABCDEFGHIJKLMNOP")).data()), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(FixedTextToString(field(QString()).data()), QString());
}

TEST(TextNumbers, LeadingNumbersInTheCLocale)
{
    // LeadingInt skips leading spaces, stops at the first non-digit, gives 0 when there are no
    // digits, and clamps out-of-range values to the int limits.
    EXPECT_EQ(LeadingInt(u"12abc"), 12);
    EXPECT_EQ(LeadingInt(u"  -5"), -5);
    EXPECT_EQ(LeadingInt(u"abc"), 0);
    EXPECT_EQ(LeadingInt(u"99999999999"), 2147483647);
    EXPECT_EQ(LeadingInt(u"-99999999999"), -2147483647 - 1);
    // LeadingDouble reads the C-locale form, with an exponent and without a leading digit; "nan"
    // is not taken as a number.
    EXPECT_DOUBLE_EQ(LeadingDouble(u"0.55"), 0.55);
    EXPECT_DOUBLE_EQ(LeadingDouble(u" -1.5e2x"), -150.0);
    EXPECT_DOUBLE_EQ(LeadingDouble(u".5"), 0.5);
    EXPECT_DOUBLE_EQ(LeadingDouble(u"2,55"), 2.0); // a comma ends the number
    EXPECT_DOUBLE_EQ(LeadingDouble(u"abc"), 0.0);
    EXPECT_DOUBLE_EQ(LeadingDouble(u"nan"), 0.0);
    // FormatFixed rounds to the given places, so 0.456 gives 0.46.
    EXPECT_EQ(FormatFixed(0.456f, 2), QStringLiteral("0.46"));
    EXPECT_EQ(FormatFixed(0.4, 6), QStringLiteral("0.400000"));
}

TEST(Mosaic, BlocksTakeTheirTopLeftColour)
{
    // A 6 x 5 picture with every pixel distinct; cell 4 x 4 at (1, 1) makes four 2 x 2 blocks.
    const int w = 6, h = 5;
    // Bytes 0, 1, 2 and so on, so every pixel has its own colour.
    std::vector<uint8_t> picture(w * h * 3);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> before = picture;
    MosaicBlockBuffer(4, 4, 1, 1, picture.data(), w, h);
    const auto px = [&](const std::vector<uint8_t>& p, int x, int y) {
        return std::vector<uint8_t>(p.begin() + (y * w + x) * 3, p.begin() + (y * w + x) * 3 + 3);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
            // Inside the cell each pixel takes the colour of its 2 x 2 block's top-left, so x = 4
            // gives 1 + (3 / 2) * 2 = 3. Outside the cell nothing changes.
            const int bx = inside ? 1 + (x - 1) / 2 * 2 : x;
            const int by = inside ? 1 + (y - 1) / 2 * 2 : y;
            EXPECT_EQ(px(picture, x, y), px(before, bx, by)) << x << ',' << y;
        }
    }

    // Cells under 2 pixels stay; a cell hanging over the edge is clipped, not written past it.
    std::vector<uint8_t> guarded(w * h * 3 + 16, 0xAB);
    for (int i = 0; i < w * h * 3; ++i)
        guarded[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> copy = guarded;
    // A cell 1 pixel long in one direction has blocks of 0 pixels, so nothing changes.
    MosaicBlockBuffer(1, 8, 0, 0, guarded.data(), w, h);
    EXPECT_EQ(guarded, copy);
    // An 8 x 8 cell hanging over the bottom-right corner. Pixel (5, 4) takes the colour the copy
    // held at (4, 3), and the guard bytes stay 0xAB.
    MosaicBlockBuffer(8, 8, 3, 4, guarded.data(), w, h);
    EXPECT_TRUE(std::all_of(guarded.end() - 16, guarded.end(), [](uint8_t b) { return b == 0xAB; }));
    EXPECT_EQ(px(guarded, 5, 4), px(copy, 4, 3));

    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(x * 60, y * 60, 7));
    // A 4 x 4 cell on a 4 x 4 image gives 2 x 2 blocks, so x = 3 (red 180) takes the red 120 of x
    // = 2, which is x / 2 * 120.
    MosaicBlockDC(4, 4, 0, 0, image);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(x / 2 * 120, y / 2 * 120, 7)) << x << ',' << y;
}

// The row fill of 32-bit pictures gives what pixel and setPixel give, whatever the format's
// alpha handling; cells over the edge stay inside the picture.
TEST(Mosaic, BlockFillMatchesPixelByPixelInEveryFormat)
{
    // Reference fill. Blocks are half the cell each way, with cellWidth / bw of them across, so a
    // 6-wide cell gives two 3-wide blocks. A block whose top-left lies outside is skipped and the
    // rest are clipped, with colours copied by pixel and setPixel.
    const auto slow = [](int cellHeight, int cellWidth, int cellX, int cellY, QImage& picture) {
        const int bw = cellWidth / 2, bh = cellHeight / 2;
        if (bw < 1 || bh < 1)
            return;
        for (int j = 0; j < cellHeight / bh; ++j)
            for (int i = 0; i < cellWidth / bw; ++i) {
                const int x0 = cellX + i * bw, y0 = cellY + j * bh;
                if (x0 < 0 || y0 < 0 || x0 >= picture.width() || y0 >= picture.height())
                    continue;
                const QRgb colour = picture.pixel(x0, y0);
                for (int y = y0; y < std::min(y0 + bh, picture.height()); ++y)
                    for (int x = x0; x < std::min(x0 + bw, picture.width()); ++x)
                        picture.setPixel(x, y, colour);
            }
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32,
                                        QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
        // Built with varying alpha and then converted, so each format stores its own bytes for the
        // same colours.
        QImage picture(13, 9, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x * 19, y * 27, 200, 40 + x * 10 + y));
        picture = picture.convertToFormat(format);
        // An opaque format's alpha byte as some other writer left it.
        if (format == QImage::Format_RGB32)
            reinterpret_cast<QRgb*>(picture.scanLine(3))[4] = 0x12345678;
        QImage expected = picture.copy();
        // The second cell hangs over the right and bottom edges of the 13 x 9 picture; the third
        // is one pixel wide and changes nothing.
        for (const QRect cell : {QRect(1, 1, 6, 4), QRect(9, 6, 8, 6), QRect(0, 0, 1, 5)}) {
            MosaicBlockDC(cell.height(), cell.width(), cell.x(), cell.y(), picture);
            slow(cell.height(), cell.width(), cell.x(), cell.y(), expected);
        }
        EXPECT_EQ(picture, expected) << format;
        for (int y = 0; y < picture.height(); ++y)
            EXPECT_EQ(std::memcmp(picture.constScanLine(y), expected.constScanLine(y), size_t(picture.width()) * picture.depth() / 8), 0)
                << format << " row " << y;
    }
}

TEST(TextFit, LongestPrefixThatEndsBeforeTheRightEdge)
{
    // Every UTF-16 unit counts 10 pixels, so text of n units ends at left + 10n. A prefix fits
    // only if that end is below right: from 15, "abcd" ends at 55 < 60 but "abcde" ends at 65.
    const auto tenEach = [](const QString& s) { return int(s.size()) * 10; };
    const struct {
        const char* text;
        int left, right;
        const char* fitted;
    } cases[] = {
        {"abcdef", 0, 61, "abcdef"}, // 60 < 61
        {"abcdef", 0, 60, "abcde"},  // ending exactly at the edge does not fit
        {"abcdef", 15, 60, "abcd"},
        {"abcdef", 0, 10, ""},
        {"abcdef", 50, 40, ""},
        {"", 0, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitTextToWidth(QString::fromLatin1(c.text), c.left, c.right, tenEach), QString::fromLatin1(c.fitted))
            << c.text << ' ' << c.left << ' ' << c.right;
    // A character outside the basic plane is never cut in half.
    const QString withEmoji = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F697") + QStringLiteral("c");
    // The car is two UTF-16 units, 20 pixels. With the edge at 40, "ab" plus the car ends at 40
    // and does not fit, so the whole car is dropped rather than half of it.
    EXPECT_EQ(FitTextToWidth(withEmoji, 0, 40, tenEach), QStringLiteral("ab"));
    EXPECT_EQ(FitTextToWidth(withEmoji, 0, 41, tenEach), withEmoji.left(4));
}

TEST(ReportGrades, LettersScoresAndDial)
{
    const struct {
        int grade;
        const char* letter;
    } letters[] = {{5, "A"}, {4, "B"}, {3, "C"}, {2, "D"}, {1, "E"}, {0, "E"}, {6, "E"}, {-1, "E"}};
    for (const auto& c : letters)
        EXPECT_EQ(GetGradeLetter(c.grade), QString::fromLatin1(c.letter)) << c.grade;

    // Limits come in descending order, and a score at or above a limit gets that letter, so 90 is
    // A, 89 is B and anything below 60 is E.
    const std::array<int, 4> limits{90, 80, 70, 60};
    const struct {
        int score;
        const char* letter;
    } scores[] = {{100, "A"}, {90, "A"}, {89, "B"}, {70, "C"}, {60, "D"}, {59, "E"}, {-5, "E"}};
    for (const auto& c : scores) {
        EXPECT_EQ(ScoreToGrade(c.score, limits), QString::fromLatin1(c.letter)) << c.score;
        EXPECT_EQ(ScoreToGrade(c.score), QString::fromLatin1(c.letter)) << c.score; // defaults without settings
    }

    // With no grades every point sits at the centre (201, 300).
    for (const QPoint& p : ReportDialPoints(300, {}))
        EXPECT_EQ(p, QPoint(201, 300));
    // All grades 5 give a regular octagon of radius 110, going clockwise from the top. (201, 190)
    // is 110 above the centre, and the diagonals lie 77 to 78 off it, which is 110 * 0.707 within
    // the one-pixel tolerance.
    const auto octagon = ReportDialPoints(300, {5, 5, 5, 5, 5, 5, 5, 5});
    const QPoint expected[8] = {{201, 190}, {278, 222}, {311, 300}, {278, 377},
                                {201, 410}, {123, 377}, {91, 300},  {123, 222}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(octagon[k].x(), expected[k].x(), 1) << k;
        EXPECT_NEAR(octagon[k].y(), expected[k].y(), 1) << k;
    }
    // Grade 1 at point 2, the right-hand one, lands 22 pixels right of x 201, and five such steps
    // give the radius of 110 above.
    EXPECT_EQ(ReportDialPoints(0, {0, 0, 1, 0, 0, 0, 0, 0})[2], QPoint(223, 0)); // 22 pixels a grade step
}

} // namespace
