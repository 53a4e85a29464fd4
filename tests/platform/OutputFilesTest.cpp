#include "platform/OutputFiles.h"

#include "support/TestEnv.h"
#include "support/UserCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Whether another open of `path` finds it locked.
bool Locked(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

} // namespace

// Every temporary is hidden, beside its final file, named after it, with the fixed marker and
// end; the name reads back as exactly its final name, and a near miss reads as none.
TEST(OutputFiles, TemporariesHaveOneFormThatReadsBackAsTheirFinalName)
{
    testenv::ScratchDir dir;
    EXPECT_EQ(TemporaryPattern(dir.File("setting.ini")), dir.File(".setting.ini.~rltmp-XXXXXX.tmp"));
    for (const QString& finalName : {QStringLiteral("setting.ini"), QStringLiteral("clip.mp4"),
                                     QStringLiteral("a@b@c.txt"), QStringLiteral("x"), QStringLiteral(".hidden"),
                                     QStringLiteral("XXXXXX.tmp"), QStringLiteral("Fahrt ü.mp4")}) {
        SCOPED_TRACE(finalName.toStdString());
        QString temporary;
        const int fd = CreateLockedTemporary(dir.File(finalName), 0640, &temporary);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QFileInfo info(temporary);
        EXPECT_EQ(info.path(), dir.Path());
        EXPECT_TRUE(info.fileName().startsWith(QLatin1Char('.')));
        EXPECT_EQ(info.fileName().size(), finalName.size() + 19) << qPrintable(info.fileName());
        EXPECT_EQ(TemporaryFinalName(info.fileName()), finalName) << qPrintable(info.fileName());
        EXPECT_TRUE(Locked(temporary));
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(int(st.st_mode & 07777), 0640);
        ::close(fd);
        EXPECT_FALSE(Locked(temporary));
    }
    for (const QString& name : testenv::UserCopyNames())
        EXPECT_EQ(TemporaryFinalName(name), QString()) << qPrintable(name);
}

// A final name that fits the file system's 255 bytes gets a temporary that fits too: a long
// one is shortened before its extension, which a clean-up by extension still recognises; the
// marker and the end stay. A name too long itself fails at once, as the system would say.
TEST(OutputFiles, LongNamesGetTemporariesWithinTheLimit)
{
    testenv::ScratchDir dir;
    const QString accented = QLatin1Char('a') + QString(120, QChar(0xFC)) + QStringLiteral(".mp4");
    const struct {
        QString finalName;
        QString readBack; // what TemporaryFinalName gives
    } cases[] = {
        {QString(236, QLatin1Char('n')), QString(236, QLatin1Char('n'))},              // just fits whole
        {QString(244, QLatin1Char('m')) + QStringLiteral(".mp4"), QString(232, QLatin1Char('m')) + QStringLiteral(".mp4")},
        {QString(255, QLatin1Char('x')), QString(236, QLatin1Char('x'))},              // no extension
        {accented, QLatin1Char('a') + QString(115, QChar(0xFC)) + QStringLiteral(".mp4")}, // two bytes each, never split
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finalName.toStdString());
        ASSERT_LE(QFile::encodeName(c.finalName).size(), 255);
        QString temporary;
        const int fd = CreateLockedTemporary(dir.File(c.finalName), 0600, &temporary);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        const QString name = QFileInfo(temporary).fileName();
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_EQ(TemporaryFinalName(name), c.readBack) << qPrintable(name);
        EXPECT_EQ(RemoveUnlockedTemporaries(dir.Path(), [&](const QString& f) { return f == c.readBack; }),
                  QStringList{temporary});
    }
    errno = 0;
    EXPECT_LT(CreateLockedTemporary(dir.File(QString(256, QLatin1Char('z'))), 0600, nullptr), 0);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// A clean-up takes the unlocked temporaries of the final names asked for, a link under such a
