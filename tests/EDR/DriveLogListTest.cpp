// The driving-log rows of a root: names to numbers, texts and keys, the month marks, the day
// ticks, the one-day rule of a load, and the loading thread's body with its progress steps, the
// logs it leaves out and the bound on a day's records.
#include "roadlens/EDR/CDrvLogWorkers.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/DriveLogList.h"
#include "roadlens/EDR/DriveLogLoad.h"
#include "EdaTestKit.h"
#include "SameLoad.h"
#include "common/core/FailureText.h"
#include "support/FailingCard.h"
#include "support/TestEnv.h"
#include "support/WithoutReadOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty log files under root/<folder>.
QString MakeLogs(const testenv::ScratchDir& dir, const QString& folder, std::initializer_list<const char*> names)
{
    QDir(dir.Path()).mkpath(folder);
    for (const char* name : names)
        EXPECT_TRUE(testenv::WriteAll(dir.File(folder + QLatin1Char('/') + QLatin1String(name)), QByteArray()));
    return dir.Path();
}

std::vector<bool> Ticks(const std::vector<DriveLogRow>& rows, std::initializer_list<int> ticked)
{
    std::vector<bool> t(rows.size());
    for (int i : ticked)
        t[size_t(i)] = true;
    return t;
}

} // namespace

TEST(DriveLogList, RowsTextsKeysAndOrder)
{
    testenv::ScratchDir dir;
    // Written out of order, and a file that is not a log.
    const QString root = MakeLogs(dir, "driving",
                                  {"0000000013_20131105_173000.drv", "0000000012_20131105_083000.drv", "notes.txt"});
    const std::vector<DriveLogRow> rows = ListDriveLogs(root);
    ASSERT_EQ(rows.size(), 2u);
    struct Want {
        const char* no;
        const char* text;
        const char* key;
        const char* file;
    } const want[] = {{"12", "2013.11.05 08:30", "1311050830", "0000000012_20131105_083000.drv"},
                      {"13", "2013.11.05 17:30", "1311051730", "0000000013_20131105_173000.drv"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(QString::asprintf("%.0f", rows[i].sequence), QLatin1String(want[i].no));
        EXPECT_EQ(rows[i].text, QLatin1String(want[i].text));
        EXPECT_EQ(rows[i].key, QLatin1String(want[i].key));
        EXPECT_TRUE(rows[i].path.endsWith(QLatin1String(want[i].file)));
    }
    std::array<unsigned char, 31> marks{};
    marks[4] = 255;
    EXPECT_EQ(DriveLogMonthMarks(rows, 2013, 11), marks);
    EXPECT_EQ(DriveLogMonthMarks(rows, 2013, 10), (std::array<unsigned char, 31>{}));
    EXPECT_EQ(DriveLogDayTicks(rows, 2013, 11, 5), (std::vector<bool>{true, true}));
    EXPECT_EQ(DriveLogDayTicks(rows, 2013, 11, 6), (std::vector<bool>{false, false}));
}

TEST(DriveLogList, FolderAndExtensionInAnyCaseAndOddNames)
{
    struct Case {
        const char* folder;
        std::initializer_list<const char*> names;
        std::vector<QString> keys;
    };
    const Case cases[] = {
        {"DRIVING", {"0000000001_20140101_000500.DRV"}, {"1401010005"}},
        {"Driving", {"7_20991231_235900.drv"}, {"9912312359"}},
        // Not the pattern: missing digits read as 0, and such rows sort first.
        {"driving", {"0000000002_20140101_000500.drv", "odd.drv"}, {"0000000000", "1401010005"}},
        {"media", {"0000000001_20140101_000500.drv"}, {}},
    };
    for (const Case& c : cases) {
        testenv::ScratchDir dir;
        const std::vector<DriveLogRow> rows = ListDriveLogs(MakeLogs(dir, c.folder, c.names));
        std::vector<QString> keys;
        for (const DriveLogRow& r : rows)
            keys.push_back(r.key);
        EXPECT_EQ(keys, c.keys) << c.folder;
    }
    EXPECT_TRUE(ListDriveLogs(QStringLiteral("/nonexistent/root")).empty());
}

// Links named like logs that lead to a pipe or a device are no logs: reading them would block
// or never end. A link to a regular log is one.
TEST(DriveLogList, OnlyRegularFilesAreRows)
{
    testenv::ScratchDir dir;
    const QString root = MakeLogs(dir, "driving", {"1_20240514_080000.drv"});
    const QString folder = dir.File("driving/");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.File("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(testenv::WriteAll(dir.File("elsewhere.bin"), QByteArray()));
    const struct {
        const char* name;
        QString target;
    } links[] = {{"2_20240514_090000.drv", dir.File("fifo")},
                 {"3_20240514_100000.drv", QStringLiteral("/dev/zero")},
                 {"4_20240514_110000.DRV", QStringLiteral("/dev/urandom")},
                 {"5_20240514_120000.drv", dir.File("elsewhere.bin")},
                 {"6_20240514_130000.drv", dir.File("gone")}};
    for (const auto& l : links)
        ASSERT_TRUE(QFile::link(l.target, folder + QLatin1String(l.name))) << l.name;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "7_20240514_140000.drv").constData(), 0600), 0);
    std::vector<QString> files;
    for (const DriveLogRow& row : ListDriveLogs(root))
        files.push_back(QFileInfo(row.path).fileName());
    EXPECT_EQ(files, (std::vector<QString>{"1_20240514_080000.drv", "5_20240514_120000.drv"}));
}

