/*
 * Deinterlaces and mirrors packed pictures of 3 bytes a pixel, with rows width x 3 bytes apart and
 * no padding. DeinterlacePicture picks a filter by mode and copies the picture for any other mode;
 * source and target are separate buffers of the same size. Mode 1 rebuilds odd rows from their
 * neighbours, mode 2 blends every row vertically, and mode 3 replaces odd rows only where a comb
 * pattern shows. The blend helpers work on eight bytes at a time in 64-bit words. MirrorPicture
 * flips each row left to right in place.
 */
#include "PictureFilters.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Row = std::uint8_t*;
using ConstRow = const std::uint8_t*;

// memcpy allows any byte alignment; the order of bytes in the word does not matter, because every
// operation below stays inside each byte.
inline std::uint64_t Load8(ConstRow p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void Store8(Row p, std::uint64_t v)
{
    std::memcpy(p, &v, 8);
}

// Byte-wise floor(a/2) + floor(b/2), eight bytes at a time: the masks keep each byte's shifted
// bits inside its byte, and the sum cannot carry (127 + 127 < 256).
void BlendHalfHalf(ConstRow a, ConstRow b, Row out, std::size_t n)
{
    // The floors lose the low bits: a = b = 3 give 1 + 1 = 2, not 3, and a = b = 255 give 254.
    constexpr std::uint64_t kHalf = 0x7F7F7F7F7F7F7F7Full;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        Store8(out + i, ((Load8(a + i) >> 1) & kHalf) + ((Load8(b + i) >> 1) & kHalf));
    for (; i < n; ++i)
        out[i] = static_cast<std::uint8_t>((a[i] >> 1) + (b[i] >> 1));
}

// Byte-wise floor(a/4) + floor(b/2) + floor(c/4) (at most 63 + 127 + 63, no carry).
void BlendQuarterHalfQuarter(ConstRow a, ConstRow b, ConstRow c, Row out, std::size_t n)
{
    // Example: a = b = c = 255 give 63 + 127 + 63 = 253.
    constexpr std::uint64_t kHalf = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kQuarter = 0x3F3F3F3F3F3F3F3Full;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Store8(out + i, ((Load8(a + i) >> 2) & kQuarter) + ((Load8(b + i) >> 1) & kHalf)
                            + ((Load8(c + i) >> 2) & kQuarter));
    }
    for (; i < n; ++i)
        out[i] = static_cast<std::uint8_t>((a[i] >> 2) + (b[i] >> 1) + (c[i] >> 2));
}

// Byte-wise (a + b) >> 1.
void Average(ConstRow a, ConstRow b, Row out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>((a[i] + b[i]) >> 1);
}

// Even rows are copied and each odd row is the average of the rows above and below it. With an
// even height the last row has nothing below it and copies the row above: for 4 rows, row 1 =
// avg(0, 2) and row 3 = row 2.
void LineAverage(int width, ConstRow src, Row dst, int height)
{
    const std::size_t len = std::size_t(width) * 3;
    for (int r = 0; r < height; ++r) {
        Row out = dst + len * r;
        if (r % 2 == 0)
            std::memcpy(out, src + len * r, len);
        else if (r + 1 < height)
            Average(src + len * (r - 1), src + len * (r + 1), out, len);
        else
            std::memcpy(out, src + len * (r - 1), len);
    }
}

void ThreeLineBlend(int width, ConstRow src, Row dst, int height)
{
    const std::size_t len = std::size_t(width) * 3;
    // Under 3 rows there is nothing to blend around, so the picture is copied.
    if (height < 3) {
        std::memcpy(dst, src, len * height);
        return;
    }
    auto row = [&](int r) { return src + len * r; };
    BlendHalfHalf(row(0), row(1), dst, len);
    for (int r = 1; r <= height - 3; ++r)
        BlendQuarterHalfQuarter(row(r - 1), row(r), row(r + 1), dst + len * r, len);
    // Row height - 2 is blended from itself and the row above. For 5 rows: dst 0 = r0/r1, dst 1..2
    // = 1-2-1 blends, dst 3 = r2/r3, dst 4 = r4.
    BlendHalfHalf(row(height - 3), row(height - 2), dst + len * (height - 2), len);
    // The blend leaves the last row; it keeps the source's last row rather than a black line.
    std::memcpy(dst + len * (height - 1), row(height - 1), len);
}

