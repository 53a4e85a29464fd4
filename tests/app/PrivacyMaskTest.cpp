// The privacy mask on a shown or exported picture: only the set cells change, mirrored with
// the picture.
#include "roadlens/app/ApplyPrivacyMask.h"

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
