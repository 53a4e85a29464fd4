#include "platform/PathPresence.h"
#include "platform/PrivateProfile.h"
#include "tests/support/WithoutReadOverride.h"

#include <gtest/gtest.h>

#include "tests/support/FailingCard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace platform;

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(PathPresenceTest, OnlyNoSuchFileAndNotAFolderMeanNotThere)
{
    const struct {
        int error;
        Presence presence;
    } cases[] = {
        {0, Presence::There},           {ENOENT, Presence::NotThere},     {ENOTDIR, Presence::NotThere},
        {EACCES, Presence::Unreadable}, {EPERM, Presence::Unreadable},    {EIO, Presence::Unreadable},
        {EBADMSG, Presence::Unreadable}, {EUCLEAN, Presence::Unreadable}, {ENOMEDIUM, Presence::Unreadable},
        {ENODEV, Presence::Unreadable}, {ESTALE, Presence::Unreadable},   {ELOOP, Presence::Unreadable},
        {ENAMETOOLONG, Presence::Unreadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresenceOfError(c.error), c.presence) << c.error;
}

// Each way a path is met on a card, through every look: the path itself, its content, a
// listing of it and a profile read of it.
TEST(PathPresenceTest, LooksTellWhatIsThereFromWhatCouldNotBeRead)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    Write(root + "/file.ini", "[A]\r\nB=1\r\n");
    Write(root + "/locked.ini", "[A]\r\nB=1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/locked.ini").constData(), 0), 0);
    ASSERT_TRUE(QDir(root).mkpath("folder/inner"));
    ASSERT_TRUE(QDir(root).mkpath("lockedFolder/inner"));
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/lockedFolder").constData(), 0), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe.ini").constData(), 0600), 0);

    WithoutReadOverride lowered;
    if (!WithoutReadOverride::UnreadableFile(root + "/locked.ini"))
        GTEST_SKIP() << "files without permission can be read here";

    const struct {
        const char* path;
        Presence path_, content, listing, profile;
        int error; // of the content's look
    } cases[] = {
        {"file.ini", Presence::There, Presence::There, Presence::NotThere, Presence::There, 0},
        {"missing.ini", Presence::NotThere, Presence::NotThere, Presence::NotThere, Presence::NotThere, ENOENT},
        {"file.ini/below.ini", Presence::NotThere, Presence::NotThere, Presence::NotThere, Presence::NotThere, ENOTDIR},
        {"locked.ini", Presence::There, Presence::Unreadable, Presence::NotThere, Presence::Unreadable, EACCES},
        {"folder", Presence::There, Presence::Unreadable, Presence::There, Presence::Unreadable, EISDIR},
        {"lockedFolder", Presence::There, Presence::Unreadable, Presence::Unreadable, Presence::Unreadable, EACCES},
        {"lockedFolder/inner", Presence::Unreadable, Presence::Unreadable, Presence::Unreadable, Presence::Unreadable, EACCES},
        {"pipe.ini", Presence::There, Presence::Unreadable, Presence::NotThere, Presence::Unreadable, EINVAL},
    };
    for (const auto& c : cases) {
        const QString path = root + "/" + c.path;
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LookAtPath(path).presence, c.path_);
        const PathLook content = LookAtFileContent(path);
        EXPECT_EQ(content.presence, c.content);
        EXPECT_EQ(content.error, c.error);
        const FolderListing listing = ListFolder(path);
        // A file listed as a folder is ENOTDIR: not a folder there.
        EXPECT_EQ(listing.presence, c.listing);
        EXPECT_EQ(ProfileFileLook(path).presence, c.profile);
    }
    EXPECT_EQ(LookAtFileContent(root + "/file.ini").size, 10);
    EXPECT_EQ(ListFolder(root + "/folder").names, QStringList{"inner"});
    EXPECT_EQ(ListFolder(root + "/folder").kinds, QList<EntryKind>{EntryKind::Folder});
    EXPECT_EQ(LookWords(LookAtFileContent(root + "/pipe.ini")), "not a regular file");
    EXPECT_EQ(LookWords(LookAtFileContent(root + "/locked.ini")), QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_TRUE(LookWords(LookAtFileContent(root + "/file.ini")).isEmpty());
}