// name without its target, and nothing else: the users' copies, a temporary a writer still
// holds and temporaries of other final names stay. It says what went.
TEST(OutputFiles, CleanUpTakesOnlyTheProgramsUnlockedTemporaries)
{
    testenv::ScratchDir dir, elsewhere;
    ASSERT_TRUE(testenv::WriteUserCopies(dir.Path()));
    QStringList left;
    for (const char* finalName : {"setting.ini", "clip.mp4", "x.mdt"}) {
        QString temporary;
        const int fd = CreateLockedTemporary(dir.File(finalName), 0600, &temporary);
        ASSERT_GE(fd, 0);
        ::close(fd);
        left << temporary;
    }
    QString written;
    const int w = WriteLockedTemporary(dir.File("time.ini"), "[SET]\r\n", &written);
    ASSERT_GE(w, 0);
    ::close(w);
    left << written;
    const QString target = elsewhere.File("target");
    ASSERT_TRUE(testenv::WriteAll(target, "kept"));
    const QString link = dir.File(".sdid.ini.~rltmp-L1nk00.tmp");
    ASSERT_TRUE(QFile::link(target, link));
    left << link;
    QString held, other;
    const int holder = CreateLockedTemporary(dir.File("vehicleid.ini"), 0600, &held);
    ASSERT_GE(holder, 0);
    const int otherFd = CreateLockedTemporary(dir.File("notes.txt"), 0600, &other);
    ASSERT_GE(otherFd, 0);
    ::close(otherFd);

    QStringList removed = RemoveUnlockedTemporaries(dir.Path(), [](const QString& finalName) { return finalName != "notes.txt"; });
    removed.sort();
    left.sort();
    EXPECT_EQ(removed, left);
    for (const QString& path : left)
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << qPrintable(path);
    EXPECT_EQ(testenv::LostUserCopies(dir.Path()), QStringList());
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_EQ(testenv::ReadAll(target), QByteArray("kept"));

    // Once its writer is gone, the held one goes too; without a choice of names, every
    // temporary does.
    ::close(holder);
    removed = RemoveUnlockedTemporaries(dir.Path(), {});
    removed.sort();
    QStringList rest{held, other};
    rest.sort();
    EXPECT_EQ(removed, rest);
    EXPECT_EQ(testenv::LostUserCopies(dir.Path()), QStringList());
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
              testenv::UserCopyNames().size());
}

// A copy kept of a file, to put it back: a locked temporary of the file's name holding its bytes
// and mode, a second name of the file where the file system allows one, else a copy (here of an
// unchangeable file, which may not take a second name).
TEST(OutputFiles, KeptCopyHoldsTheFilesBytesAndModeUnderItsTemporaryName)
{
    for (const bool unchangeable : {false, true}) {
        SCOPED_TRACE(unchangeable ? "copied" : "second name");
        testenv::ScratchDir dir;
        const QString path = dir.File("vehicleid.ini");
        const QByteArray bytes("[VEHICLE]\r\nID=B-RL 2024\r\n");
        ASSERT_TRUE(testenv::WriteAll(path, bytes));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        int flags = 0;
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        if (unchangeable) {
            flags = FS_IMMUTABLE_FL;
            if (::ioctl(file, FS_IOC_SETFLAGS, &flags) != 0) {
                ::close(file);
                GTEST_SKIP() << "no unchangeable flag here";
            }
        }
        const auto unset = qScopeGuard([&] {
            flags = 0;
            ::ioctl(file, FS_IOC_SETFLAGS, &flags);
            ::close(file);
        });

        QString kept;
        int fd = -1;
        ASSERT_TRUE(KeepLockedCopy(path, &kept, &fd)) << std::strerror(errno);
        EXPECT_EQ(TemporaryFinalName(QFileInfo(kept).fileName()), QStringLiteral("vehicleid.ini"));
        EXPECT_EQ(QFileInfo(kept).path(), dir.Path());
        EXPECT_EQ(testenv::ReadAll(kept), bytes);
        struct stat original {}, copy {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &original), 0);
        ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &copy), 0);
        EXPECT_EQ(int(copy.st_mode & 07777), 0640);
        EXPECT_EQ(copy.st_ino == original.st_ino, !unchangeable);
        EXPECT_TRUE(Locked(kept));
        ::close(fd);
        EXPECT_FALSE(Locked(kept));
        ASSERT_TRUE(QFile::remove(kept));
    }
}
