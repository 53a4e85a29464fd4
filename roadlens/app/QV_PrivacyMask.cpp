/*
 * Holds one camera's privacy-mask grid as a bit per cell, four bytes per row. The lowest bit of a
 * byte holds the lowest column of its eight. FromTable and ToTable move one camera's kSize-byte
 * block at offset camera x kSize of a shared table. Cells outside the grid read as unmasked, and
 * setting them does nothing.
 */
#include "QV_PrivacyMask.h"

#include <algorithm>

namespace {

bool InGrid(int row, int column)
{
    return row >= 0 && row < QV_PrivacyMask::kRows && column >= 0 && column < QV_PrivacyMask::kColumns;
}

} // namespace

bool QV_PrivacyMask::IsMasked(int row, int column) const
{
    if (!InGrid(row, column))
        return false;
    // Column 10 of row 2 is bit 2 of byte 9.
    return (bytes[size_t(4 * row + column / 8)] >> (column % 8)) & 1;
}

void QV_PrivacyMask::SetMasked(int row, int column, bool masked)
{
    if (!InGrid(row, column))
        return;
    uint8_t& byte = bytes[size_t(4 * row + column / 8)];
    const uint8_t bit = uint8_t(1u << (column % 8));
    byte = masked ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

uint32_t QV_PrivacyMask::RowWord(int row) const
{
    if (row < 0 || row >= kRows)
        return 0;
    const uint8_t* b = bytes.data() + 4 * row;
    // Little-endian, so bit c of the word is column c.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

QV_PrivacyMask QV_PrivacyMask::FromTable(std::span<const uint8_t> table, int camera)
{
    QV_PrivacyMask mask;
    // For a negative camera or a table too short for it, the mask stays as default-constructed.
    if (camera >= 0 && size_t(camera + 1) * kSize <= table.size())
        std::copy_n(table.begin() + camera * kSize, kSize, mask.bytes.begin());
    return mask;
}

bool QV_PrivacyMask::ToTable(std::span<uint8_t> table, int camera) const
{
    // Nothing is written when the camera's block would not fit in the table.
    if (camera < 0 || size_t(camera + 1) * kSize > table.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), table.begin() + camera * kSize);
    return true;
}
