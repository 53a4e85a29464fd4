#include <gtest/gtest.h>

#include "tests/support/FailingCard.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A card that starts failing while a file on it is open, as one does during play: the file
// reads whole before, and from its failing byte on only EIO after, through the same open file.
TEST(FailingCardTest, FailsLaterThroughAFileAlreadyOpen)
{
    QByteArray recording(5 * FailingCard::kBlock, 'r');
    FailingCard card;
    ASSERT_TRUE(card.Put("DCIM/other.mdt", "other"));
    card.Fail("DCIM/recording.mdt", recording, 2 * FailingCard::kBlock);
    MAKE_FAILING_CARD_OR_SKIP(card, FailingCard::When::Later);

    const int fd = ::open(QFile::encodeName(card.Path("DCIM/recording.mdt")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    char block[FailingCard::kBlock];
    EXPECT_EQ(::pread(fd, block, sizeof block, 4 * FailingCard::kBlock), ssize_t(sizeof block));
    ASSERT_TRUE(card.StartFailing()) << card.Why().toStdString();
    EXPECT_EQ(::pread(fd, block, sizeof block, FailingCard::kBlock), ssize_t(sizeof block));
    EXPECT_EQ(::pread(fd, block, sizeof block, 3 * FailingCard::kBlock), -1);
    EXPECT_EQ(errno, EIO);
    ::close(fd);
}

} // namespace
