// The backup browser's reading, copying and removal of backup sets, on backups the writer made
// (BackupSetsFixture.h) and on memo files made here.
#include "BackupSetsFixture.h"
#include "common/core/FailureText.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/MemoText.h"
#include "roadlens/store/RecordStartTime.h"
#include "codec/FileSizeLimit.h"
#include "platform/OutputFiles.h"
#include "support/ScopedTimeZone.h"
#include "support/UserCopies.h"
#include "support/WithoutReadOverride.h"

#include <gtest/gtest.h>
// After the test framework: its make-or-skip macro is that framework's.
#include "support/FailingCard.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

using backupfixture::Backups;

namespace {

// A backup's start as "MM.dd.yyyy hh:mm:ss"; empty for none.
QString Start(const BackupSet& set)
{
    const SYSTEMTIME& t = set.start;
    return t.wYear == 0 ? QString()
                        : QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
}

const Backups& Made()
{
    static std::unique_ptr<Backups> backups;
    if (!backups) {
        backups = std::make_unique<Backups>();
        EXPECT_TRUE(backups->Make()) << qPrintable(backups->error);
    }
    return *backups;
}

QStringList Names(const QList<BackupSet>& sets)
{
    QStringList names;
    for (const BackupSet& s : sets)
        names << QFileInfo(s.memoPath).fileName();
    return names;
}

QByteArray Utf16(const QString& text)
{
    return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(BackupSets, NameFields)
{
    struct Case { const char* name; BackupNameFields fields; };
    const Case cases[] = {
        {"T_1@V@D.txt", {"T_1", "V", "D"}},
        {"T_1@V@D.TXT", {"T_1", "V", "D"}},
        {"T_1@V.txt", {"T_1", "V", ""}},            // no driver field
        {"T_1@@.txt", {"T_1", "", ""}},
        {"plain.txt", {"plain.txt", "", ""}},       // no "@": the whole name is the title
        {"T@V@D.txt.txt", {"T", "V", "D.txt"}},     // only the extension goes
        {"T@V@D@E.txt", {"T", "V", "D"}},
        {"@", {"", "", ""}},
        {"", {"", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBackupMemoName(QString::fromUtf8(c.name)), c.fields) << c.name;
}

TEST(BackupSets, ListsTheWritersBackups)
{
    const Backups& b = Made();
    EXPECT_EQ(ListBackupCategories(b.root), (QStringList{"Accident", "City"}));
    const QList<BackupSet> sets = ListBackupSets(b.Accident(), 0);
    ASSERT_EQ(sets.size(), 4);
    EXPECT_EQ(Names(sets), (QStringList{"0000000000_20240514_090000_001@Late@Copy.txt", QFileInfo(b.memos[0]).fileName(),
                                        QFileInfo(b.memos[1]).fileName(), QFileInfo(b.memos[2]).fileName()}));
    // Two backups of one second: the second carries the suffix.
    EXPECT_TRUE(QFileInfo(b.memos[1]).fileName().contains(QStringLiteral("_085732_001~00001@")));
    struct Row { const char* time; const char* vehicle; const char* driver; const char* title; };
    const Row rows[] = {{"05.14.2024 09:00:00", "Late", "Copy", "First"},
                        {"05.14.2024 08:57:32", "V-1", "Anna", "First"},
                        {"05.14.2024 08:57:32", "V-1", "Anna", "Second"},
                        {"05.14.2024 08:57:40", "V-2", "Ben", "Third"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Start(sets[i]), QString::fromLatin1(rows[i].time)) << i;
        EXPECT_EQ(sets[i].vehicle, QString::fromLatin1(rows[i].vehicle)) << i;
        EXPECT_EQ(sets[i].driver, QString::fromLatin1(rows[i].driver)) << i;
        EXPECT_EQ(sets[i].memoTitle, QString::fromLatin1(rows[i].title)) << i;
        EXPECT_EQ(sets[i].memoText, QString::fromLatin1(rows[i].title) + QStringLiteral("\nline one\nline two")) << i;
        EXPECT_TRUE(QFileInfo(sets[i].dataPath).isFile()) << i;
    }
    for (const QString& file : BackupSetFiles(sets[1]))
        EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
    // Only the extensions change, though the folders' names hold "txt" and ".mdt".
    const QString data = b.Set(0).dataPath, memo = b.memos[0];
    EXPECT_EQ(BackupSetFiles(sets[1]), (QStringList{data, data.chopped(4) + ".mdx", memo, memo.chopped(4) + ".ini"}));
}

// DISPLAYTIME 1: the header's UTC start (the recorder ran at UTC+2) in the PC's zone.
TEST(BackupSets, HeaderTimeInThePcsZone)
{
    const Backups& b = Made();
    const ScopedTimeZone zone(kZoneEast);
    const QList<BackupSet> sets = ListBackupSets(b.Accident(), 1);
    ASSERT_EQ(sets.size(), 4);
    EXPECT_EQ(Start(sets[1]), QStringLiteral("05.14.2024 15:57:32"));
    EXPECT_EQ(Start(sets[3]), QStringLiteral("05.14.2024 15:57:40"));
    EXPECT_EQ(Start(sets[0]), Start(sets[1])); // the late copy carries A's header
}

// Memo files made here beside copies of a data file: which are listed and what they show.
TEST(BackupSets, MemoFilesAsFound)
{
    const Backups& b = Made();
    testenv::ScratchDir dir;
    const QString data = b.Set(3).dataPath;
    const auto backup = [&](const QString& memoName, const QByteArray& memo, const QString& dataName) {
        if (!dataName.isEmpty()) {
            EXPECT_TRUE(QFile::copy(data, dir.File(dataName)));
        }
        EXPECT_TRUE(testenv::WriteAll(dir.File(memoName), memo));
    };
    backup("0000000001_20240101_000001_001@a@b.txt", {}, "0000000001_20240101_000001_001.mdt");
    backup("0000000001_20240101_000002_001@a@b.txt", "\xff", "0000000001_20240101_000002_001.mdt");
    backup("0000000001_20240101_000003_001@a@b.txt", Utf16("Odd\r\nrest\r\n") + "\x41", "0000000001_20240101_000003_001.mdt");
    backup("0000000001_20240101_000004_001@a@b.TXT", Utf16("Upper\r\n"), "0000000001_20240101_000004_001.MDT");
    backup("0000000001_20240101_000005_001@a@b.txt", Utf16("No data\r\n"), {});   // no .mdt: not listed
    backup("plain.txt", Utf16("Plain\r\n"), "plain.txt.mdt");                       // listed by "plain.txt.mdt"
    backup("other.txt", Utf16("Other\r\n"), "other.mdt");                           // "other.txt.mdt" missing
    EXPECT_TRUE(QDir().mkdir(dir.File("folder.txt")));                              // a folder is no memo

    const QList<BackupSet> sets = ListBackupSets(dir.Path(), 0);
    EXPECT_EQ(Names(sets), (QStringList{"0000000001_20240101_000001_001@a@b.txt", "0000000001_20240101_000002_001@a@b.txt",
                                        "0000000001_20240101_000003_001@a@b.txt", "0000000001_20240101_000004_001@a@b.TXT",
                                        "plain.txt"}));
    ASSERT_EQ(sets.size(), 5);
    EXPECT_EQ(sets[0].memoTitle, QString());
    EXPECT_EQ(sets[1].memoTitle, QString());
    EXPECT_EQ(sets[2].memoTitle, QStringLiteral("Odd"));
    EXPECT_EQ(sets[2].memoText, QStringLiteral("Odd\nrest"));
    EXPECT_EQ(sets[3].memoTitle, QStringLiteral("Upper"));
    EXPECT_TRUE(sets[3].dataPath.endsWith(".MDT"));
    EXPECT_EQ(Start(sets[3]), QStringLiteral("01.01.2024 00:00:04"));
    EXPECT_EQ(sets[4].memoTitle, QStringLiteral("Plain"));
    EXPECT_EQ(sets[4].vehicle, QString());
    // A category listed a moment ago and gone now is named, not shown as an empty one.
    QStringList unread;
    EXPECT_TRUE(ListBackupSets(dir.File("missing"), 0, &unread).isEmpty());
    EXPECT_EQ(unread, QStringList{FailureLine(dir.File("missing"), SystemWords(ENOENT))});
    EXPECT_TRUE(ListBackupSets(QString(), 0).isEmpty());
}

// Memo and data files that are links to a pipe or a device are passed over at once: the
// listing neither blocks nor reads without end. Plain pipes are no files to the listing anyway.
TEST(BackupSets, SpecialFilesAreNoBackups)
{
    const Backups& b = Made();
    testenv::ScratchDir dir;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.File("fifo")).constData(), 0600), 0);
    const QString data = b.Set(3).dataPath;
    const struct {
        const char* title;
        const char* memoLink; // null: a real memo
        const char* dataLink; // null: a copy of a backup's data file
    } cases[] = {
        {"0000000001_20240101_000001_001", "fifo", nullptr},
        {"0000000001_20240101_000002_001", "/dev/zero", nullptr},
        {"0000000001_20240101_000003_001", nullptr, "fifo"},
        {"0000000001_20240101_000004_001", nullptr, "/dev/urandom"},
        {"0000000001_20240101_000005_001", nullptr, nullptr}, // the one backup
    };
    const auto target = [&](const char* link) { return link[0] == '/' ? QString::fromLatin1(link) : dir.File(link); };
    for (const auto& c : cases) {
        const QString memo = dir.File(QString::fromLatin1(c.title) + "@a@b.txt");
        const QString mdt = dir.File(QString::fromLatin1(c.title) + ".mdt");
        ASSERT_TRUE(c.memoLink ? QFile::link(target(c.memoLink), memo) : testenv::WriteAll(memo, Utf16("Memo\r\n")));
        ASSERT_TRUE(c.dataLink ? QFile::link(target(c.dataLink), mdt) : QFile::copy(data, mdt));
    }
    for (int displayTime : {0, 1}) {
        const QList<BackupSet> sets = ListBackupSets(dir.Path(), displayTime);
        ASSERT_EQ(Names(sets), QStringList{"0000000001_20240101_000005_001@a@b.txt"});
        EXPECT_EQ(sets[0].memoTitle, QStringLiteral("Memo"));
    }
    for (const char* link : {"fifo", "/dev/zero"}) {
        EXPECT_EQ(ReadMemoFile(target(link)), std::nullopt);
        EXPECT_EQ(ReadRecordStartTime(target(link)).wYear, 0);
    }
}

// What cannot be read is named with the system's words, never taken for an empty folder or memo;
// a backup whose files cannot be looked at stays listed, for its opening to name why.
TEST(BackupSets, WhatCannotBeReadIsNamed)
{
    const Backups& b = Made();
    const struct {
        const char* locked; // below the backup folder; "" the folder itself
        mode_t mode;
        QStringList categories;
        int sets;                   // listed in Accident
        QStringList unread;         // named, below the backup folder
    } cases[] = {
        {"", 0, {}, 0, {"", "Accident"}}, // the category is out of reach too
        {"Accident", 0, {"Accident", "City"}, 0, {"Accident"}},
        {"Accident/A@V@D.txt", 0, {"Accident", "City"}, 2, {"Accident/A@V@D.txt"}},
        {"Accident/A.mdt", 0, {"Accident", "City"}, 2, {}},
        {"Accident", 0444, {"Accident", "City"}, 2, {"Accident/A@V@D.txt", "Accident/C@V@D.txt"}}, // names only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locked) + " " + std::to_string(c.mode));
        testenv::ScratchDir dir;
        const QString root = dir.File("backups");
        for (const char* category : {"Accident", "City"})
            ASSERT_TRUE(QDir().mkpath(root + "/" + category));
        // Backups A and C under short names.
        for (const auto& [k, name] : {std::pair{0, "A"}, std::pair{2, "C"}}) {
            const QStringList from = BackupSetFiles(b.Set(k));
            const QString stem = root + "/Accident/" + name;
            const QStringList to{stem + ".mdt", stem + ".mdx", stem + "@V@D.txt", stem + "@V@D.ini"};
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(QFile::copy(from[i], to[i]));
        }
        ASSERT_TRUE(testenv::WriteAll(dir.File("probe"), "x"));
        ASSERT_EQ(::chmod(QFile::encodeName(dir.File("probe")).constData(), 0), 0);
        const QString locked = *c.locked ? root + "/" + c.locked : root;
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), c.mode), 0);
        WithoutReadOverride lowered;
        if (!WithoutReadOverride::UnreadableFile(dir.File("probe")))
            GTEST_SKIP() << "files without permission can be read here";
        QStringList unread;
        EXPECT_EQ(ListBackupCategories(root, &unread), c.categories);
        const QList<BackupSet> sets = ListBackupSets(root + "/Accident", 0, &unread);
        EXPECT_EQ(sets.size(), c.sets);
        QStringList named;
        for (const QString& line : c.unread)
            named << FailureLine(line.isEmpty() ? root : root + "/" + line, SystemWords(EACCES));
        EXPECT_EQ(unread, named);
    }
}

