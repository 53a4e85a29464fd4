/*
 * Tests the regular-file helpers on a real file, a named pipe, a folder and a missing path. A
 * successful open is checked for its reported size, descriptor flags and reads. Refusals must
 * return a negative descriptor, name the path in the error, and not block.
 */
#include "platform/RegularFile.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(RegularFile, ADescriptorForReadingBlocksAsUsualAndClosesOnExec)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("r.mdx"));
    ASSERT_TRUE(testenv::WriteAll(path, QByteArray(1000, 'x')));
    qint64 size = 0;
    QString error;
    const int fd = OpenRegularFile(path, &error, &size);
    ASSERT_GE(fd, 0) << qPrintable(error);
    EXPECT_EQ(size, 1000);
    // The status flags must show read-only access with non-blocking turned off.
    const int flags = ::fcntl(fd, F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0) << "the open's non-blocking flag is cleared again";
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    // Close-on-exec keeps the descriptor out of programs started later.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char bytes[1000];
    EXPECT_TRUE(ReadFully(fd, 0, bytes, sizeof bytes));
    // Reading 1000 bytes from offset 1 needs byte 1000, past the end of the 1000-byte file, so the
    // read fails.
    EXPECT_FALSE(ReadFully(fd, 1, bytes, sizeof bytes)) << "one byte past the end";
    EXPECT_EQ(errno, 0) << "the file ended first";
    ::close(fd);
}

TEST(RegularFile, APipeOrAFolderIsRefusedWithItsNameWithoutBlocking)
{
    testenv::ScratchDir dir;
    const QString pipe = dir.File(QStringLiteral("p.mdx"));
    const QString folder = dir.File(QStringLiteral("f.mdx"));
    // Nothing ever writes into the pipe: an open that blocked would never return.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    // The missing file is a third case that must fail the same way.
    for (const QString& path : {pipe, folder, dir.File(QStringLiteral("missing.mdx"))}) {
        QString error;
        EXPECT_LT(OpenRegularFile(path, &error), 0) << qPrintable(path);
        EXPECT_TRUE(error.contains(path)) << qPrintable(error);
        EXPECT_FALSE(IsRegularFile(path)) << qPrintable(path);
    }
}