// A folder of logs that cannot be listed (the root or its `driving` folder) is named with the
// system's words, never taken for an empty one; a log that cannot be read or looked at is
// listed, for its load to name it.
TEST(DriveLogList, FoldersThatCannotBeListedAreNamed)
{
    const QString first = QStringLiteral("1_20240514_080000.drv"), second = QStringLiteral("2_20240514_090000.drv");
    const struct {
        const char* locked; // below the root; "" the root itself
        mode_t mode;
        bool rows;          // both logs listed
        bool named;         // the locked folder named
    } cases[] = {
        {"driving/2_20240514_090000.drv", 0, true, false},
        {"driving", 0444, true, false}, // names read, nothing looked at
        {"driving", 0, false, true},
        {"driving", 0111, false, true},
        {"", 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locked);
        testenv::ScratchDir dir;
        const QString root = dir.File("card");
        ASSERT_TRUE(QDir().mkpath(root + "/driving"));
        for (const QString& name : {first, second})
            ASSERT_TRUE(testenv::WriteAll(root + "/driving/" + name, QByteArray()));
        const QString locked = *c.locked ? root + "/" + c.locked : root;
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), c.mode), 0);
        WithoutReadOverride lowered;
        if (!WithoutReadOverride::UnreadableFile(root + "/driving/" + second) && c.mode == 0)
            GTEST_SKIP() << "files without permission can be read here";
        QStringList unread;
        std::vector<QString> files;
        for (const DriveLogRow& row : ListDriveLogs(root, &unread))
            files.push_back(QFileInfo(row.path).fileName());
        const std::vector<QString> both{first, second};
        EXPECT_EQ(files, c.rows ? both : std::vector<QString>());
        EXPECT_EQ(unread, c.named ? QStringList{FailureLine(locked, SystemWords(EACCES))} : QStringList{});
    }
}

TEST(DriveLogList, OneDayRule)
{
    testenv::ScratchDir dir;
    const QString root = MakeLogs(dir, "driving",
                                  {"1_20131105_083000.drv", "2_20131106_083000.drv", "3_20131106_083100.drv"});
    const std::vector<DriveLogRow> rows = ListDriveLogs(root);
    ASSERT_EQ(rows.size(), 3u);
    struct Case {
        std::initializer_list<int> ticked;
        DriveLogSelection result;
    } const cases[] = {
        {{0, 1}, DriveLogSelection::Ok},       // exactly 86400 s
        {{0, 2}, DriveLogSelection::TooLong},  // 86460 s
        {{0, 1, 2}, DriveLogSelection::TooLong},
        {{1, 2}, DriveLogSelection::Ok},
        {{2}, DriveLogSelection::Ok},
        {{}, DriveLogSelection::NoData},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDriveLogSelection(rows, Ticks(rows, c.ticked)), c.result);
    EXPECT_EQ(CheckDriveLogSelection({}, {}), DriveLogSelection::NoData);
    // Ticks in list order: a later row that starts earlier passes (a negative span).
    std::vector<DriveLogRow> reversed(rows.rbegin(), rows.rend());
    EXPECT_EQ(CheckDriveLogSelection(reversed, Ticks(reversed, {0, 2})), DriveLogSelection::Ok);
}

TEST(DriveLogLoad, StepsFollowEveryFifthRowAndTheEnd)
{
    testenv::ScratchDir dir;
    const QString good = dir.File("good.drv");
    ASSERT_TRUE(testenv::WriteAll(good, edakit::Log(edakit::Speeds(edakit::Repeat({{50, 120}})))));
    struct Case {
        int rows;
        std::vector<int> steps;
    } const cases[] = {{12, {0, 5, 10, 12}}, {5, {0, 5}}, {1, {0, 1}}, {0, {0}}};
    for (const Case& c : cases) {
        std::vector<DriveLogLoadRow> rows(size_t(c.rows));
        if (c.rows > 0)
            rows[0] = {true, good};
        if (c.rows > 3)
            rows[3] = {true, dir.File("missing.drv")}; // left out
        std::vector<int> steps;
        CEDAData data;
        LoadDriveLogDay(data, rows, EdrSettings{}, 0, [&](int i) { steps.push_back(i); });
        EXPECT_EQ(steps, c.steps) << c.rows;
        EXPECT_EQ(data.IsLoaded(), c.rows > 0) << c.rows;
        EXPECT_EQ(data.Records().size(), c.rows > 0 ? 120u : 0u);
    }
}

