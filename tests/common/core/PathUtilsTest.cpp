/*
 * Exercises the file-name helpers. MakeTimeKeyFromName builds a sortable key from a recording
 * name, and SortByTimeKey orders names by that key. The sort must match repeated
 * SwapIfLaterByTimeKey passes. ExtractToken cuts the first token off a string in place, and
 * FindLastFileTitle picks the latest wildcard match in a folder.
 */
#include "common/core/PathUtils.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(PathUtils, TimeKeys)
{
    // The key is eight characters from the first "_20" (less the underscore), then six more after
    // skipping one. Without "_20" it starts at the beginning: "7_21000305_142501" gives "7_210003"
    // plus "5_1425".
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"123_20190305_142501_001", "20190305142501"},
        {"0000000012_20140305_140709_001.mdt", "20140305140709"},
        {"20190302", "20190302"},
        {"07", "07"},
        {"7_2019", "2019"},
        {"7_21000305_142501", "7_2100035_1425"}, // no "_20": read from the start
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeTimeKeyFromName(QString::fromLatin1(c.name)), QString::fromLatin1(c.key)) << c.name;
}

TEST(PathUtils, SortByTimeKeyIsStableAndMatchesTheBubbleSteps)
{
    QStringList days{QStringLiteral("20190302"), QStringLiteral("20190301")};
    SortByTimeKey(days);
    EXPECT_EQ(days, QStringList({QStringLiteral("20190301"), QStringLiteral("20190302")}));

    QStringList files{QStringLiteral("9_20140305_140709_1.mdt"), QStringLiteral("2_20140305_120000_1.mdt"),
                      QStringLiteral("5_20140305_140709_1.mdt"), QStringLiteral("1_20131231_235959_1.mdt")};
    // The hand-run bubble sort is the reference: SortByTimeKey must give exactly its order, ties
    // included.
    QStringList bubbled = files;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < bubbled.size(); ++i)
            swapped = SwapIfLaterByTimeKey(i, bubbled) || swapped;
    }
    SortByTimeKey(files);
    EXPECT_EQ(files, bubbled);
    // 9_ and 5_ share the key 20140305140709 and keep their input order, so the sort is stable.
    EXPECT_EQ(files, QStringList({QStringLiteral("1_20131231_235959_1.mdt"), QStringLiteral("2_20140305_120000_1.mdt"),
                                  QStringLiteral("9_20140305_140709_1.mdt"), QStringLiteral("5_20140305_140709_1.mdt")}));

    QStringList one{QStringLiteral("x")};
    SortByTimeKey(one);
    EXPECT_EQ(one, QStringList{QStringLiteral("x")});
    // A single name or a negative index has no pair to compare, so the call returns 0 and changes
    // nothing.
    EXPECT_EQ(SwapIfLaterByTimeKey(0, one), 0);
    EXPECT_EQ(SwapIfLaterByTimeKey(-1, files), 0);
}

TEST(PathUtils, ExtractToken)
{
    // With keepEmpty false, leading delimiters are skipped; with true, the empty token before the
    // first one is returned. An empty delimiter cuts at a comma, and exactly one delimiter is
    // dropped after the token.
    const struct {
        const char* text;
        const char* delimiter;
        bool keepEmpty;
        const char* token;
        const char* rest;
    } cases[] = {
        {",,a,b", ",", false, "a", "b"}, {",a", ",", true, "", "a"},     {"abc", ",", false, "abc", ""},
        {"a;b", "", false, "a;b", ""},   {"a,b", "", false, "a", "b"},   {"l1\r\n\r\nl3", "\r\n", true, "l1", "\r\nl3"},
        {"", ",", false, "", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ExtractToken(text, QString::fromLatin1(c.delimiter), c.keepEmpty), QString::fromLatin1(c.token))
            << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.rest)) << c.text;
    }
}

TEST(PathUtils, LastFileTitleIgnoresCaseAndKeepsTheNamesCase)
{
    testenv::ScratchDir dir;
    for (const char* name : {"0000000001_20140305_140709_1.MDT", "0000000002_20140305_150709_1.mdt", "other.txt"})
        testenv::WriteAll(dir.File(QString::fromLatin1(name)), "x");
    // Matching ignores case, yet the title keeps the name's own case and drops the extension.
    EXPECT_EQ(FindLastFileTitle(dir.File(QStringLiteral("*.mdt"))), QStringLiteral("0000000002_20140305_150709_1"));
    EXPECT_EQ(FindLastFileTitle(dir.File(QStringLiteral("0000000001_20140305_140709_1.mdt"))),
              QStringLiteral("0000000001_20140305_140709_1"));
    EXPECT_EQ(FindLastFileTitle(dir.File(QStringLiteral("*.mdx"))), QString());
    // No match or a missing folder gives an empty string.
    EXPECT_EQ(FindLastFileTitle(dir.File(QStringLiteral("missing/*.mdt"))), QString());
}

} // namespace
