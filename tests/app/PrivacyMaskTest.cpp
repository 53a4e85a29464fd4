// The privacy mask on a shown or exported picture: only the set cells change, mirrored with
// the picture.
#include "roadlens/app/ApplyPrivacyMask.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

TEST(PrivacyMask, PixelatesTheSetCells)
{
    const int w = 128, h = 128; // cells of 4 x 4 pixels
    std::vector<uint8_t> picture(size_t(w * h * 3));
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = uint8_t(i * 7);
    auto changed = [&](const std::vector<uint8_t>& after) {
        std::vector<std::pair<int, int>> cells;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::memcmp(&after[size_t((y * w + x) * 3)], &picture[size_t((y * w + x) * 3)], 3) != 0)
                    cells.emplace_back(x / 4, y / 4);
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return cells;
    };
    const struct {
        int row, column;
        bool mirrored;
        std::pair<int, int> cell;
    } cases[] = {{0, 0, false, {0, 0}}, {31, 31, false, {31, 31}}, {0, 0, true, {31, 0}}, {5, 3, true, {28, 5}}};
    for (const auto& c : cases) {
        QV_PrivacyMask mask;
        mask.SetMasked(c.row, c.column, true);
        std::vector<uint8_t> after = picture;
        ApplyPrivacyMask(after.data(), w, h, mask, c.mirrored);
        EXPECT_EQ(changed(after), (std::vector<std::pair<int, int>>{c.cell})) << c.row << "," << c.column;
    }
}

// The cells over a picture already drawn scaled: each block's colour covers exactly its place on
// the surface, at the mirrored place on a mirrored picture, clipped to the surface; nothing else
// changes.
TEST(PrivacyMask, CoversTheCellsOfAScaledPicture)
{
    const int w = 128, h = 128; // cells of 4 x 4 pixels, blocks of 2 x 2
    std::vector<uint8_t> picture(size_t(w * h * 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &picture[size_t((y * w + x) * 3)];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 200; // B, G, R
        }
    const QRgb drawn = qRgb(1, 2, 3);
    QV_PrivacyMask mask;
    mask.SetMasked(5, 3, true); // pixels 12..15 across, 20..23 down
    const struct {
        const char* what;
        QRect dest;
        bool mirrored;
        QRect covered;  // on the 400 x 400 surface
        int block;      // shown size of a block
        QPoint source;  // the top-left block's colour comes from here
    } cases[] = {
        {"three times larger", {10, 20, 384, 384}, false, {46, 80, 12, 12}, 6, {12, 20}},
        {"smaller", {0, 0, 96, 96}, false, {9, 15, 3, 3}, 0, {12, 20}},
        {"mirrored", {0, 0, 256, 256}, true, {224, 40, 8, 8}, 4, {112, 20}},
        {"past the surface's edge", {-30, -44, 256, 256}, false, {0, 0, 2, 4}, 0, {12, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage surface(400, 400, QImage::Format_RGB32);
        surface.fill(drawn);
        CoverPrivacyMask(surface, c.dest, picture.data(), w, h, mask, c.mirrored);
        QRect changed;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                if (surface.pixel(x, y) != drawn)
                    changed |= QRect(x, y, 1, 1);
        EXPECT_EQ(changed, c.covered);
        if (c.block > 0) {
            // Four blocks, each of one colour: its top-left pixel's.
            const QPoint at = c.covered.topLeft();
            EXPECT_EQ(surface.pixel(at), qRgb(200, c.source.y(), c.source.x()));
            EXPECT_EQ(surface.pixel(at + QPoint(c.block - 1, c.block - 1)), surface.pixel(at));
            EXPECT_EQ(surface.pixel(at + QPoint(c.block, c.block)),
                      qRgb(200, c.source.y() + 2, c.source.x() + 2));
        }
    }
}
