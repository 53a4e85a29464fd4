// Recording names and the recording password scramble.
#include "common/card/PasswordScramble.h"
#include "common/card/RecordingNames.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The name holds a ten-digit sequence, the date as YYYYMMDD, the time as HHMMSS and a 001 suffix,
// joined by underscores. The path-taking functions look at the file on disk.
TEST(RecordingNames, TimeAndSequenceComeFromTheName)
{
    testenv::ScratchDir dir;
    const QString mdt = dir.File(QStringLiteral("0000000012_20140305_140709_001.mdt"));
    ASSERT_TRUE(testenv::WriteAll(mdt, "x"));
    // Worked: 20140305_140709 gives 2014, month 3, day 5 and 14:07:09. The third field is 3 for
    // the day of the week, and the milliseconds come back as 999.
    const SYSTEMTIME t = FileNameToSystemTime(mdt);
    EXPECT_EQ(t, (SYSTEMTIME{2014, 3, 3, 5, 14, 7, 9, 999}));
    // The sequence is the leading number 0000000012, returned as a double.
    EXPECT_EQ(GetFileSequence(mdt), 12.0);
    EXPECT_EQ(GetRecordingTitle(mdt), QStringLiteral("0000000012_20140305_140709_001"));
    // Worked: 1394028429 is 1393977600 for 2014-03-05 at midnight UTC, plus 50829 seconds for
    // 14:07:09.
    EXPECT_EQ(FileNameToTime(QStringLiteral("0000000012_20140305_140709_001")), 1394028429);
    // Only the last 19 characters count for the seconds.
    EXPECT_EQ(FileNameToTime(QStringLiteral("backup_20140305_140709_001")), 1394028429);
}

TEST(RecordingNames, MissingFileFallsBackToItsMddTwinOrToNothing)
{
    testenv::ScratchDir dir;
    // Only the .mdd twin exists, yet asking for the .mdt still yields the title, hour 23 and
    // sequence 7 from the name.
    const QString mdd = dir.File(QStringLiteral("0000000007_20240514_235930_001.mdd"));
    ASSERT_TRUE(testenv::WriteAll(mdd, "x"));
    const QString asked = dir.File(QStringLiteral("0000000007_20240514_235930_001.mdt"));
    EXPECT_EQ(GetRecordingTitle(asked), QStringLiteral("0000000007_20240514_235930_001"));
    EXPECT_EQ(FileNameToSystemTime(asked).wHour, 23);
    EXPECT_EQ(GetFileSequence(asked), 7.0);

    const QString missing = dir.File(QStringLiteral("0000000008_20240515_000030_001.mdt"));
    // With neither file present, the title is empty and the time and sequence are zero.
    EXPECT_TRUE(GetRecordingTitle(missing).isEmpty());
    const SYSTEMTIME none = FileNameToSystemTime(missing);
    EXPECT_EQ(none.wYear, 0);
    EXPECT_EQ(none.wMonth, 0);
    EXPECT_EQ(none.wDay, 0);
    EXPECT_EQ(none.wHour + none.wMinute + none.wSecond, 0);
    EXPECT_EQ(GetFileSequence(missing), 0.0);
}

