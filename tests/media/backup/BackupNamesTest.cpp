#include "roadlens/media/backup/BackupNames.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(BackupNames, SingleNameRefusesWhatLeavesTheFolder)
{
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"Accident", true}, {"  Night drive ", true}, {"a.b", true}, {"...", true},
        {"", false}, {"   ", false}, {".", false}, {" .. ", false}, {"../x", false}, {"a/b", false},
        {"a\\b", false}, {"tab\there", false}, {"line\nbreak", false}, {"del\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSingleName(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST(BackupNames, SafeNameTextReplacesWhatANameCannotHold)
{
    const struct {
        const char* text;
        const char* safe;
    } cases[] = {
        {"B-RL 2024", "B-RL 2024"}, {"K. M\xc3\xbcller", "K. M\xc3\xbcller"}, {"../x", ".._x"}, {"a/b\\c", "a_b_c"},
        {":*?\"<>|", "_______"}, {"x\ty", "x_y"}, {".", "_"}, {"..", "_"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeNameText(QString::fromUtf8(c.text)), QString::fromUtf8(c.safe)) << c.text;
}

// Files already in the folder, then the title the next backup of that second gets.
TEST(BackupNames, UniqueTitleTakesOneMoreThanTheHighestSuffix)
{
    const QString t = QStringLiteral("0000000007_20240514_085730_001");
    const struct {
        QStringList existing; // created in this order
        QString expected;
    } cases[] = {
        {{}, t},
        {{t + ".mdt"}, t + "~00001"},
        {{t + ".mdt", t + "~00001.mdt"}, t + "~00002"},
        // Created in reverse, so a listing in creation order would end with the lowest.
        {{t + "~00009.mdt", t + "~00002.mdt", t + ".mdt"}, t + "~00010"},
        {{t + ".MDT"}, t + "~00001"},
        // Other titles and other files do not count.
        {{"0000000007_20240514_085731_001.mdt", t + ".avi", t + "@v@d.jpg", t + ".txt"}, t},
        // Any file of a backup takes its title: index, memo or mask alone (a run that ended
        // between its renames, a pair copied in by hand), or one being written.
        {{t + ".mdx"}, t + "~00001"},
        {{t + "@v@d.txt"}, t + "~00001"},
        {{t + "@v@d.INI"}, t + "~00001"},
        {{"." + t + ".mdt.~rltmp-Ab12Cd.tmp"}, t + "~00001"},
        {{"." + t + "@v@d.txt.~rltmp-Ab12Cd.tmp"}, t + "~00001"},
        // A user's hidden copy is no backup's.
        {{"." + t + ".mdt.part", "." + t + ".mdt.~rltmp-Ab12C.tmp"}, t},
        {{t + ".mdt", t + "~00001.mdx", t + "~00002@v@d.ini"}, t + "~00003"},
        {{t + "~00003.mdx"}, t},
    };
    for (const auto& c : cases) {
        testenv::ScratchDir dir;
        for (const QString& name : c.existing)
            ASSERT_TRUE(testenv::WriteAll(dir.File(name), "x"));
        EXPECT_EQ(MakeUniqueFileTitle(dir.Path(), t, QStringLiteral(".mdt")), c.expected) << c.existing.join(' ').toStdString();
    }

    // The files of passed-over titles that lack their memo are named; whole backups and
    // backups being written are not.
    testenv::ScratchDir dir;
    for (const QString& name : {t + ".mdx", t + "~00001.mdx", t + "~00001@v@d.txt",
                                t + "~00001@v@d.ini", t + "~00002@v@d.ini", "." + t + "~00003.mdt.~rltmp-Ab12Cd.tmp"})
        ASSERT_TRUE(testenv::WriteAll(dir.File(name), "x"));
    QStringList withoutMemo;
    EXPECT_EQ(MakeUniqueFileTitle(dir.Path(), t, QStringLiteral(".mdt"), &withoutMemo), t + "~00004");
    EXPECT_EQ(withoutMemo, (QStringList{dir.File(t + ".mdx"), dir.File(t + "~00002@v@d.ini")}));
}
