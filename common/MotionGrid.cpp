/*
 * Converts the motion grid between twelve 15-bit row words and the recorder's comma-separated hex
 * text, and maps cells to client-area rectangles and back. Encoding widens each cell into three
 * mask bits; decoding samples one bit per cell from each row's first word pair.
 */
#include "MotionGrid.h"

#include "common/core/UnicodeEscape.h"

namespace {

constexpr int kWords = 72;
constexpr int kWordsPerRow = 6;
constexpr int kDigitsPerWord = 8;

// A row word as the 45-bit mask it stands for: every cell three mask bits wide.
uint64_t RowMask(uint16_t row)
{
    // Example: row 0b101 (cells 0 and 2) gives 0x7 | 0x7 << 6 = 0x1C7.
    uint64_t mask = 0;
    for (int c = 0; c < kMotionGridColumns; ++c)
        if ((row >> c) & 1u)
            mask |= uint64_t{7} << (3 * c);
    return mask;
}

// Word k of the text; characters beyond its end count as 0.
uint32_t WordAt(const QString& text, int k)
{
    uint32_t word = 0;
    for (int i = 0; i < kDigitsPerWord; ++i) {
        // Word k starts at character 9k (eight digits and a comma); positions past the end of the
        // text add 0 digits.
        const qsizetype at = qsizetype(k) * (kDigitsPerWord + 1) + i;
        word = word << 4 | uint32_t(at < text.size() ? HexDigitValue(text[at]) : 0);
    }
    return word;
}

} // namespace

QString EncodeMotionGrid(const MotionGridRows& rows)
{
    QString text;
    text.reserve(kMotionGridTextLength);
    for (int r = 0; r < kMotionGridRows; ++r) {
        const uint64_t mask = RowMask(rows[r]);
        const uint32_t pair[2] = {uint32_t(mask), uint32_t(mask >> 32)};
        for (int k = 0; k < kWordsPerRow; ++k) {
            // A comma goes before every word but the first, so 72 words and 71 commas make exactly
            // the 647 reserved characters.
            if (!text.isEmpty())
                text += QLatin1Char(',');
            text += QStringLiteral("%1").arg(pair[k % 2], kDigitsPerWord, 16, QLatin1Char('0'));
        }
    }
    return text;
}

MotionGridRows DecodeMotionGrid(const QString& text)
{
    MotionGridRows rows{};
    for (int r = 0; r < kMotionGridRows; ++r) {
        // Only words 6r and 6r + 1 are read; the two repeats of the pair are ignored.
        const uint64_t mask = WordAt(text, kWordsPerRow * r) | uint64_t(WordAt(text, kWordsPerRow * r + 1)) << 32;
        for (int c = 0; c < kMotionGridColumns; ++c) {
            // Column 10 straddles the two words; its bit is read from the high word.
            const int bit = c == 10 ? 32 : 3 * c;
            if ((mask >> bit) & 1u)
                rows[r] |= uint16_t(1u << c);
        }
    }
    static_assert(kWords == kWordsPerRow * kMotionGridRows);
    return rows;
}

QRect MotionCellRect(QSize client, int row, int column)
{
    const int w = client.width() / kMotionGridColumns, h = client.height() / kMotionGridRows;
    return QRect(column * w, row * h, w, h);
}

std::optional<MotionCell> MotionCellAt(QSize client, QPoint point)
{
    // Under 15 pixels wide or 12 high the cell size is zero, and no point lies in a cell.
    const int w = client.width() / kMotionGridColumns, h = client.height() / kMotionGridRows;
    if (w <= 0 || h <= 0 || point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const int column = point.x() / w, row = point.y() / h;
    // With width 100, w is 6, so x = 92 gives column 15 and no cell: the last 10 pixels belong to
    // none.
    if (column >= kMotionGridColumns || row >= kMotionGridRows)
        return std::nullopt;
    return MotionCell{row, column};
}

bool SetMotionCell(MotionGridRows& rows, MotionCell cell, bool selected)
{
    if (IsMotionCellSet(rows, cell) == selected)
        return false;
    // Only reached when the state differs, so flipping the bit sets or clears it as asked.
    rows[cell.row] ^= uint16_t(1u << cell.column);
    return true;
}
