// The recording scan on generated cards and on hand-made trees.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/chooser/ScanRecordings.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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

        const QStringList normal = Sorted(ScanRecordings(root, QStringLiteral("normal")));
        const QStringList event = Sorted(ScanRecordings(root + QLatin1Char('/'), QStringLiteral("event")));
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
    EXPECT_EQ(Sorted(ScanRecordings(dir.File(QStringLiteral("root")), QStringLiteral("normal"))), Sorted(expected));
    EXPECT_TRUE(ScanRecordings(dir.File(QStringLiteral("root")), QStringLiteral("event")).isEmpty());
    EXPECT_TRUE(ScanRecordings(QString(), QStringLiteral("normal")).isEmpty());
    EXPECT_TRUE(ScanRecordings(dir.File(QStringLiteral("missing")), QStringLiteral("normal")).isEmpty());
}

} // namespace
