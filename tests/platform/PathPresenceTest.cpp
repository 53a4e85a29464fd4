#include "platform/PathPresence.h"
#include "platform/PrivateProfile.h"
#include "tests/support/WithoutReadOverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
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

} // namespace