// A worn backup folder: a damaged category folder and a memo whose reads fail with EIO are named
// with the system's words; the backup of that memo stays listed.
TEST(BackupSets, AWornFolderIsNamed)
{
    const Backups& b = Made();
    const QStringList files = BackupSetFiles(b.Set(0));
    FailingCard card(64 << 20);
    ASSERT_TRUE(card.Put("backups/Accident/A.mdt", testenv::ReadAll(files[0])));
    ASSERT_TRUE(card.Put("backups/Accident/A.mdx", testenv::ReadAll(files[1])));
    ASSERT_TRUE(card.Put("backups/Accident/A@V@D.ini", testenv::ReadAll(files[3])));
    ASSERT_TRUE(card.Put("backups/City/D@V@D.txt", testenv::ReadAll(files[2])));
    card.Damage("backups/City");
    card.Fail("backups/Accident/A@V@D.txt", testenv::ReadAll(files[2]));
    MAKE_FAILING_CARD_OR_SKIP(card);

    QStringList unread;
    EXPECT_EQ(ListBackupCategories(card.Path("backups"), &unread), (QStringList{"Accident", "City"}));
    EXPECT_TRUE(ListBackupSets(card.Path("backups/City"), 0, &unread).isEmpty());
    const QList<BackupSet> sets = ListBackupSets(card.Path("backups/Accident"), 0, &unread);
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].memoTitle, QString());
    EXPECT_EQ(unread, (QStringList{FailureLine(card.Path("backups/City"), SystemWords(card.DamageError())),
                                   FailureLine(card.Path("backups/Accident/A@V@D.txt"), SystemWords(EIO))}));
}

