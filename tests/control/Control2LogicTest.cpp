// The arithmetic behind the drop-down list, month calendar, list box, memo panel, privacy
// editor and record-time bar.
#include "roadlens/app/QV_PrivacyMask.h"
#include "roadlens/control/CalendarLayout.h"
#include "roadlens/control/DropListLayout.h"
#include "roadlens/control/ListBoxLayout.h"
#include "roadlens/store/MemoText.h"
#include "roadlens/control/PrivacyGrid.h"
#include "roadlens/control/RecTimeBarLayout.h"

#include <gtest/gtest.h>

// Lets GoogleTest print a MemoText in a failed EXPECT_EQ as its title in quotes and its lines
// joined by a bar, so a wrong parse shows readable text.
inline void PrintTo(const MemoText& m, std::ostream* os)
{
    *os << "title \"" << m.title.toStdString() << "\", lines [" << m.lines.join(QStringLiteral("|")).toStdString() << "]";
}

namespace {

// ---- drop-down list ----------------------------------------------------------------------

TEST(DropListLayout, CaseInsensitiveOrderNewAfterEqual)
{
    // Sorted without regard to case, so "Banana" and "banana" count as equal neighbours.
    const QStringList list = {QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("banana"),
                              QStringLiteral("cherry")};
    // Each case gives a text and the index DropListInsertIndex must return. A new text goes after
    // every entry it equals: "BANANA" equals both bananas and lands at 3. "b" sorts before
    // "banana" and lands at 1. The empty string sorts before everything and lands at 0.
    const struct {
        const char* text;
        int at;
    } cases[] = {
        {"Apple", 1},    // equals "apple": after it
        {"BANANA", 3},   // after both bananas
        {"b", 1},
        {"Cherry", 4},
        {"0", 0},
        {"zebra", 4},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropListInsertIndex(list, QString::fromUtf8(c.text)), c.at) << c.text;
    // An empty list has only one place to insert.
    EXPECT_EQ(DropListInsertIndex({}, QStringLiteral("x")), 0);
}

// DropListHeight is count times item height, capped at 100. For example, 12 x 8 = 96 stays under
// the cap, 5 x 20 hits it exactly, and 50 x 18 is cut to 100 and scrolls. A count of zero opens at
// the full 100 rather than at 0.
TEST(DropListLayout, PopupHeightAndPlace)
{
    const struct {
        int count, itemHeight, height;
    } cases[] = {
        {2, 18, 36},
        {5, 20, 100},   // exactly the maximum: the maximum
        {50, 18, 100},  // scrolls
        {0, 18, 100},   // an empty list opens at full height
        {12, 8, 96},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropListHeight(c.count, c.itemHeight), c.height) << c.count << " x " << c.itemHeight;
    // Top on the button's last row, one pixel higher than the list.
    EXPECT_EQ(DropPopupRect(QRect(100, 200, 85, 23), 36), QRect(100, 222, 85, 37));
    // The popup is always one pixel taller than the list height it is given: 36 gives 37 and 100
    // gives 101. Its top is the button's bottom row, 200 + 23 - 1 = 222.
    EXPECT_EQ(DropPopupRect(QRect(100, 200, 85, 23), 100).height(), 101);
}

// ---- month calendar ---------------------------------------------------------------------

int DayAt(const CalendarCells& cells, int row, int column)
{
    // Cells are indexed [row][column], and a day of 0 marks a cell outside the month.
    return cells[size_t(row)][size_t(column)].day;
}

TEST(CalendarLayout, MonthStartingOnSaturdayUsesSixRows)
{
    CalendarCells cells;
    LayOutCalendarMonth(cells, 2011, 1);  // 1 January 2011 was a Saturday
    // Saturday is column 6, so weeks run Sunday to Saturday and the Friday cell before the 1st
    // stays empty.
    EXPECT_EQ(DayAt(cells, 0, 5), 0);
    EXPECT_EQ(DayAt(cells, 0, 6), 1);
    EXPECT_EQ(DayAt(cells, 1, 0), 2);
    // Day n sits at slot n + 5 when counting from row 0, column 0: day 29 is slot 34, which is row
    // 4, column 6. Days 30 and 31 spill into a sixth row.
    EXPECT_EQ(DayAt(cells, 4, 6), 29);
    EXPECT_EQ(DayAt(cells, 5, 0), 30);
    EXPECT_EQ(DayAt(cells, 5, 1), 31);
    EXPECT_EQ(DayAt(cells, 5, 2), 0);
    // Cells are 23 pixels square on a 24-pixel pitch from the origin (27, 94), leaving a one-pixel
    // gap. Column 1 of row 5 is therefore at x = 27 + 24 and y = 94 + 5 * 24.
    EXPECT_EQ(cells[5][1].rect, QRect(27 + 24, 94 + 5 * 24, 23, 23));

    // February of the listed years: 29 days every fourth year, 2000 included.
    for (int year = kCalendarFirstYear; year <= kCalendarLastYear; ++year) {
        LayOutCalendarMonth(cells, year, 2);
        int last = 0;
        // The month length is the largest day number in the grid, because empty cells hold 0.
        for (const auto& row : cells)
            for (const QV_CalendarCell& cell : row)
                last = std::max(last, int(cell.day));
        // The plain divisible-by-four rule is correct for these years because 2000 is a leap year,
        // being divisible by 400.
        EXPECT_EQ(last, year % 4 == 0 ? 29 : 28) << year;
    }
}

// Years below the list clamp to 2000 and years above it to 2049. Months clamp into 1..12, so month
// 0 becomes 1 and month 13 becomes 12. Year and month clamp independently: {0, 0} becomes 2000-01.
TEST(CalendarLayout, YearsOutsideTheListAreClamped)
{
    const struct {
        int year, month, shownYear, shownMonth;
    } cases[] = {
        {2024, 5, 2024, 5}, {1999, 12, 2000, 12}, {2050, 1, 2049, 1}, {0, 0, 2000, 1}, {2030, 13, 2030, 12},
    };
    for (const auto& c : cases) {
        const CalendarMonth m = ClampCalendarMonth(c.year, c.month);
        EXPECT_EQ(m.year, c.shownYear) << c.year;
        EXPECT_EQ(m.month, c.shownMonth) << c.month;
    }
}

TEST(CalendarLayout, MarksAndHitTest)
{
    CalendarCells cells;
    LayOutCalendarMonth(cells, 2011, 1);
    // Marks are indexed by day minus one, one byte per day, each bit a recording kind.
    std::vector<uint8_t> marks(31, 0);
    marks[0] = 0x01;   // day 1: normal
    marks[1] = 0x80;   // day 2: event only
    marks[30] = 0xFF;  // day 31
    // The last argument is the month's day count, which limits how many days take a mark.
    SetCalendarMarks(cells, marks, 31);
    EXPECT_EQ(cells[0][6].marks, 0x01);
    EXPECT_EQ(cells[0][5].marks, 0);  // empty cells carry nothing

    const QPoint day1 = cells[0][6].rect.center(), day2 = cells[1][0].rect.center(), day31 = cells[5][1].rect.center();
    // CalendarHitDay returns the day under the point only when its marks share a bit with the
    // filter, and 0 otherwise. Day 2 holds 0x80 alone, so filter 0x7F misses it. A zero filter
    // matches nothing, even on day 31's 0xFF.
    const struct {
        uint8_t filter;
        QPoint at;
        int day;
    } cases[] = {
        {0xFF, day1, 1},
        {0xFF, day2, 2},
        {0x7F, day2, 0},   // event days filtered out
        {0x80, day1, 0},
        {0x00, day31, 0},  // nothing marked
        {0xFF, day31, 31},
        {0xFF, cells[1][1].rect.center(), 0},      // unmarked day
        {0xFF, cells[0][6].rect.topLeft(), 1},     // the corner belongs to the cell
        {0xFF, cells[0][6].rect.topLeft() + QPoint(23, 0), 0},  // the gap between cells
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarHitDay(cells, c.filter, c.at), c.day) << int(c.filter) << " " << c.at.x() << "," << c.at.y();

    // A shorter array marks what it has; days past the month's end get nothing.
    SetCalendarMarks(cells, std::vector<uint8_t>(3, 0xFF), 31);
    // SetCalendarMarks replaces the earlier marks instead of adding to them. Day 31 held 0xFF
    // before, yet reports 0 now because the three-byte array does not reach it.
    EXPECT_EQ(CalendarHitDay(cells, 0xFF, cells[1][0].rect.center()), 2);
    EXPECT_EQ(CalendarHitDay(cells, 0xFF, day31), 0);
}

TEST(CalendarLayout, LegendFilter)
{
    // A std::array of bool is left uninitialised by default, hence fill. The arrays below use {}
    // to start all false.
    std::array<bool, kCalendarLegendCount> all;
    all.fill(true);
    EXPECT_EQ(CalendarLegendFilter(all), 0xFF);
    std::array<bool, kCalendarLegendCount> normalOnly{};
    normalOnly[0] = true;
    // Legend entries map to kind bits through the legend table, not by their index. Entry 0 gives
    // 0x01, entry 3 gives 0x04 and entry 7 gives 0x40.
    EXPECT_EQ(CalendarLegendFilter(normalOnly), 0x01);
    std::array<bool, kCalendarLegendCount> kinds{};
    kinds[3] = kinds[7] = true;  // alarm, video loss
    EXPECT_EQ(CalendarLegendFilter(kinds), 0x04 | 0x40);
    // The entry at kCalendarEventEntry carries the event-only bit 0x80 that the hit test and marks
    // use.
    EXPECT_EQ(CalendarLegend()[kCalendarEventEntry].kind, 0x80);
}

// ---- list box -----------------------------------------------------------------------------

TEST(ListBoxLayout, ColumnsByContent)
{
    // One 300 x 16 item row at y = 10; every part keeps this top and height.
    const QRect r(0, 10, 300, 16);
    const int right = Qt::AlignRight | Qt::AlignVCenter, left = Qt::AlignLeft | Qt::AlignVCenter;
    // Text with a comma splits at the first comma only. The part before it goes right-aligned into
    // an 80-pixel column, and the rest goes left-aligned into the remaining 220 pixels; "a,b,c"
    // keeps "b,c" together. Text without a comma stays one left-aligned part, indented 30 for the
    // file name and 60 for the plain and empty texts.
    const struct {
        const char* text;
        std::vector<ListItemTextPart> parts;
    } cases[] = {
        {"12:30:05,GSENSOR", {{"12:30:05", QRect(0, 10, 80, 16), right}, {"GSENSOR", QRect(80, 10, 220, 16), left}}},
        {",alone", {{"", QRect(0, 10, 80, 16), right}, {"alone", QRect(80, 10, 220, 16), left}}},
        {"a,b,c", {{"a", QRect(0, 10, 80, 16), right}, {"b,c", QRect(80, 10, 220, 16), left}}},
        {"0001_20240101.mdt", {{"0001_20240101.mdt", QRect(30, 10, 270, 16), left}}},
        {"No events", {{"No events", QRect(60, 10, 240, 16), left}}},
        {"", {{"", QRect(60, 10, 240, 16), left}}},
    };
    for (const auto& c : cases) {
        const auto parts = ListItemTextParts(QString::fromUtf8(c.text), r);
        // ASSERT rather than EXPECT, so the loop below never indexes past a shorter result.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.text;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].text, c.parts[i].text) << c.text;
            EXPECT_EQ(parts[i].rect, c.parts[i].rect) << c.text;
            EXPECT_EQ(parts[i].alignment, c.parts[i].alignment) << c.text;
        }
    }
    // Band and text line of a 24-pixel item at y = 48.
    EXPECT_EQ(ListItemFrameRect(QRect(0, 48, 200, 24)), QRect(2, 49, 196, 22));
    // The 14-pixel text line is centred in the 24-pixel item: 48 + (24 - 14) / 2 = 53.
    EXPECT_EQ(ListItemTextRect(QRect(0, 48, 200, 24), 14), QRect(0, 53, 200, 14));
}

