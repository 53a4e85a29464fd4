// The motion grid: its text read and written as a table of texts and the rows they stand
// for, and the cells on a 720 x 480 client area.
#include "common/MotionGrid.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// 72 words from a list of word values, indices not listed being 0.
QString Words(const std::map<int, QString>& words)
{
    QStringList all;
    for (int k = 0; k < 72; ++k)
        all << (words.count(k) ? words.at(k) : QStringLiteral("00000000"));
    return all.join(QLatin1Char(','));
}

QString EveryPair(const QString& low, const QString& high)
{
    std::map<int, QString> words;
    for (int k = 0; k < 72; ++k)
        words[k] = k % 2 ? high : low;
    return Words(words);
}

MotionGridRows Rows(std::initializer_list<std::pair<int, uint16_t>> set)
{
    MotionGridRows rows{};
    for (const auto& [row, word] : set)
        rows[row] = word;
    return rows;
}

MotionGridRows AllRows(uint16_t word)
{
    MotionGridRows rows;
    rows.fill(word);
    return rows;
}

struct TextCase {
    const char* what;
    QString text;
    MotionGridRows rows;     // what the text reads as
    QString writtenBack;     // what those rows write
};

const QString kEmpty = Words({});
const QString kFull = EveryPair(QStringLiteral("ffffffff"), QStringLiteral("00001fff"));
const QString kCell00 = Words({{0, "00000007"}, {2, "00000007"}, {4, "00000007"}});
const QString kCell0_10 = Words({{0, "c0000000"}, {1, "00000001"}, {2, "c0000000"}, {3, "00000001"},
                                 {4, "c0000000"}, {5, "00000001"}});
// Row 3: cell (3, 1) in the first pair, other cells in the second and third.
const QString kRowPairsDiffer = Words({{18, "00000038"}, {20, "ffffffff"}, {21, "00001fff"}, {22, "00000007"}});
const QString kRowPairsEqual = Words({{18, "00000038"}, {20, "00000038"}, {22, "00000038"}});

std::vector<TextCase> TextCases()
{
    return {
        {"empty grid", kEmpty, MotionGridRows{}, kEmpty},
        {"full grid", kFull, AllRows(0x7FFF), kFull},
        {"cell (0, 0) alone", kCell00, Rows({{0, 0x0001}}), kCell00},
        {"cell (0, 10) alone", kCell0_10, Rows({{0, 0x0400}}), kCell0_10},
        {"upper case", kFull.toUpper(), AllRows(0x7FFF), kFull},
        {"three pairs differ", kRowPairsDiffer, Rows({{3, 0x0002}}), kRowPairsEqual},
        // Only the bits that stand for a column count: low bits 31 and 30 of column 10 are
        // not read, its high bit 0 is.
        {"column 10 read from the high word", Words({{0, "c0000000"}}), MotionGridRows{}, kEmpty},
        {"column 10 from high bit 0 alone", Words({{1, "00000001"}}), Rows({{0, 0x0400}}), kCell0_10},
        {"not a hex digit counts as 0", EveryPair(QStringLiteral("ffffffzz"), QStringLiteral("00001fff")),
         AllRows(0x7FF8), EveryPair(QStringLiteral("fffffe00"), QStringLiteral("00001fff"))},
        // Digits stay at their places: "00001f" is 0x00001f00 with the last two missing, so
        // of the high word only bit 10 (column 14) counts.
        {"short text", QStringLiteral("ffffffff,00001f"), Rows({{0, 0x43FF}}),
         Words({{0, "3fffffff"}, {1, "00001c00"}, {2, "3fffffff"}, {3, "00001c00"}, {4, "3fffffff"}, {5, "00001c00"}})},
        {"empty text", QString(), MotionGridRows{}, kEmpty},
    };
}

} // namespace

TEST(MotionGridText, ReadsAndWritesEveryCase)
{
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeMotionGrid(c.text), c.rows);
        const QString written = EncodeMotionGrid(c.rows);
        EXPECT_EQ(written, c.writtenBack);
        EXPECT_EQ(written.size(), kMotionGridTextLength);
        EXPECT_EQ(DecodeMotionGrid(written), c.rows);
    }
    EXPECT_EQ(kEmpty.size(), 647);
}

// Select all sets bit 15 too; the text gets every cell and nothing more.
TEST(MotionGridText, SelectAllWritesTheFullGrid)
{
    EXPECT_EQ(EncodeMotionGrid(AllRows(0xFFFF)), kFull);
    EXPECT_EQ(DecodeMotionGrid(EncodeMotionGrid(Rows({{5, 0x8001}, {11, 0xC000}}))), Rows({{5, 0x0001}, {11, 0x4000}}));
}

TEST(MotionGridCells, CellsOfTheEditorsClientArea)
{
    const QSize client(720, 480);
    EXPECT_EQ(MotionCellRect(client, 0, 0), QRect(0, 0, 48, 40));
    EXPECT_EQ(MotionCellRect(client, 11, 14), QRect(672, 440, 48, 40));

    struct HitCase {
        QSize client;
        QPoint point;
        std::optional<MotionCell> cell;
    };
    const std::vector<HitCase> hits = {
        {client, {0, 0}, MotionCell{0, 0}},
        {client, {47, 39}, MotionCell{0, 0}},     // right and bottom edges outside
        {client, {48, 39}, MotionCell{0, 1}},
        {client, {47, 40}, MotionCell{1, 0}},
        {client, {719, 479}, MotionCell{11, 14}},
        {client, {720, 0}, std::nullopt},
        {client, {0, 480}, std::nullopt},
        {client, {-1, 0}, std::nullopt},
        {client, {0, -1}, std::nullopt},
        {{734, 491}, {729, 20}, std::nullopt},    // beyond 15 w: no cell
        {{734, 491}, {20, 485}, std::nullopt},    // beyond 12 h
        {{10, 10}, {0, 0}, std::nullopt},         // too small for a cell
    };
    for (const HitCase& h : hits) {
        SCOPED_TRACE(testing::Message() << h.point.x() << "," << h.point.y());
        EXPECT_EQ(MotionCellAt(h.client, h.point), h.cell);
    }
}

TEST(MotionGridCells, SetTellsAChange)
{
    MotionGridRows rows{};
    EXPECT_TRUE(SetMotionCell(rows, {2, 14}, true));
    EXPECT_FALSE(SetMotionCell(rows, {2, 14}, true));
    EXPECT_EQ(rows[2], 0x4000);
    EXPECT_TRUE(SetMotionCell(rows, {2, 14}, false));
    EXPECT_FALSE(SetMotionCell(rows, {2, 14}, false));
    EXPECT_EQ(rows, MotionGridRows{});
}