TEST(BackupSets, SortByTimeKeepsSetsOfOneSecondInOrder)
{
    const Backups& b = Made();
    QList<BackupSet> sets = ListBackupSets(b.Accident(), 0);
    ASSERT_EQ(sets.size(), 4);
    QList<BackupSet> shuffled{sets[3], sets[0], sets[1], sets[2]};
    SortBackupSetsByTime(shuffled);
    EXPECT_EQ(Names(shuffled), Names(QList<BackupSet>{sets[1], sets[2], sets[3], sets[0]}));
}

TEST(BackupSets, ExportCopiesIntoANewFolder)
{
    const Backups& b = Made();
    testenv::ScratchDir target;
    const QList<BackupSet> sets{b.Set(0), b.Set(3)};
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    std::vector<int> percents;
    const BackupExportResult first = ExportBackupSets(sets, target.Path(), now, [&](int p) { percents.push_back(p); });
    EXPECT_TRUE(first.failed.isEmpty()) << qPrintable(first.failed.join('\n'));
    EXPECT_EQ(first.folder, target.File("EXPORT_20260102_030405"));
    EXPECT_EQ(percents, (std::vector<int>{50, 100}));
    for (const BackupSet& set : sets)
        for (const QString& file : BackupSetFiles(set)) {
            const QString category = QFileInfo(file).dir().dirName();
            const QString copy = first.folder + "/" + category + "/" + QFileInfo(file).fileName();
            EXPECT_EQ(testenv::ReadAll(copy), testenv::ReadAll(file)) << qPrintable(copy);
            EXPECT_FALSE(testenv::ReadAll(file).isEmpty());
        }
    // The same second again: a folder of its own, the first untouched.
    const BackupExportResult second = ExportBackupSets({b.Set(1)}, target.Path(), now);
    EXPECT_TRUE(second.failed.isEmpty());
    EXPECT_EQ(second.folder, target.File("EXPORT_20260102_030405 (2)"));
    EXPECT_EQ(QDir(first.folder + "/Accident").entryList(QDir::Files).size(), 4);
    EXPECT_EQ(QDir(second.folder + "/Accident").entryList(QDir::Files).size(), 4);
}