TEST(RecordingNames, OddTitlesReadAsFarAsTheyHoldNumbers)
{
    // Seconds run from 1970 to the end of year 3000. A date outside that range gives 0, and a day
    // past the month's end rolls into the next month.
    const struct {
        const char* title;
        qint64 seconds;
    } cases[] = {
        {"0000000001_19700101_000000_001", 0},
        {"0000000001_30001231_235959_001", 32535215999},
        {"0000000001_30010101_000000_001", 0}, // beyond the time base
        {"0000000001_19691231_235959_001", 0},
        {"0000000001_20240132_000000_001", 1706745600}, // 32 January is 1 February
        {"short", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameToTime(QLatin1String(c.title)), c.seconds) << c.title;

    // The sequence is the leading digits before the first non-digit, and the date keeps as many
    // fields as it has digits for. A name with no underscore gives nothing.
    testenv::ScratchDir dir;
    const struct {
        const char* name;
        double sequence;
        quint16 year;
        quint16 month;
    } files[] = {
        {"12abc_20240514_1.mdt", 12, 2024, 5},
        {"x_2024.mdt", 0, 2024, 0},
        {"noseparator.mdt", 0, 0, 0},
        {"_20240514_000000_001.mdt", 0, 2024, 5},
    };
    for (const auto& f : files) {
        const QString path = dir.File(QLatin1String(f.name));
        ASSERT_TRUE(testenv::WriteAll(path, "x"));
        EXPECT_EQ(GetFileSequence(path), f.sequence) << f.name;
        const SYSTEMTIME t = FileNameToSystemTime(path);
        EXPECT_EQ(t.wYear, f.year) << f.name;
        EXPECT_EQ(t.wMonth, f.month) << f.name;
    }
}

TEST(RecordingNames, NamesAndFoldersAreBuiltByTheRecordersRules)
{
    // SYSTEMTIME fields in order: year 2024, month 5, day of week 2, day 14, then 08:57:30 and 0
    // ms.
    const SYSTEMTIME t{2024, 5, 2, 14, 8, 57, 30, 0};
    // Sequence 12 is padded to ten digits and the suffix is 001. That gives 30 characters, with
    // the date and time starting at offset 11.
    const QString title = MakeRecordingTitle(12, t);
    EXPECT_EQ(title, QStringLiteral("0000000012_20240514_085730_001"));
    EXPECT_EQ(title.size(), 30);
    EXPECT_EQ(title.mid(11, 15), QStringLiteral("20240514_085730"));
    EXPECT_EQ(RecordingDayFolder(t), QStringLiteral("20240514"));
    EXPECT_EQ(RecordingHourFolder(t), QStringLiteral("08"));
    EXPECT_EQ(HourTableFileName(t), QStringLiteral("20240514_08.rtt"));

    // An all-upper extension gives an upper-case result, and a mixed-case one gives the new
    // extension in lower case. A path that does not end in a dot and the old extension gives an
    // empty string.
    const struct {
        const char* path;
        const char* from;
        const char* to;
        const char* result;
    } swaps[] = {
        {"/Card/Media/0001_x.mdt", "mdt", "mdd", "/Card/Media/0001_x.mdd"},
        {"/Card/Media/0001_x.MDT", "mdt", "mdd", "/Card/Media/0001_x.MDD"},
        {"/card/a.Mdt", "mdt", "mdx", "/card/a.mdx"},
        {"/card/a.mdt.txt", "mdt", "mdd", ""},
        {"/card/amdt", "mdt", "mdd", ""},
    };
    for (const auto& s : swaps)
        EXPECT_EQ(ReplaceRecordingExtension(QLatin1String(s.path), QLatin1String(s.from), QLatin1String(s.to)),
                  QLatin1String(s.result))
            << s.path;
    // The index path sits beside an .mdd or .mdt file, with .mdx in the same case; other
    // extensions give nothing.
    EXPECT_EQ(IndexPathForDataFile(QStringLiteral("/c/A.MDD")), QStringLiteral("/c/A.MDX"));
    EXPECT_EQ(IndexPathForDataFile(QStringLiteral("/c/a.mdt")), QStringLiteral("/c/a.mdx"));
    EXPECT_TRUE(IndexPathForDataFile(QStringLiteral("/c/a.avi")).isEmpty());
}

TEST(PasswordScramble, EveryPasswordComesBack)
{
    // Each password from 1000 to 9999 must come back through encoding and decoding, under both the
    // default constants and a second valid set.
    const PasswordScrambleConstants defaults;
    ASSERT_TRUE(defaults.IsValid());
    const PasswordScrambleConstants valid{6, 5000, 1000, 1000}; // 1000 + 5000 = 6 x 1000
    ASSERT_TRUE(valid.IsValid());
    for (const PasswordScrambleConstants& c : {defaults, valid})
        for (int p = 1000; p <= 9999; ++p)
            ASSERT_EQ(DecodeViewerPassword(EncodeRecordingPassword(p, c), c), p) << p;
}

TEST(RecordingNames, SiblingFilesAreFoundWhateverTheCaseOfTheirExtension)
{
    // The files use mixed-case extensions, and the lookups must return the name as it is on disk,
    // whatever case was asked for.
    testenv::ScratchDir dir;
    for (const char* name : {"a.mdt", "a.Mdx", "b.MDT", "b.mdx", "c.mdd", "e.MDD", "e.mdx"})
        ASSERT_TRUE(testenv::WriteAll(dir.File(QLatin1String(name)), "x"));
    ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("f.mdx"))));
    const struct {
        const char* path;
        const char* ext; // null: FindDataFile
        const char* found; // null: none
    } cases[] = {
        {"a.mdt", "mdx", "a.Mdx"}, {"b.MDT", "mdx", "b.mdx"}, {"b.mdx", "mdt", "b.MDT"}, {"c.mdt", "mdx", nullptr},
        {"f.mdt", "mdx", nullptr}, // a folder is no index
        {"a.mdt", nullptr, "a.mdt"}, {"c.mdt", nullptr, "c.mdd"}, {"e.mdt", nullptr, "e.MDD"},
        {"d.mdt", nullptr, nullptr}, {"a.txt", "mdx", nullptr},
    };
    for (const auto& c : cases) {
        const QString path = dir.File(QLatin1String(c.path));
        // FindDataFile takes the .mdt itself if it exists, else its .mdd twin in any case.
        const QString got = c.ext ? FindRecordingFile(path, QLatin1String(c.ext)) : FindDataFile(path);
        EXPECT_EQ(got, c.found ? dir.File(QLatin1String(c.found)) : QString()) << c.path << " " << (c.ext ? c.ext : "data");
    }
    // The name tried first, without the disk.
    EXPECT_EQ(UsualRecordingFileName(QStringLiteral("/m/a.mdt"), QStringLiteral("mdx")), QStringLiteral("/m/a.mdx"));
    // The result follows the case of the source extension, not the one asked for: MDD gives MDX,
    // and Mdt with MDX asked gives mdx.
    EXPECT_EQ(UsualRecordingFileName(QStringLiteral("/m/b.MDD"), QStringLiteral("mdx")), QStringLiteral("/m/b.MDX"));
    EXPECT_EQ(UsualRecordingFileName(QStringLiteral("/m/c.Mdt"), QStringLiteral("MDX")), QStringLiteral("/m/c.mdx"));
    EXPECT_TRUE(UsualRecordingFileName(QStringLiteral("/m/a.txt"), QStringLiteral("mdx")).isEmpty());
}