// Comb score of one row for every pixel: how much the row stands out against both neighbours,
// less how much the neighbours differ from each other, weighted by channel (B 1, G 6, R 3).
void CombScores(int width, ConstRow src, int height, int r, int* scores)
{
    const std::size_t len = std::size_t(width) * 3;
    // Edge rows use their only neighbour on both sides, which needs at least 2 rows.
    ConstRow above = src + len * (r == 0 ? 1 : r - 1);
    ConstRow row = src + len * r;
    ConstRow below = src + len * (r == height - 1 ? height - 2 : r + 1);
    for (int x = 0; x < width; ++x) {
        int s = 0;
        static constexpr int kWeight[3] = {1, 6, 3};
        for (int c = 0; c < 3; ++c) {
            const int a = above[3 * x + c], v = row[3 * x + c], b = below[3 * x + c];
            // p is positive when v lies above or below both neighbours. Example: a = b = 100 and v
            // = 140 give 1600 and q = 0. With a = 100, b = 180 and v = 140, p = -1600 and q = 6400
            // x 625 >> 12 = 976.
            const int p = (b - v) * (a - v);
            const int q = ((a - b) * (a - b) * 625) >> 12;
            s += kWeight[c] * (p - q);
        }
        scores[x] = s;
    }
}

void CombAdaptive(int width, ConstRow src, Row dst, int height)
{
    const std::size_t len = std::size_t(width) * 3;
    if (height < 2) {
        std::memcpy(dst, src, len * height);
        return;
    }
    // A row combed by 1600 on every channel scores 10 x 1600 = 16000, and its measure of 64000
    // passes the threshold.
    constexpr int kCombThreshold = 2916;
    // prev holds the scores of the row above the odd row being filtered, starting with row 0.
    std::vector<int> prev(width), cur(width), next(width);
    CombScores(width, src, height, 0, prev.data());
    std::memcpy(dst, src, len);
    for (int r = 1; r < height; r += 2) {
        CombScores(width, src, height, r, cur.data());
        const bool last = r + 1 >= height;
        // An odd last row has no row below it: its neighbour's score counts as zero, and a
        // replaced pixel takes the row above.
        if (last)
            std::fill(next.begin(), next.end(), 0);
        else
            CombScores(width, src, height, r + 1, next.data());

        ConstRow above = src + len * (r - 1);
        ConstRow below = last ? above : src + len * (r + 1);
        ConstRow row = src + len * r;
        Row out = dst + len * r;
        for (int x = 0; x < width; ++x) {
            const int measure = prev[x] + 2 * cur[x] + next[x];
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = 3 * std::size_t(x) + c;
                out[i] = measure > kCombThreshold ? static_cast<std::uint8_t>((above[i] + below[i]) >> 1) : row[i];
            }
        }
        if (!last)
            std::memcpy(dst + len * (r + 1), src + len * (r + 1), len);
        // The scores of row r + 1 become the row above of the next odd row, r + 2.
        prev.swap(next);
    }
}

} // namespace

void DeinterlacePicture(int mode, int width, const std::uint8_t* source, std::uint8_t* target, int height)
{
    // Empty or negative sizes leave the target untouched.
    if (width <= 0 || height <= 0)
        return;
    switch (mode) {
    case 1:
        LineAverage(width, source, target, height);
        break;
    case 2:
        ThreeLineBlend(width, source, target, height);
        break;
    case 3:
        CombAdaptive(width, source, target, height);
        break;
    default:
        std::memcpy(target, source, std::size_t(width) * 3 * height);
        break;
    }
}

void MirrorPicture(std::uint8_t* picture, int width, int height)
{
    // A negative width gives rows of zero bytes; a width of 0 or 1 swaps nothing, and the middle
    // pixel of an odd width stays where it is.
    const std::size_t len = std::size_t(std::max(width, 0)) * 3;
    for (int r = 0; r < height; ++r) {
        Row row = picture + len * r;
        for (int left = 0, right = width - 1; left < right; ++left, --right) {
            std::uint8_t t[3];
            std::memcpy(t, row + 3 * left, 3);
            std::memcpy(row + 3 * left, row + 3 * right, 3);
            std::memcpy(row + 3 * right, t, 3);
        }
    }
}