TEST(BackupSets, ExportReportsWhatWasNotCopied)
{
    const Backups& b = Made();
    testenv::ScratchDir target;
    // A target that is a file: no folder can be made below it.
    ASSERT_TRUE(testenv::WriteAll(target.File("file"), "x"));
    const BackupExportResult blocked = ExportBackupSets({b.Set(0)}, target.File("file"), QDateTime::currentDateTime());
    EXPECT_TRUE(blocked.folder.isEmpty());
    EXPECT_EQ(blocked.failed, BackupSetFiles(b.Set(0)));
    // Why: the folder and the system's words.
    EXPECT_TRUE(blocked.folderFailure.startsWith(target.File("file/EXPORT_"))) << qPrintable(blocked.folderFailure);
    EXPECT_TRUE(blocked.folderFailure.endsWith(": " + SystemWords(ENOTDIR))) << qPrintable(blocked.folderFailure);
    // A backup whose index file is gone: the other three are copied, the index is named.
    testenv::ScratchDir own;
    const QStringList files = BackupSetFiles(b.Set(2));
    for (int i : {0, 2, 3})
        ASSERT_TRUE(QFile::copy(files[i], own.File(QFileInfo(files[i]).fileName())));
    BackupSet partial;
    partial.dataPath = own.File(QFileInfo(files[0]).fileName());
    partial.memoPath = own.File(QFileInfo(files[2]).fileName());
    const BackupExportResult part = ExportBackupSets({partial}, target.Path(), QDateTime::currentDateTime());
    EXPECT_EQ(part.failed, QStringList{BackupSetFiles(partial)[1]});
    EXPECT_EQ(part.reasons, QStringList{SystemWords(ENOENT)});
    EXPECT_TRUE(part.folderFailure.isEmpty());
    EXPECT_EQ(QDir(part.folder + "/" + QFileInfo(own.Path()).fileName()).entryList(QDir::Files).size(), 3);
}