// A link to a device and a named pipe among the logs: neither blocks nor fills the memory; both
// are left out and named, the regular log loads.
TEST(DriveLogLoad, LogsThatAreNotRegularFilesAreSkippedAndNamed)
{
    testenv::ScratchDir dir;
    const QString good = dir.File("1_20240514_080000.drv");
    ASSERT_TRUE(testenv::WriteAll(good, edakit::Log(edakit::Speeds(edakit::Repeat({{50, 60}})))));
    const QString zero = dir.File("2_20240514_090000.drv");
    const QString pipe = dir.File("3_20240514_100000.drv");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::vector<DriveLogLoadRow> rows{{true, zero}, {true, good}, {true, pipe}};
    CEDAData data;
    const DriveLogLoadReport report = LoadDriveLogDay(data, rows, EdrSettings{}, 0, {});
    EXPECT_TRUE(data.IsLoaded());
    EXPECT_EQ(data.Records().size(), 60u);
    ASSERT_EQ(report.skipped.size(), 2);
    EXPECT_TRUE(report.skipped[0].contains(zero)) << qPrintable(report.skipped[0]);
    EXPECT_TRUE(report.skipped[1].contains(pipe)) << qPrintable(report.skipped[1]);
    EXPECT_TRUE(report.overLimitFolder.isEmpty());
}

// A chosen log that cannot be read is left out and named with the system's words, and the data
// keep it: the figures of the others are never taken for the whole selection's. Alone, it leaves
// nothing loaded, named as a log not read.
TEST(DriveLogLoad, LogsThatCannotBeReadAreLeftOutAndKeptInTheData)
{
    testenv::ScratchDir dir;
    const QString good = dir.File("1_20240514_080000.drv");
    const QString locked = dir.File("2_20240514_090000.drv");
    ASSERT_TRUE(testenv::WriteAll(good, edakit::Log(edakit::Speeds(edakit::Repeat({{50, 60}})))));
    ASSERT_TRUE(testenv::WriteAll(locked, edakit::Log(edakit::Speeds(edakit::Repeat({{40, 30}})))));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    WithoutReadOverride lowered;
    if (!WithoutReadOverride::UnreadableFile(locked))
        GTEST_SKIP() << "files without permission can be read here";
    const struct {
        std::vector<DriveLogLoadRow> rows;
        size_t records;
    } cases[] = {
        {{{true, good}, {true, locked}}, 60},
        {{{true, locked}, {true, good}}, 60},
        {{{true, locked}, {false, good}}, 0},
    };
    for (const auto& c : cases) {
        CEDAData data;
        // On this thread: threads kept from earlier loads keep the read override.
        const DriveLogLoadReport report = LoadDriveLogDay(data, c.rows, EdrSettings{}, 0, {}, 0);
        EXPECT_EQ(report.skipped, QStringList{FailureLine(locked, SystemWords(EACCES))});
        EXPECT_EQ(data.LeftOut(), QStringList{locked});
        EXPECT_EQ(data.Records().size(), c.records);
        EXPECT_EQ(data.IsLoaded(), c.records > 0);
        data.Reset(0);
        EXPECT_TRUE(data.LeftOut().isEmpty());
    }
}

// A worn card: a log whose reads fail with EIO, one whose first block reads and the rest not, and
// a damaged driving folder. Each is named with the system's words, the logs left out kept in the
// data, whether the threads reading ahead or the loading thread read them.
TEST(DriveLogLoad, LogsOnAWornCardAreNamed)
{
    const QByteArray good = edakit::Log(edakit::Speeds(edakit::Repeat({{50, 60}})));
    ASSERT_GT(good.size(), FailingCard::kBlock);
    FailingCard card;
    ASSERT_TRUE(card.Put("a/driving/1_20240514_080000.drv", good));
    ASSERT_TRUE(card.Put("b/driving/1_20240514_080000.drv", good));
    card.Damage("b/driving");
    card.Fail("a/driving/2_20240514_090000.drv", good, FailingCard::kBlock);
    card.Fail("a/driving/3_20240514_100000.drv", good);
    MAKE_FAILING_CARD_OR_SKIP(card);

    QStringList unread;
    const std::vector<DriveLogRow> rows = ListDriveLogs(card.Path("a"), &unread);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(unread.isEmpty());
    EXPECT_TRUE(ListDriveLogs(card.Path("b"), &unread).empty());
    EXPECT_EQ(unread, QStringList{FailureLine(card.Path("b/driving"), SystemWords(card.DamageError()))});

    std::vector<DriveLogLoadRow> load;
    for (const DriveLogRow& row : rows)
        load.push_back({true, row.path});
    const QStringList worn{rows[1].path, rows[2].path};
    for (const int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        CEDAData data;
        const DriveLogLoadReport report = LoadDriveLogDay(data, load, EdrSettings{}, 0, {}, workers);
        EXPECT_EQ(report.skipped, (QStringList{FailureLine(worn[0], SystemWords(EIO)),
                                               FailureLine(worn[1], SystemWords(EIO))}));
        EXPECT_EQ(data.LeftOut(), worn);
        EXPECT_EQ(data.Records().size(), 60u);
    }
}

