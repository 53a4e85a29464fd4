#pragma once
// The privacy mask of one camera: a 32 x 32 grid over the picture, kept as 32 row words of
// 32 bits, little-endian, row 0 at the top; bit c of word r is the cell in row r, column c;
// 1 = masked. The settings keep eight of them one after another, camera 0 first.
//
// Columns are those of the picture as the camera recorded it: a mirrored view shows mask
// column 31 - c at its column c.

#include <array>
#include <cstdint>
#include <span>

struct QV_PrivacyMask {
    static constexpr int kRows = 32;
    static constexpr int kColumns = 32;
    static constexpr int kSize = 128;

    std::array<uint8_t, kSize> bytes{};

    // False for a cell outside the grid.
    bool IsMasked(int row, int column) const;
    // A cell outside the grid changes nothing.
    void SetMasked(int row, int column, bool masked);
    void Clear() { bytes.fill(0); }

    uint32_t RowWord(int row) const;

    // Camera `camera` (0..7) of a table of eight masks; an empty mask for a camera outside it
    // or a table too short to hold it.
    static QV_PrivacyMask FromTable(std::span<const uint8_t> table, int camera);
    // Writes the mask into its place in the table; false when the table has no such place.
    bool ToTable(std::span<uint8_t> table, int camera) const;

    bool operator==(const QV_PrivacyMask&) const = default;
};