TEST(PasswordScramble, WordsOutsideTheRangeMeanNoPassword)
{
    const PasswordScrambleConstants c;
    EXPECT_EQ(EncodeRecordingPassword(0), 0);
    EXPECT_EQ(DecodeViewerPassword(0), 0);
    // Passwords outside 1000 to 9999 encode to words that decode to 0, as do 0 and 0xFFFF.
    EXPECT_EQ(DecodeViewerPassword(EncodeRecordingPassword(999)), 0);
    EXPECT_EQ(DecodeViewerPassword(EncodeRecordingPassword(10000)), 0);
    EXPECT_EQ(DecodeViewerPassword(0xFFFF), 0);
    // Between two encodings: the password whose encoding lies just below.
    EXPECT_EQ(DecodeViewerPassword(quint16(EncodeRecordingPassword(4321) + c.k - 1)), 4321);
    // Constants that break the rules decode nothing.
    for (const PasswordScrambleConstants& bad : {PasswordScrambleConstants{0, 1, 0, 1},          // no multiplier
                                                 PasswordScrambleConstants{6, 5000, 1001, 1000}, // a + c != k x b
                                                 PasswordScrambleConstants{6, 6000, 0, 1000}}) { // 9999 x k + c too big
        // The third set overflows: 9999 x 6 is 59994, and adding the 6000 gives 65994, past the
        // 65535 a 16-bit word holds.
        EXPECT_FALSE(bad.IsValid());
        EXPECT_EQ(DecodeViewerPassword(EncodeRecordingPassword(1234, bad), bad), 0);
    }
}

} // namespace