// A profile that could not be read reads as its defaults, as before, but is never rewritten:
// a write would replace the user's settings with the one key written.
TEST(PathPresenceTest, AProfileThatCouldNotBeReadIsNeverRewritten)
{
    QTemporaryDir dir;
    const QString locked = dir.path() + "/locked.ini";
    Write(locked, "[A]\r\nB=1\r\nC=2\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0200), 0); // write-only
    {
        WithoutReadOverride lowered;
        if (!WithoutReadOverride::UnreadableFile(locked))
            GTEST_SKIP() << "files without permission can be read here";
        EXPECT_EQ(GetPrivateProfileString("A", "B", "default", locked), "default");
        const PathLook look = ProfileFileLook(locked);
        EXPECT_EQ(look.presence, Presence::Unreadable);
        EXPECT_EQ(look.error, EACCES);
        EXPECT_FALSE(WritePrivateProfileString("A", "B", "9", locked));
        CProfileBatch batch(locked);
        EXPECT_FALSE(WritePrivateProfileString("A", "D", "4", locked));
        EXPECT_FALSE(batch.Commit());
    }
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[A]\r\nB=1\r\nC=2\r\n"));
}

// A worn card: a file whose reads fail with EIO, one whose first block reads and the rest not,
// a damaged folder. Each is Unreadable with the system's reason, never NotThere; a profile write
// to either file is refused and leaves the file as it was.
TEST(PathPresenceTest, AWornCardIsUnreadableNeverNotThere)
{
    const QByteArray profile = "[A]\r\nB=1\r\n";
    const QByteArray late = QByteArray("[A]\r\nB=1\r\n;") + QByteArray(3 * FailingCard::kBlock, 'x') + "\r\nC=2\r\n";
    FailingCard card;
    ASSERT_TRUE(card.Put("config/setting.ini", profile));
    // A folder of several blocks, as an hour folder is.
    ASSERT_TRUE(card.Put("DCIM/damaged/inner.ini", profile));
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(card.Put(QStringLiteral("DCIM/damaged/recording_%1.mdt").arg(i, 4, 10, QChar('0')), {}));
    card.Damage("DCIM/damaged");
    card.Fail("config/worn.ini", profile);
    card.Fail("config/late.ini", late, FailingCard::kBlock);
    MAKE_FAILING_CARD_OR_SKIP(card);
    const int damaged = card.DamageError();

    const struct {
        const char* path;
        Presence path_, content, listing, profile;
        int contentError, listingError;
    } cases[] = {
        {"config/setting.ini", Presence::There, Presence::There, Presence::NotThere, Presence::There, 0, ENOTDIR},
        {"config/worn.ini", Presence::There, Presence::Unreadable, Presence::NotThere, Presence::Unreadable, EIO, ENOTDIR},
        // Its first bytes read, so it is there for a look; a profile read of it all fails.
        {"config/late.ini", Presence::There, Presence::There, Presence::NotThere, Presence::Unreadable, 0, ENOTDIR},
        {"config", Presence::There, Presence::Unreadable, Presence::There, Presence::Unreadable, EISDIR, 0},
        {"DCIM/damaged", Presence::There, Presence::Unreadable, Presence::Unreadable, Presence::Unreadable, EISDIR, damaged},
        {"DCIM/damaged/inner.ini", Presence::Unreadable, Presence::Unreadable, Presence::Unreadable, Presence::Unreadable, damaged, damaged},
    };
    for (const auto& c : cases) {
        const QString path = card.Path(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LookAtPath(path).presence, c.path_);
        const PathLook content = LookAtFileContent(path);
        EXPECT_EQ(content.presence, c.content);
        EXPECT_EQ(content.error, c.contentError);
        const FolderListing listing = ListFolder(path);
        EXPECT_EQ(listing.presence, c.listing);
        EXPECT_EQ(listing.error, c.listingError);
        EXPECT_EQ(ProfileFileLook(path).presence, c.profile);
    }
    EXPECT_EQ(ProfileFileLook(card.Path("config/late.ini")).error, EIO);
    EXPECT_EQ(LookWords(LookAtFileContent(card.Path("config/worn.ini"))), QString::fromLocal8Bit(std::strerror(EIO)));

    // Writes to a file that could not be read are refused: the same file, no other beside it.
    const QStringList before = ListFolder(card.Path("config")).names;
    for (const char* name : {"config/worn.ini", "config/late.ini"}) {
        SCOPED_TRACE(name);
        const QString path = card.Path(name);
        const PathLook was = LookAtPath(path);
        EXPECT_EQ(GetPrivateProfileString("A", "B", "default", path), "default");
        EXPECT_FALSE(WritePrivateProfileString("A", "B", "9", path));
        {
            CProfileBatch batch(path);
            EXPECT_FALSE(WritePrivateProfileString("A", "D", "4", path));
            EXPECT_FALSE(batch.Commit());
        }
        EXPECT_EQ(LookAtPath(path), was);
    }
    QFile head(card.Path("config/late.ini"));
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    EXPECT_EQ(head.read(FailingCard::kBlock), late.left(FailingCard::kBlock));
    head.close();
    EXPECT_EQ(ListFolder(card.Path("config")).names, before);

    // A card pulled from the reader: its folder is empty, and what was on the card is not there.
    ASSERT_TRUE(card.Pull());
    EXPECT_EQ(LookAtPath(card.Path("config/setting.ini")).presence, Presence::NotThere);
    EXPECT_EQ(ListFolder(card.Root()).names, QStringList{});
}

} // namespace
