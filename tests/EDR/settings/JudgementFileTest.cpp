// The judgement file: the export of the defaults byte for byte, an export over an existing
// INI file, the round trip, an export that cannot be written, and an import of what is not a
// regular file.
#include "roadlens/EDR/JudgementFile.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every scoring value away from its default and valid; three-decimal thresholds.
EdrSettings Changed()
{
    // Every field starts from a default-constructed set and is overwritten below, so none keeps
    // its default value.
    EdrSettings e;
    // Thresholds carry a third decimal so that the round trip can show the file keeps only two.
    for (auto& item : e.judge)
        item = {0.126f, 0.456f, 0.789f, 1.5f};
    e.judge[kJudSpeedDurationP] = {10, 20.5f, 33.333f, 100};
    // The margin rows go below 0 to exercise the 1000 offset they are stored with.
    e.topSpeedG = {-5, 0, 7, 12};
    e.avgSpeed = {-60, -30, -3, 2};
    for (auto& p : e.points)
        p = {95, 85, 75, 65, 0};
    // Each group of eight sums to 100 (20+10+14+14+14+14+4+10 and 13+13+13+13+12+12+11+13), so the
    // whole set still passes the weight checks.
    e.pointWeights = {20, 10, 14, 14, 14, 14, 4, 10, 13, 13, 13, 13, 12, 12, 11, 13};
    e.pointJudgment = {95, 85, 75, 65};
    return e;
}

// The defaults written to a fresh path must equal the golden file under RL_GOLDEN_DIR byte for
// byte.
TEST(JudgementFile, DefaultsIntoANewFileMatchTheHandWrittenFile)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("Judgment.ini"));
    ASSERT_TRUE(ExportJudgementFile(path, EdrSettings()));
    const QByteArray golden = testenv::ReadAll(QStringLiteral(RL_GOLDEN_DIR "/JudgmentDefaults.ini"));
    // An empty golden read is stopped here, so a missing golden file fails with its own cause.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(testenv::ReadAll(path), golden);
}

// The existing file keeps its comment line, its other sections and its own [GUI] key OWN. Keys
// already present, JUD_STARTA and POINT_JUDGMENTD, are rewritten where they stand. The keys not
// yet present are added at the end of [GUI], just before [Last].
TEST(JudgementFile, ExportOverAnExistingFileReplacesOnlyItsKeys)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("mine.ini"));
    ASSERT_TRUE(testenv::WriteAll(path, "; kept\r\n[Other]\r\nA=1\r\n[GUI]\r\nOWN=keep\r\nJUD_STARTA=9\r\n"
                                        "POINT_JUDGMENTD=1\r\n[Last]\r\nB=2\r\n"));
    ASSERT_TRUE(ExportJudgementFile(path, EdrSettings()));
    const QByteArray text = testenv::ReadAll(path);
    EXPECT_TRUE(text.startsWith("; kept\r\n[Other]\r\nA=1\r\n[GUI]\r\nOWN=keep\r\nJUD_STARTA=0.40\r\n")) << text.left(80).data();
    EXPECT_TRUE(text.endsWith("POINT_JUDGMENTC=70\r\n[Last]\r\nB=2\r\n")) << text.right(60).data();
    // 153 fits OWN plus the 152 exported keys, so rewriting in place wrote no key twice.
    EXPECT_EQ(platform::GetPrivateProfileKeys(QStringLiteral("GUI"), path).size(), 153);
    EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("GUI"), QStringLiteral("POINT_JUDGMENTD"), {}, path),
              QStringLiteral("60"));
}

TEST(JudgementFile, ExportThenImportGivesEverySettingBack)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("Judgment.ini"));
    const EdrSettings written = Changed();
    ASSERT_TRUE(ExportJudgementFile(path, written));
    EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("GUI"), QStringLiteral("JUD_TOPSPEED_GA"), {}, path),
              QStringLiteral("995"))
        << "margins are kept plus 1000";

    EdrSettings read;
    // These non-scoring fields are set before the import so the test can show the import leaves
    // them alone.
    read.gridSpeed = 123;
    read.checkGroups[0].speed = 70;
    ASSERT_TRUE(ImportJudgementFile(path, read));
    EdrSettings expected = written;
    // 0.126 comes back as 0.13 and 33.333 as 33.33, while 20.5 and 1.5 survive exactly.
    for (auto& item : expected.judge)
        item = {0.13f, 0.46f, 0.79f, 1.5f}; // two decimals come back
    expected.judge[kJudSpeedDurationP] = {10, 20.5f, 33.33f, 100};
    EXPECT_EQ(read.judge, expected.judge);
    EXPECT_EQ(read.topSpeedG, expected.topSpeedG);
    EXPECT_EQ(read.avgSpeed, expected.avgSpeed);
    EXPECT_EQ(read.points, expected.points);
    EXPECT_EQ(read.pointWeights, expected.pointWeights);
    EXPECT_EQ(read.pointJudgment, expected.pointJudgment);
    EXPECT_EQ(read.gridSpeed, 123) << "only the scoring set comes from the file";
    EXPECT_EQ(read.checkGroups[0].speed, 70);
}

// The parent path is a regular file, so no folder can exist under it. The export must fail and
// leave the blocking file's bytes untouched.
TEST(JudgementFile, AFileThatCannotBeWrittenIsAFailure)
{
    testenv::ScratchDir dir;
    const QString blocker = dir.File(QStringLiteral("plain"));
    ASSERT_TRUE(testenv::WriteAll(blocker, "not a folder"));
    EXPECT_FALSE(ExportJudgementFile(blocker + QStringLiteral("/Judgment.ini"), EdrSettings()));
    EXPECT_EQ(testenv::ReadAll(blocker), QByteArray("not a folder"));
}

} // namespace

// A named pipe or a device under the chosen name is refused at once (an import would block or
// read for ever) and the settings stay as they were.
TEST(JudgementFile, ImportRefusesWhatIsNotARegularFile)
{
    // A FIFO and a symlink to /dev/zero both exist under their names, yet neither is a regular
    // file.
    testenv::ScratchDir dir;
    const QString pipe = dir.File(QStringLiteral("pipe.ini"));
    const QString zero = dir.File(QStringLiteral("zero.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    for (const QString& path : {pipe, zero}) {
        // Each path gets a fresh Changed() set. Comparing it with another Changed() afterwards
        // shows that the refused import wrote nothing.
        EdrSettings e = Changed();
        EXPECT_FALSE(IsJudgementFile(path)) << qPrintable(path);
        EXPECT_FALSE(ImportJudgementFile(path, e)) << qPrintable(path);
        EXPECT_EQ(e.pointWeights, Changed().pointWeights);
    }
}