// Records of the chosen logs together up to the day's bound load; one more stops the load, names
// the folder and keeps nothing, not even the logs read before. The large logs are sparse.
TEST(DriveLogLoad, ADayPastTheTotalBoundStopsAndKeepsNothing)
{
    for (const qint64 extra : {qint64(0), qint64(1)}) {
        testenv::ScratchDir dir;
        const QString small = dir.File("1_20240514_080000.drv");
        ASSERT_TRUE(testenv::WriteAll(small, edakit::Log(edakit::Speeds(edakit::Repeat({{50, 10}})))));
        const QString large = dir.File("2_20240514_090000.drv");
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(DB_DRV_FileHeader::kSize + (CEDAData::kMaxDayRecords - 10 + extra) * DB_DRV_FrameInfo::kSize));
        file.close();
        CEDAData data;
        const DriveLogLoadReport report =
            LoadDriveLogDay(data, {{true, small}, {true, large}}, EdrSettings{}, 0, {});
        if (extra == 0) {
            EXPECT_TRUE(report.overLimitFolder.isEmpty());
            EXPECT_EQ(qint64(data.Records().size()), CEDAData::kMaxDayRecords);
        } else {
            EXPECT_EQ(report.overLimitFolder, QFileInfo(dir.Path()).absoluteFilePath());
            EXPECT_TRUE(data.IsEmpty());
            EXPECT_FALSE(data.IsLoaded());
        }
    }
}

// The threads kept for loads serve one load at a time; a load's Finish returns once no thread
// runs its job any more, and the threads then serve the next one.
TEST(DriveLogLoad, KeptThreadsServeOneLoadAtATime)
{
    CDrvLogWorkers workers;
    std::atomic<int> began{0};
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    ASSERT_TRUE(workers.Start(
        [&] {
            ++began;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
        },
        2));
    EXPECT_FALSE(workers.Start([] {}, 1));
    while (began < 2)
        std::this_thread::yield();
    std::atomic<bool> finished{false};
    std::thread finishing([&] {
        workers.Finish();
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(finished); // both threads are still in the job
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    finishing.join();
    EXPECT_EQ(began, 2);

    std::atomic<int> ran{0};
    ASSERT_TRUE(workers.Start([&] { ++ran; }, 3));
    workers.Finish();
    EXPECT_LE(ran, 3);
    const int before = ran;
    ASSERT_TRUE(workers.Start([&] { ++ran; }, 1));
    workers.Finish();
    EXPECT_LE(ran, before + 1);
}

// Two loads at once (the second finds the kept threads busy and starts its own) each leave what
// a load without workers leaves.
TEST(DriveLogLoad, TwoLoadsAtOnceLoadTheSameDay)
{
    testenv::ScratchDir dir;
    std::vector<DriveLogLoadRow> rows;
    for (int i = 0; i < 6; ++i) {
        const QString path = dir.File(QStringLiteral("%1_20240514_0%2000.drv").arg(i + 1).arg(i + 1));
        std::vector<DB_DRV_FrameInfo> records = edakit::Speeds(edakit::Repeat({{0, 5}, {40 + 10 * i, 300}, {20, 30}}));
        for (DB_DRV_FrameInfo& r : records)
            r.Time += 3600 * (i + 1);
        ASSERT_TRUE(testenv::WriteAll(path, edakit::Log(records)));
        rows.push_back({true, path});
    }
    CEDAData alone;
    LoadDriveLogDay(alone, rows, EdrSettings{}, 0, {}, 0);
    ASSERT_EQ(alone.Records().size(), 6u * 335u);
    for (int round = 0; round < 5; ++round) {
        CEDAData a, b;
        std::thread other([&] { LoadDriveLogDay(b, rows, EdrSettings{}, 0, {}, 2); });
        LoadDriveLogDay(a, rows, EdrSettings{}, 0, {}, 2);
        other.join();
        edakit::ExpectSameLoad(alone, a);
        edakit::ExpectSameLoad(alone, b);
    }
}
