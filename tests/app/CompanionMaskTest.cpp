// The privacy mask kept beside a recording: which of the files named like it is read.

#include "roadlens/app/CompanionMask.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Mask = std::array<uint8_t, 1024>;

Mask Filled(uint8_t value)
{
    Mask m;
    m.fill(value);
    return m;
}

bool WriteMask(const QString& file, const Mask& mask)
{
    return platform::WritePrivateProfileStruct(QStringLiteral("GUI"), QStringLiteral("MOSAIC"), mask.data(), mask.size(),
                                               file);
}

// The file's own bytes followed by 64 MB of line ends.
bool AppendLineEnds(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::Append))
        return false;
    const QByteArray chunk(1 << 20, '\n');
    for (int i = 0; i < 64; ++i) {
        if (f.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

} // namespace

TEST(CompanionMask, OnlyTheLastMatchIsReadAndAHugeOneIsNot)
{
    testenv::ScratchDir dir;
    const QString recording = dir.File(QStringLiteral("REC_0001.mdx"));
    ASSERT_TRUE(testenv::WriteAll(recording, "x"));
    Mask mask = Filled(0x55);
    EXPECT_FALSE(LoadCompanionMask(recording, mask));
    EXPECT_EQ(mask, Filled(0x55)) << "no companion file: the mask is left alone";

    // A huge file earlier in name order is passed over; the last match gives the values.
    const QString huge = dir.File(QStringLiteral("REC_0001a.ini"));
    ASSERT_TRUE(WriteMask(huge, Filled(1)));
    ASSERT_TRUE(AppendLineEnds(huge));
    ASSERT_TRUE(WriteMask(dir.File(QStringLiteral("REC_0001b.ini")), Filled(2)));
    EXPECT_TRUE(LoadCompanionMask(recording, mask));
    EXPECT_EQ(mask, Filled(2));

    // The huge file as the last match: too large to read, so no mask, and nothing breaks.
    const QString last = dir.File(QStringLiteral("REC_0001c.ini"));
    ASSERT_TRUE(QFile::rename(huge, last));
    const qint64 size = QFileInfo(last).size();
    mask = Filled(0x55);
    EXPECT_TRUE(LoadCompanionMask(recording, mask));
    EXPECT_EQ(mask, Filled(0));
    EXPECT_FALSE(WriteMask(last, Filled(3)));
    EXPECT_EQ(QFileInfo(last).size(), size) << "left whole";
}
