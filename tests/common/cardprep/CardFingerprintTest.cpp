#include "common/cardprep/CCardFingerprint.h"
#include "tests/common/cardprep/CardFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace sdcard;
using namespace cardfiles;

namespace fingerprint {

namespace {

// A card as a recorder leaves it: its configuration, recordings in two folders, the user's
// own file in the root. Every file has a time of its own, as on a card that recorded.
void FillCard(const QString& card)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    int n = 0;
    for (const QString& file : {QStringLiteral("config/setting.ini"), QStringLiteral("config/sdid.ini"),
                                QStringLiteral("media/normal/20240501/10/0000000001_20240501_100000_001.mdt"),
                                QStringLiteral("media/normal/20240501/10/0000000001_20240501_100000_001.mdx"),
                                QStringLiteral("media/event/20240501/10/0000000002_20240501_100100_001.mdt"),
                                QStringLiteral("driving/20240501.edr"), QStringLiteral("notes.txt")}) {
        Write(card + "/" + file, "content of " + file.toUtf8());
        SetModified(card + "/" + file, start.addSecs(60 * n++));
    }
}

} // namespace

// What tells a card from a block copy that recorded elsewhere: every file by its path, size and
// time; a folder's own time, the card's folder and reading its files do not count.
TEST(CardFingerprintTest, EveryFileOnTheCardCountsByPathSizeAndTime)
{
    const QString recording = "media/normal/20240501/10/0000000001_20240501_100000_001.mdt";
    const struct {
        const char* name;
        std::function<void(const QString& card)> change;
        bool same;
    } cases[] = {
        {"taken again", [](const QString&) {}, true},
        {"its recordings read", [&](const QString& card) {
             EXPECT_EQ(ReadAll(card + "/" + recording), "content of " + recording.toUtf8());
         }, true},
        {"a file made and deleted again in a folder", [](const QString& card) {
             Write(card + "/media/normal/tmp.mdt", "x");
             ASSERT_TRUE(QFile::remove(card + "/media/normal/tmp.mdt"));
         }, true},
        {"a recording replaced at the same size", [&](const QString& card) {
             Write(card + "/" + recording, QByteArray(ReadAll(card + "/" + recording).size(), 'B'));
         }, false},
        {"a recording added", [](const QString& card) {
             Write(card + "/media/normal/20240502/08/0000000003_20240502_080000_001.mdt", "B");
         }, false},
        {"a recording removed", [&](const QString& card) { ASSERT_TRUE(QFile::remove(card + "/" + recording)); }, false},
        {"a recording cut shorter", [&](const QString& card) {
             const QDateTime time = QFileInfo(card + "/" + recording).lastModified();
             ASSERT_TRUE(QFile::resize(card + "/" + recording, 4));
             SetModified(card + "/" + recording, time);
         }, false},
        {"a recording renamed", [&](const QString& card) {
             ASSERT_TRUE(QFile::rename(card + "/" + recording, card + "/media/normal/20240501/10/x.mdt"));
         }, false},
        {"an empty folder added", [](const QString& card) { ASSERT_TRUE(QDir().mkpath(card + "/media/parking")); }, false},
        {"a driving log changed", [](const QString& card) { Write(card + "/driving/20240501.edr", "B"); }, false},
        {"the user's own file removed", [](const QString& card) { ASSERT_TRUE(QFile::remove(card + "/notes.txt")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString card = tmp.filePath("VUDAR");
        FillCard(card);
        const CCardFingerprint opened = CCardFingerprint::Take(card);
        c.change(card);
        EXPECT_EQ(CCardFingerprint::Take(card) == opened, c.same);
        EXPECT_FALSE(CCardFingerprint::Take(card) == CCardFingerprint());
    }
}

// The same card at another folder, and a block copy of it, hold the same; a card whose
// configuration differs only in its bytes does not.
TEST(CardFingerprintTest, TheSameFilesElsewhereAreTheSameCard)
{
    QTemporaryDir tmp;
    const QString card = tmp.filePath("VUDAR");
    FillCard(card);
    const CCardFingerprint opened = CCardFingerprint::Take(card);
    ASSERT_TRUE(QDir().rename(card, tmp.filePath("VUDAR1")));
    EXPECT_EQ(CCardFingerprint::Take(tmp.filePath("VUDAR1")), opened);

    const QString setting = tmp.filePath("VUDAR1/config/setting.ini");
    const QDateTime time = QFileInfo(setting).lastModified();
    Write(setting, ReadAll(setting).replace("content", "CONTENT"));
    SetModified(setting, time);
    EXPECT_NE(CCardFingerprint::Take(tmp.filePath("VUDAR1")), opened);
}

// A hostile card: links back to itself and out of it are noted, not followed; a folder or card
// that cannot be reached is noted with its error, the same each time.
TEST(CardFingerprintTest, LinksAreNotFollowedAndWhatCannotBeReadIsNoted)
{
    QTemporaryDir tmp;
    const QString card = tmp.filePath("VUDAR");
    FillCard(card);
    ASSERT_TRUE(QFile::link(card, card + "/media/loop"));
    ASSERT_TRUE(QFile::link("/", card + "/media/root"));
    const CCardFingerprint opened = CCardFingerprint::Take(card);
    EXPECT_EQ(opened.Entries(), 18); // 7 files, 9 folders, 2 links
    EXPECT_EQ(opened.Unreadable(), 0);
    EXPECT_EQ(CCardFingerprint::Take(card), opened);
    // The link now points elsewhere: a link is known by its own size and time.
    ASSERT_TRUE(QFile::remove(card + "/media/root"));
    ASSERT_TRUE(QFile::link("/tmp/a-longer-target", card + "/media/root"));
    EXPECT_NE(CCardFingerprint::Take(card), opened);

    const CCardFingerprint gone = CCardFingerprint::Take(tmp.filePath("missing"));
    EXPECT_EQ(gone.Unreadable(), 1);
    EXPECT_EQ(CCardFingerprint::Take(tmp.filePath("missing")), gone);
    EXPECT_NE(gone, CCardFingerprint());
}

} // namespace fingerprint
