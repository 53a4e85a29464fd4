// Selecting a list item by its stored value, the number a digits field stands for, and the
// range check of a field whose range its page shows.
#include "common/card/config/PageControls.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Four items with values 5, 10, 15 and 20, with index 2 preselected, so the tests can tell whether
// a call changed the selection.
ConfigList Seconds()
{
    ConfigList list;
    for (int s : {5, 10, 15, 20})
        list.Add(QString::number(s), s);
    list.selected = 2;
    return list;
}

// A match selects that index and returns it. Any value without a match, -1 included, selects and
// returns 0. An empty list returns -1 and keeps the old selection of 2.
TEST(SelectComboItemByData, MatchNoMatchAndEmptyList)
{
    struct Case {
        const char* what;
        bool empty;
        int value;
        int result;
        int selected;
    } cases[] = {
        {"match", false, 20, 3, 3},
        {"no match selects the first item", false, 7, 0, 0},
        {"the list's error value is no match", false, -1, 0, 0},
        {"empty list is left unchanged", true, 5, -1, 2},
    };
    for (const Case& c : cases) {
        ConfigList list = Seconds();
        if (c.empty)
            list.items.clear();
        EXPECT_EQ(SelectComboItemByData(list, c.value), c.result) << c.what;
        EXPECT_EQ(list.selected, c.selected) << c.what;
    }
}

// With duplicate values, the first matching index is used.
TEST(SelectComboItemByData, FirstOfEqualItemsWins)
{
    ConfigList list;
    list.Add(QStringLiteral("a"), 1);
    list.Add(QStringLiteral("b"), 2);
    list.Add(QStringLiteral("c"), 2);
    EXPECT_EQ(SelectComboItemByData(list, 2), 1);
    EXPECT_EQ(list.Data(), 2);
}

// Leading spaces are skipped, and digits are read up to the first non-digit. Anything after it, a
// fraction included, is dropped. Text with no digits gives 0, and values beyond int clamp to
// INT_MAX or INT_MIN.
TEST(FieldNumber, LeadingDecimalIntegerHeldWithinInt)
{
    struct Case {
        const char* text;
        int number;
    } cases[] = {{"", 0},       {"abc", 0},       {"120", 120},          {" 75 mph", 75},
                 {"-5", -5},    {"62.9", 62},     {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(FieldNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

} // namespace

// The range 100 to 1200 is inclusive. Text outside it, or empty text, which reads as 0, is
// replaced by the earlier value and returns the message. If the earlier value is out of range too,
// the field is emptied. While closing, nothing is checked or changed.
TEST(RefuseOutOfRange, GivesBackWhatTheFieldHeldOrEmpties)
{
    struct Case {
        const char* text;
        const char* before;
        bool closing;
        const char* kept;
        bool refused;
    } cases[] = {
        {"100", "500", false, "100", false},  {"1200", "500", false, "1200", false},
        {"99", "500", false, "500", true},    {"1201", "500", false, "500", true},
        {"", "500", false, "500", true},      // empty reads as 0
        {"99", "50", false, "", true},        // what it held is out of range too
        {"99", "500", true, "99", false},     // quiet while the main dialog closes
    };
    for (const Case& c : cases) {
        ConfigField field;
        field.text = QString::fromLatin1(c.text);
        const QString message = RefuseOutOfRange(field, {100, 1200}, QString::fromLatin1(c.before), c.closing);
        EXPECT_EQ(field.text, QString::fromLatin1(c.kept)) << c.text;
        EXPECT_EQ(message, c.refused ? QStringLiteral("Enter a number from 100 to 1200.") : QString()) << c.text;
    }
}