// A copy that breaks off, on a full disk or at a file that is no regular file, takes the set's
// copies made before it away again, and the folders made for them: nothing half-copied looks
// like a backup, and nothing blocks.
TEST(BackupSets, ExportLeavesNoHalfCopiedSet)
{
    const Backups& b = Made();
    const QStringList files = BackupSetFiles(b.Set(2));
    const struct {
        const char* name;
        int replaced;     // the file that is a link instead, -1 none
        const char* link; // where it points
        rlim_t limit;     // the largest file the disk takes, 0 no limit
        int named;        // the file the trace line names, with the system's words on a full disk
    } cases[] = {
        {"the disk is full", -1, "", 20000, 0},
        {"the memo links to a pipe", 2, "fifo", 0, 2},
        {"the index links to /dev/zero", 1, "/dev/zero", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir own, target;
        const QString category = own.File(QStringLiteral("Accident"));
        ASSERT_TRUE(QDir().mkdir(category));
        ASSERT_EQ(::mkfifo(QFile::encodeName(own.File("fifo")).constData(), 0600), 0);
        QStringList copies;
        for (int i = 0; i < 4; ++i) {
            copies << category + "/" + QFileInfo(files[i]).fileName();
            if (i == c.replaced) {
                const QString to = c.link[0] == '/' ? QString::fromLatin1(c.link) : own.File(c.link);
                ASSERT_TRUE(QFile::link(to, copies[i]));
            } else {
                ASSERT_TRUE(QFile::copy(files[i], copies[i]));
            }
        }
        ASSERT_GT(QFileInfo(copies[0]).size(), 20000);
        BackupSet set;
        set.dataPath = copies[0];
        set.memoPath = copies[2];
        BackupExportResult result;
        testenv::TraceCapture trace;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limit)
                limit = std::make_unique<FileSizeLimit>(c.limit);
            result = ExportBackupSets({set}, target.Path(), QDateTime::currentDateTime());
        }
        EXPECT_EQ(result.failed, BackupSetFiles(set));
        // The file the copy broke at carries the reason.
        ASSERT_EQ(result.reasons.size(), 4);
        EXPECT_FALSE(result.reasons[c.named].isEmpty());
        if (c.limit) {
            EXPECT_EQ(result.reasons[0], SystemWords(EFBIG));
        }
        // Nor do the folders it made for it.
        EXPECT_FALSE(result.folder.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(result.folder)) << qPrintable(result.folder);
        EXPECT_EQ(QDir(target.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        const QString traced = trace.Text();
        EXPECT_TRUE(traced.contains(QFileInfo(copies[c.named]).fileName())) << qPrintable(traced);
        if (c.limit) {
            EXPECT_TRUE(traced.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(traced);
        }
    }
}

// An export killed while it copies leaves no file under a final name, only its locked
// temporary; the next export into the same folder removes it, and the folders that leaves
// empty, and copies whole.
TEST(BackupSetsDeathTest, KilledExportLeavesNoFinalNameAndTheNextClearsIt)
{
    const Backups& b = Made();
    testenv::ScratchDir target;
    // The second set's data file grows past what the file system takes: the process dies there.
    qint64 limit = 0;
    for (const QString& file : BackupSetFiles(b.Set(3)))
        limit = std::max(limit, QFileInfo(file).size() + 1);
    ASSERT_GT(QFileInfo(b.Set(0).dataPath).size(), limit + 4096);
    const auto exportUntilKilled = [&] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ExportBackupSets({b.Set(3), b.Set(0)}, target.Path(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        std::_Exit(0);
    };
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(exportUntilKilled(), testing::KilledBySignal(SIGXFSZ), "");

    // The first set whole; of the second only the temporary of its data file.
    const QString killed = target.File("EXPORT_20260102_030405");
    EXPECT_EQ(QDir(killed + "/City").entryList(QDir::Files | QDir::Hidden).size(), 4);
    const QStringList left = QDir(killed + "/Accident").entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(platform::TemporaryFinalName(left[0]), QFileInfo(b.Set(0).dataPath).fileName());

    // The next export removes it, traced, and leaves the users' files.
    ASSERT_TRUE(QDir().mkdir(killed + "/Mine"));
    ASSERT_TRUE(testenv::WriteUserCopies(killed + "/Mine"));
    testenv::TraceCapture trace;
    const BackupExportResult next = ExportBackupSets({b.Set(0)}, target.Path(), QDateTime(QDate(2026, 1, 3), QTime(3, 4, 5)));
    EXPECT_TRUE(trace.Text().contains(killed + "/Accident/" + left[0])) << qPrintable(trace.Text());
    EXPECT_TRUE(next.failed.isEmpty()) << qPrintable(next.failed.join('\n'));
    EXPECT_EQ(QDir(killed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{"City", "Mine"}));
    EXPECT_EQ(testenv::LostUserCopies(killed + "/Mine"), QStringList());
    for (const QString& file : BackupSetFiles(b.Set(0)))
        EXPECT_EQ(testenv::ReadAll(next.folder + "/Accident/" + QFileInfo(file).fileName()), testenv::ReadAll(file));

    // Emptied by the clean-up, the killed export's folder goes as well.
    ASSERT_TRUE(QDir(killed + "/City").removeRecursively());
    ASSERT_TRUE(QDir(killed + "/Mine").removeRecursively());
    ASSERT_TRUE(QDir().mkdir(killed + "/City"));
    const QString held = next.folder + "/Accident/.held.mdt.~rltmp-Hd0000.tmp";
    ASSERT_TRUE(testenv::WriteAll(killed + "/City/.x.mdt.~rltmp-Ab12Cd.tmp", "x"));
    ASSERT_TRUE(testenv::WriteAll(held, "x"));
    QFile holder(held);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0); // an export still writing
    ExportBackupSets({}, target.Path(), QDateTime(QDate(2026, 1, 4), QTime(3, 4, 5)));
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(held));
}

TEST(BackupSets, DeleteRemovesTheFourFilesAndNamesWhatStays)
{
    const Backups& b = Made();
    testenv::ScratchDir dir;
    // Copies of two backups, in a folder named like the files' extensions.
    const QString folder = dir.File("x.mdt.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    QList<BackupSet> sets;
    for (int k : {0, 2}) {
        BackupSet set;
        for (const QString& file : BackupSetFiles(b.Set(k)))
            ASSERT_TRUE(QFile::copy(file, folder + "/" + QFileInfo(file).fileName()));
        set.dataPath = folder + "/" + QFileInfo(b.Set(k).dataPath).fileName();
        set.memoPath = folder + "/" + QFileInfo(b.Set(k).memoPath).fileName();
        sets << set;
    }
    ASSERT_EQ(ListBackupSets(folder, 0).size(), 2);
    // The second's mask cannot go: a folder with a file in it stands in its place.
    const QString mask = BackupSetFiles(sets[1])[3];
    ASSERT_TRUE(QFile::remove(mask));
    ASSERT_TRUE(QDir().mkpath(mask + "/inner"));
    QStringList reasons;
    EXPECT_EQ(DeleteBackupSets(sets, &reasons), QStringList{mask});
    EXPECT_EQ(reasons, QStringList{SystemWords(EISDIR)});
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QFileInfo(mask).fileName()});
    EXPECT_TRUE(QFileInfo::exists(folder)); // the folder stays
    // Gone already: nothing to report.
    EXPECT_TRUE(DeleteBackupSets({sets[0]}).isEmpty());
}