// ---- memo ---------------------------------------------------------------------------------

QByteArray Utf16(const QString& text, bool bom = true, bool bigEndian = false)
{
    // Builds memo-file bytes: an optional byte-order mark, FF FE for little-endian or FE FF for
    // big-endian, then each UTF-16 code unit in the chosen byte order.
    QByteArray out;
    if (bom)
        out += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        // QChar is one UTF-16 code unit, split here into its high and low byte.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// ParseMemoFile takes the first line as the title and the rest as body lines. A final line end
// adds no empty line, while empty lines inside the text are kept. LF alone also ends a line. Bytes
// without a mark decode as little-endian UTF-16, and a UTF-8 mark switches to UTF-8. A NUL code
// unit ends the text, an odd trailing byte is dropped, and too few bytes give an empty memo.
TEST(MemoText, Parsing)
{
    const auto memo = [](const char* title, QStringList lines) { return MemoText{QString::fromUtf8(title), lines}; };
    const struct {
        const char* what;
        QByteArray bytes;
        MemoText memo;
    } cases[] = {
        {"as the backup writes it", Utf16(QStringLiteral("Trip\r\nBumper scratch\r\n")),
         memo("Trip", {QStringLiteral("Bumper scratch")})},
        {"several lines, an empty one kept", Utf16(QStringLiteral("T\r\none\r\n\r\nthree\r\n")),
         memo("T", {QStringLiteral("one"), QString(), QStringLiteral("three")})},
        {"no final line end keeps the last character", Utf16(QStringLiteral("T\r\nabc")),
         memo("T", {QStringLiteral("abc")})},
        {"LF alone", Utf16(QStringLiteral("T\nx\ny\n")), memo("T", {QStringLiteral("x"), QStringLiteral("y")})},
        {"title only", Utf16(QStringLiteral("Only")), memo("Only", {})},
        {"empty title", Utf16(QStringLiteral("\r\nbody\r\n")), memo("", {QStringLiteral("body")})},
        {"no byte-order mark", Utf16(QStringLiteral("T\r\nb\r\n"), false), memo("T", {QStringLiteral("b")})},
        {"big-endian", Utf16(QStringLiteral("T\r\nb\r\n"), true, true), memo("T", {QStringLiteral("b")})},
        {"UTF-8", QByteArray("\xEF\xBB\xBFK\xC3\xB6ln\r\nDom\r\n"),
         memo("K\u00f6ln", {QStringLiteral("Dom")})},
        {"Korean", Utf16(QStringLiteral("\uba54\ubaa8\r\n\uc0ac\uace0\r\n")),
         memo("\uba54\ubaa8", {QStringLiteral("\uc0ac\uace0")})},
        {"ends at a NUL", Utf16(QStringLiteral("T\r\nab")) + QByteArray(2, '\0') + Utf16(QStringLiteral("zz"), false),
         memo("T", {QStringLiteral("ab")})},
        {"odd last byte left out", Utf16(QStringLiteral("T\r\nab")) + QByteArray("x"), memo("T", {QStringLiteral("ab")})},
        {"byte-order mark only", QByteArray("\xFF\xFE", 2), memo("", {})},
        {"one byte", QByteArray("\xFF", 1), memo("", {})},
        {"empty file", QByteArray(), memo("", {})},
    };
    // Failures print through the PrintTo overload above.
    for (const auto& c : cases)
        EXPECT_EQ(ParseMemoFile(c.bytes), c.memo) << c.what;
}

// MemoRows cuts each line into rows with the supplied fit function, which returns the prefix that
// fits. Output stops after kMemoRows rows. With a width of 5, "abcdefghijkl" becomes "abcde",
// "fghij" and "kl", and any wrap that would go past row six is lost.
TEST(MemoText, RowsWrapAndStopAtSix)
{
    // A row holds 5 characters.
    const auto fit = [](const QString& s) { return s.left(5); };
    const struct {
        const char* what;
        QStringList lines;
        QStringList rows;
    } cases[] = {
        {"short lines", {"ab", "", "cd"}, {"ab", "", "cd"}},
        {"a long line wraps", {"abcdefghijkl", "x"}, {"abcde", "fghij", "kl", "x"}},
        {"more than six lines", {"1", "2", "3", "4", "5", "6", "7"}, {"1", "2", "3", "4", "5", "6"}},
        {"a wrap past the sixth row is dropped", {"1", "2", "3", "4", "abcdefghijkl"}, {"1", "2", "3", "4", "abcde", "fghij"}},
        {"exactly the width", {"abcde"}, {"abcde"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoRows(c.lines, fit), c.rows) << c.what;
    // Nothing fits at all: empty rows, and still no more than six.
    EXPECT_EQ(MemoRows({QStringLiteral("abc")}, [](const QString&) { return QString(); }).size(), kMemoRows);
}

// ---- privacy mask and grid ----------------------------------------------------------------

TEST(PrivacyMask, BitsAndTable)
{
    // A 32 x 32 bit grid in 128 bytes, four bytes per row read as a little-endian word. Column c
    // of row r is bit c % 8 of byte r * 4 + c / 8. So (2, 5) is byte 8, bit 5 = 0x20, and (31, 8)
    // is byte 125, bit 0.
    QV_PrivacyMask mask;
    mask.SetMasked(2, 5, true);
    EXPECT_EQ(mask.bytes[8], 0x20);
    EXPECT_EQ(mask.RowWord(2), 0x20u);
    mask.SetMasked(0, 31, true);
    EXPECT_EQ(mask.bytes[3], 0x80);
    EXPECT_EQ(mask.RowWord(0), 0x80000000u);
    mask.SetMasked(31, 8, true);
    EXPECT_EQ(mask.bytes[125], 0x01);
    EXPECT_TRUE(mask.IsMasked(2, 5));
    mask.SetMasked(2, 5, false);
    EXPECT_EQ(mask.bytes[8], 0);
    // Outside the grid nothing changes and nothing is masked.
    const QV_PrivacyMask before = mask;
    // Rows and columns outside 0..31 are ignored when set and read as unmasked.
    for (auto [r, c] : {std::pair{-1, 0}, {32, 0}, {0, -1}, {0, 32}}) {
        mask.SetMasked(r, c, true);
        EXPECT_FALSE(mask.IsMasked(r, c));
    }
    EXPECT_EQ(mask, before);
    mask.Clear();
    EXPECT_EQ(mask, QV_PrivacyMask{});

    // Eight masks one after another; camera 3 is bytes 384..511.
    std::array<uint8_t, 1024> table{};
    QV_PrivacyMask three;
    three.SetMasked(1, 0, true);
    ASSERT_TRUE(three.ToTable(table, 3));
    EXPECT_EQ(table[384 + 4], 0x01);
    EXPECT_EQ(QV_PrivacyMask::FromTable(table, 3), three);
    // ToTable refuses camera 8 and a table shorter than the camera's slot, since 500 < 4 * 128.
    // FromTable on a short table yields an empty mask.
    EXPECT_FALSE(three.ToTable(table, 8));
    EXPECT_FALSE(three.ToTable(std::span(table).first(500), 3));
    EXPECT_EQ(QV_PrivacyMask::FromTable(std::span(table).first(500), 3), QV_PrivacyMask{});
}

TEST(PrivacyGrid, CellsOverTheClientArea)
{
    // The cell size is the client size divided by 32 with the remainder dropped: 704 x 480 gives
    // 22 x 15. A 710 x 490 client keeps the same cells and leaves a strip with no cell. A 20-pixel
    // width gives cells of width 0, so no point hits. PrivacyCell is {row, column}: x = 113 and y
    // = 37 give row 2, column 5.
    const struct {
        QSize client;
        QPoint at;
        std::optional<PrivacyCell> cell;
    } cases[] = {
        {{704, 480}, {0, 0}, PrivacyCell{0, 0}},
        {{704, 480}, {5 * 22 + 3, 2 * 15 + 7}, PrivacyCell{2, 5}},
        {{704, 480}, {21, 14}, PrivacyCell{0, 0}},
        {{704, 480}, {22, 15}, PrivacyCell{1, 1}},
        {{704, 480}, {703, 479}, PrivacyCell{31, 31}},
        {{704, 480}, {704, 10}, std::nullopt},
        {{710, 490}, {705, 10}, std::nullopt},   // right of the grid: no cell
        {{710, 490}, {10, 481}, std::nullopt},
        {{704, 480}, {-1, 10}, std::nullopt},
        {{20, 480}, {5, 10}, std::nullopt},     // too narrow for any cell
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrivacyCellAt(c.client, c.at), c.cell) << c.client.width() << " " << c.at.x() << "," << c.at.y();
    // The rect of row 2, column 5 is (5 * 22, 2 * 15) in size 22 x 15.
    EXPECT_EQ(PrivacyCellRect({704, 480}, 2, 5), QRect(110, 30, 22, 15));
    // With the flag set, column c maps to 31 - c. Without it, the column is unchanged.
    EXPECT_EQ(PrivacyMaskColumn(0, true), 31);
    EXPECT_EQ(PrivacyMaskColumn(31, true), 0);
    EXPECT_EQ(PrivacyMaskColumn(7, false), 7);
}

// ---- record-time bar ----------------------------------------------------------------------

TEST(RecTimeBarLayout, CellWidths)
{
    // 125 wide: 120 left for 24 cells of 5.
    auto cells = TimeBarCellRects({125, 20}, 24);
    // Five pixels of the width are never given to cells, so 125 leaves 120 and the last cell ends
    // at x = 119.
    ASSERT_EQ(cells.size(), 24u);
    for (const QRect& r : cells)
        EXPECT_EQ(r.width(), 5);
    EXPECT_EQ(cells.back().right(), 119);
    // 130 wide: 125 = 24 x 5 + 5, so the first five cells are one pixel wider.
    cells = TimeBarCellRects({130, 20}, 24);
    // The remainder goes one pixel each to the first cells: 125 = 24 x 5 + 5 widens cells 0..4, so
    // cell 5 starts at 5 x 6 = 30.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(cells[size_t(i)].width(), i < 5 ? 6 : 5) << i;
    EXPECT_EQ(cells[5].left(), 30);
    EXPECT_EQ(cells.back().right(), 124);
    EXPECT_EQ(cells[3].height(), 20);
    // 60 cells in a narrow bar: cells may be empty but stay in order.
    cells = TimeBarCellRects({35, 20}, 60);
    // Here 35 - 5 = 30 pixels for 60 cells: each base width is 0, and the remainder of 30 makes
    // cells 0..29 one pixel wide.
    EXPECT_EQ(cells[29].width(), 1);
    EXPECT_EQ(cells[30].width(), 0);
    // A bar narrower than the reserved five pixels still returns its cells, each of width 0.
    EXPECT_EQ(TimeBarCellRects({3, 20}, 24).back().width(), 0);
}

TEST(RecTimeBarLayout, HitTest)
{
    // Cells are 5 pixels wide from x = 0, so cell 3 spans 15..19, cell 4 spans 20..24, cell 5
    // spans 25..29 and cell 6 spans 30..34.
    std::vector<QV_TimeCell> cells(24);
    const auto rects = TimeBarCellRects({125, 20}, 24);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].rect = rects[i];
    cells[3].kind = 0x01;
    cells[4].kind = 0x80;  // event recording only
    cells[5].kind = 0x84;
    cells[6].kind = 0xFF;
    // TimeBarHitTest returns the cell index, or -1. A cell counts only if its kind shares a bit
    // other than 0x80 with the mask: 0x84 is hit with mask 0x04, but not with mask 0x80. x = 122
    // lies in the reserved strip past the last cell.
    const struct {
        uint8_t mask;
        QPoint at;
        int cell;
    } cases[] = {
        {0xFF, {17, 10}, 3},
        {0xFF, {15, 0}, 3},    // left and top inclusive
        {0xFF, {20, 10}, -1},  // cell 4 holds 0x80 alone: never clickable
        {0xFF, {27, 10}, 5},
        {0x80, {27, 10}, -1},  // the mask leaves only bit 7
        {0x04, {27, 10}, 5},
        {0x00, {32, 10}, -1},  // a zero mask: nothing clickable
        {0x01, {32, 10}, 6},
        {0xFF, {122, 10}, -1}, // in the gap at the right
        {0xFF, {12, 10}, -1},  // empty cell
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeBarHitTest(cells, c.mask, c.at), c.cell) << int(c.mask) << " at " << c.at.x();
}

TEST(RecTimeBarLayout, ColourPrecedence)
{
    const QColor grey(89, 89, 89), orange(194, 107, 21), blue(83, 141, 213), red(255, 0, 0);
    // Case by case: kind 0 has no colour, and 0x80 alone is grey. With the event bit, normal 0x01
    // is orange, and another kind such as 0x02 or 0x40 turns it blue. Bits outside the mask are
    // ignored, so 0x02 under mask 0x01 has none. A kind of 0xFF is red under any non-zero mask.
    const struct {
        uint8_t kind, mask;
        std::optional<QColor> colour;
    } cases[] = {
        {0x00, 0xFF, std::nullopt},
        {0x80, 0xFF, grey},
        {0x81, 0xFF, orange},   // normal over event
        {0x83, 0xFF, blue},     // event kinds over normal
        {0x40, 0xFF, blue},
        {0x02, 0x01, std::nullopt},  // masked out
        {0x03, 0x01, orange},
        {0xFF, 0xFF, red},
        {0xFF, 0x01, red},      // shared minute: red whatever the mask
        {0xFF, 0x00, std::nullopt},  // unless nothing is shown
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeCellColour(c.kind, c.mask), c.colour) << int(c.kind) << "/" << int(c.mask);

    // The selection mark is inset 2 pixels top and bottom. Horizontally it is inset 3 on each side
    // in an 8-wide cell but 1 in a 7-wide cell.
    EXPECT_EQ(TimeBarSelectionRect(QRect(10, 0, 8, 20)), QRect(13, 2, 2, 16));
    EXPECT_EQ(TimeBarSelectionRect(QRect(10, 0, 7, 20)), QRect(11, 2, 5, 16));
    // The guide cells for 24 and 60 cells are fixed by index: 21 and 55 are guides, 20 and 3 are
    // not.
    EXPECT_TRUE(TimeBarGuideCell(24, 21));
    EXPECT_FALSE(TimeBarGuideCell(24, 20));
    EXPECT_TRUE(TimeBarGuideCell(60, 55));
    EXPECT_FALSE(TimeBarGuideCell(60, 3));
}

} // namespace
