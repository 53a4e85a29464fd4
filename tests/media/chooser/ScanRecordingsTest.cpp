// The recording scan on generated cards and on hand-made trees, and its walk on a worker.
#include "tools/cardgen/CCardGenerator.h"
#include "common/card/RecordingNames.h"
#include "roadlens/media/chooser/CCardScan.h"
#include "roadlens/media/chooser/ScanRecordings.h"
#include "support/FailingCard.h"
#include "tests/common/FakeVolumes.h"
#include "support/TestEnv.h"
#include "support/WithoutReadOverride.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

cardgen::Scenario TinyCard()
{
    cardgen::Scenario s;
    s.durationSeconds = 130; // three files across a minute change
    s.width = 352;
    s.height = 240;
    s.fps = 1;
    s.gop = 2;
    s.eventCount = 2;
    s.eventPreSeconds = 2;
    s.eventPostSeconds = 2;
    return s;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// The generated data files of one kind, as the generator named them.
QStringList Generated(const cardgen::CardManifest& manifest, bool event)
{
    QStringList paths;
    for (const cardgen::ManifestRecording& r : manifest.recordings)
        if (r.event == event)
            paths << r.dataPath;
    return Sorted(paths);
}

TEST(ScanRecordings, GeneratedCardsInEveryLayout)
{
    const struct {
        const char* what;
        cardgen::Layout layout;
        bool upperCase;
    } cases[] = {
        {"split layout", cardgen::Layout::Split, false},
        {"upper-case extensions", cardgen::Layout::Split, true},
        {"flat layout", cardgen::Layout::Flat, false},
    };
    for (const auto& c : cases) {
        testenv::ScratchDir dir;
        // Mixed case in the root: paths keep it.
        const QString root = dir.File(QStringLiteral("Card On SD"));
        cardgen::Scenario s = TinyCard();
        s.layout = c.layout;
        s.variants.upperCaseExtensions = c.upperCase;
        cardgen::CardManifest manifest;
        QString error;
        ASSERT_TRUE(cardgen::GenerateCard(s, root, &error, &manifest)) << error.toStdString();

        const RecordingScan normalScan = ScanRecordings(root, QStringLiteral("normal"));
        const QStringList normal = Sorted(normalScan.paths);
        const QStringList event = Sorted(ScanRecordings(root + QLatin1Char('/'), QStringLiteral("event")).paths);
        // A card without media/<kind> (the flat layout) is no error.
        EXPECT_TRUE(normalScan.unread.empty()) << c.what;
        if (c.layout == cardgen::Layout::Flat) {
            EXPECT_TRUE(normal.isEmpty()) << c.what;
            EXPECT_TRUE(event.isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(normal, Generated(manifest, false)) << c.what;
        EXPECT_EQ(event, Generated(manifest, true)) << c.what;
        EXPECT_EQ(normal.size(), 3) << c.what;
        EXPECT_EQ(event.size(), 2) << c.what;
        EXPECT_TRUE(normal.first().contains(QLatin1String("/Card On SD/media/normal/"))) << c.what;
        EXPECT_TRUE(normal.first().endsWith(c.upperCase ? QLatin1String(".MDT") : QLatin1String(".mdt"))) << c.what;
    }
}

TEST(ScanRecordings, OnlyFilesTwoFolderLevelsBelowTheKind)
{
    testenv::ScratchDir dir;
    const QString media = dir.File(QStringLiteral("root/media/normal"));
    const struct {
        const char* path; // under media/normal; a trailing slash makes a folder
        bool listed;
    } cases[] = {
        {"20240514/08/A.mdt", true},
        {"20240514/08/b.Mdt", true},
        {"any/names/c.mdt", true},
        {"20240514/09/d.MDT", true},
        {"e.mdt", false},                  // directly in normal
        {"20240514/f.mdt", false},         // in a day folder
        {"20240514/08/deeper/g.mdt", false},
        {"20240514/08/h.mdx", false},
        {"20240514/08/i.mdt.part", false},
        {"20240514/08/folder.mdt/", false},
    };
    for (const auto& c : cases) {
        const QString path = media + QLatin1Char('/') + QLatin1String(c.path);
        if (path.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(testenv::WriteAll(path, "x"));
        }
    }
    // A linked hour folder counts as the folder it points to.
    ASSERT_TRUE(QFile::link(media + QStringLiteral("/20240514/08"), media + QStringLiteral("/20240514/linked")));

    QStringList expected;
    for (const auto& c : cases)
        if (c.listed)
            expected << media + QLatin1Char('/') + QLatin1String(c.path);
    expected << media + QStringLiteral("/20240514/linked/A.mdt") << media + QStringLiteral("/20240514/linked/b.Mdt");
    // A pipe and a dangling link named as recordings are none; a link to a file named as a
    // day folder is no folder. None of them is an error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(media + QStringLiteral("/20240514/08/pipe.mdt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(media + QStringLiteral("/nowhere"), media + QStringLiteral("/20240514/08/gone.mdt")));
    ASSERT_TRUE(QFile::link(media + QStringLiteral("/e.mdt"), media + QStringLiteral("/20240515")));
    const RecordingScan scan = ScanRecordings(dir.File(QStringLiteral("root")), QStringLiteral("normal"));
    EXPECT_EQ(Sorted(scan.paths), Sorted(expected));
    EXPECT_TRUE(scan.unread.empty());
    EXPECT_FALSE(scan.cancelled);
    for (const QString& root : {dir.File(QStringLiteral("root")), QString(), dir.File(QStringLiteral("missing"))}) {
        const RecordingScan none = ScanRecordings(root, root.isEmpty() ? QStringLiteral("normal") : QStringLiteral("event"));
        EXPECT_TRUE(none.paths.isEmpty()) << root.toStdString();
        EXPECT_TRUE(none.unread.empty()) << root.toStdString();
    }
}

// A folder that cannot be read (at each level, and the media folder above them) is named with
// its error; the rest of the card is listed.
TEST(ScanRecordings, FoldersThatCannotBeReadAreNamedAndTheRestKept)
{
    const struct {
        const char* locked; // under the root
        int listed;         // of the four recordings
    } cases[] = {
        {"media/normal/20240514/08", 3},
        {"media/normal/20240514", 2},
        {"media/normal", 0},
        {"media", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locked);
        testenv::ScratchDir dir;
        const QString root = dir.File(QStringLiteral("root"));
        for (const char* file : {"20240514/08/a.mdt", "20240514/09/b.mdt", "20240515/10/c.mdt", "20240515/10/d.mdt"}) {
            const QString path = root + QStringLiteral("/media/normal/") + QLatin1String(file);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(testenv::WriteAll(path, "x"));
        }
        const QString locked = root + QLatin1Char('/') + QLatin1String(c.locked);
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        RecordingScan scan;
        std::vector<UnreadFolder> bothKinds;
        {
            WithoutReadOverride lowered;
            if (!WithoutReadOverride::Unreadable(locked))
                GTEST_SKIP() << "folders without permission can be read here";
            scan = ScanRecordings(root, QStringLiteral("normal"));
            // The card's walk of both kinds (its worker keeps the override lowered).
            CCardScan card(root);
            while (!card.Finished())
                std::this_thread::yield();
            bothKinds = card.Outcome().unread;
        }
        ::chmod(QFile::encodeName(locked).constData(), 0700);
        EXPECT_EQ(scan.paths.size(), c.listed);
        // The media folder is named itself, not its kind's folder below it, and once for both kinds.
        EXPECT_EQ(scan.unread, (std::vector<UnreadFolder>{{locked, EACCES}}));
        EXPECT_EQ(bothKinds, (std::vector<UnreadFolder>{{locked, EACCES}}));
    }
}

// On a worn card: a damaged hour folder is named with the file system's error, the rest listed.
TEST(ScanRecordings, ADamagedFolderIsNamedAndTheRestKept)
{
    FailingCard card;
    for (const char* file : {"media/normal/20240514/08/a.mdt", "media/normal/20240514/09/b.mdt", "media/event/20240514/09/c.mdt"})
        ASSERT_TRUE(card.Put(QLatin1String(file), "x"));
    card.Damage(QStringLiteral("media/normal/20240514/08"));
    // Later: the card checks itself, which tells its damage error, also without failing files.
    MAKE_FAILING_CARD_OR_SKIP(card, FailingCard::When::Later);
    const RecordingScan normal = ScanRecordings(card.Root(), QStringLiteral("normal"));
    EXPECT_EQ(normal.paths, QStringList{card.Path(QStringLiteral("media/normal/20240514/09/b.mdt"))});
    EXPECT_EQ(normal.unread,
              (std::vector<UnreadFolder>{{card.Path(QStringLiteral("media/normal/20240514/08")), card.DamageError()}}));
    EXPECT_EQ(ScanRecordings(card.Root(), QStringLiteral("event")).paths.size(), 1);
}

// The walk stops on its flag before its next folder, and says it did not end.
TEST(ScanRecordings, ACancelledWalkStopsAndSaysSo)
{
    testenv::ScratchDir dir;
    const QString root = dir.File(QStringLiteral("root"));
    for (const char* file : {"20240514/08/a.mdt", "20240514/09/b.mdt", "20240515/10/c.mdt"}) {
        const QString path = root + QStringLiteral("/media/normal/") + QLatin1String(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(testenv::WriteAll(path, "x"));
    }
    std::atomic<bool> cancel{false};
    std::atomic<int> found{0};
    ScanControl control;
    control.cancel = &cancel;
    control.found = &found;
    QStringList folders;
    control.beforeFolder = [&](const QString& folder) {
        folders << folder;
        if (found.load() == 1)
            cancel = true;
    };
    const RecordingScan scan = ScanRecordings(root, QStringLiteral("normal"), control);
    EXPECT_TRUE(scan.cancelled);
    EXPECT_EQ(scan.paths.size(), 1);
    EXPECT_EQ(found.load(), 1);
    EXPECT_EQ(folders.size(), 4); // media/normal, its first day, that day's first hour, the next
}

// The worker's walk of both kinds, and a cancel while it is held in a folder: Cancel returns at
// once and the walk ends on its own when let go.
TEST(CardScan, WalksBothKindsOnAWorkerAndStopsOnCancel)
{
    testenv::ScratchDir dir;
    const QString root = dir.File(QStringLiteral("card"));
    cardgen::CardManifest manifest;
    QString error;
    ASSERT_TRUE(cardgen::GenerateCard(TinyCard(), root, &error, &manifest)) << error.toStdString();
    {
        CCardScan scan(root);
        while (!scan.Finished())
            std::this_thread::yield();
        EXPECT_EQ(Sorted(scan.Outcome().normal), Generated(manifest, false));
        EXPECT_EQ(Sorted(scan.Outcome().event), Generated(manifest, true));
        EXPECT_TRUE(scan.Outcome().unread.empty());
        EXPECT_FALSE(scan.Outcome().cancelled);
        EXPECT_EQ(scan.Found(), 5);
        // Each line as the lists show it, read with the walk.
        const RecordingListEntries& read = scan.Outcome().normalEntries;
        ASSERT_EQ(read.entries.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            double number = 0;
            SYSTEMTIME time{};
            ReadRecordingListEntry(scan.Outcome().normal[i], {}, &number, &time);
            EXPECT_EQ(read.entries[size_t(i)].number, number);
            EXPECT_EQ(FileNameToSystemTime(scan.Outcome().normal[i]).wMinute, read.entries[size_t(i)].time.wMinute);
        }
        EXPECT_EQ(scan.EntriesRead(), 5);
    }
    std::promise<void> held, letGo;
    std::shared_future<void> release = letGo.get_future().share();
    bool first = true;
    CCardScan scan(root, {.beforeFolder = [&](const QString&) {
                       if (std::exchange(first, false)) {
                           held.set_value();
                           release.wait();
                       }
                   }});
    held.get_future().wait();
    scan.Cancel();
    EXPECT_FALSE(scan.Finished());
    letGo.set_value();
    while (!scan.Finished())
        std::this_thread::yield();
    EXPECT_TRUE(scan.Outcome().cancelled);
    EXPECT_TRUE(scan.Outcome().normal.isEmpty());
}

// The card taken out while the walk is held in a folder: its result is gone, whatever the walk
// found after (the folders it lists then are another file system's, or none). The same card
// still in place, or a card that was never asked for, is not.
TEST(CardScan, ACardTakenOutDuringTheWalkIsGone)
{
    testenv::ScratchDir dir;
    const QString root = dir.File(QStringLiteral("card"));
    QString error;
    ASSERT_TRUE(cardgen::GenerateCard(TinyCard(), root, &error)) << error.toStdString();
    const struct {
        const char* name;
        std::function<void(FakeVolumes&, const QString& device)> pull;
        bool gone;
    } rows[] = {
        {"left in place", [](FakeVolumes&, const QString&) {}, false},
        {"unmounted", [](FakeVolumes& v, const QString&) { v.mounts.pop_back(); }, true},
        {"its device gone, the mount left", [](FakeVolumes& v, const QString& device) { v.fileSystemIds.remove(device); },
         true},
        {"another card put in its place", [](FakeVolumes& v, const QString& device) { v.fileSystemIds[device] = "BBBB-BBBB"; },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeVolumes volumes;
        volumes.Add(QStringLiteral("/"));
        const QString device = volumes.AddCard(root, QStringLiteral("VUDAR")).device;
        volumes.fileSystemIds[device] = "AAAA-AAAA";
        std::promise<void> held, letGo;
        std::shared_future<void> release = letGo.get_future().share();
        bool first = true;
        CCardScan scan(root, {.beforeFolder =
                                  [&](const QString&) {
                                      if (std::exchange(first, false)) {
                                          held.set_value();
                                          release.wait();
                                      }
                                  },
                              .volumes = &volumes});
        held.get_future().wait();
        row.pull(volumes, device);
        letGo.set_value();
        while (!scan.Finished())
            std::this_thread::yield();
        EXPECT_EQ(scan.Outcome().gone, row.gone);
        EXPECT_FALSE(scan.Outcome().cancelled);
    }
}

} // namespace
