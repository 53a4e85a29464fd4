// The analysis part of roadlens.ini as the settings writer leaves it, compared byte for byte
// with a file written by hand from the key tables and the write order.
#include "roadlens/app/CInfoSetting.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(EdrSettingsGolden, DefaultsIntoAnEmptyUserFile)
{
    testenv::ScratchDir dir;
    CInfoSetting s({dir.File(QStringLiteral("program")), dir.File(QStringLiteral("Documents")),
                    dir.File(QStringLiteral("appdata"))});
    ASSERT_FALSE(QFileInfo::exists(s.userFile));
    ASSERT_TRUE(s.SaveEDRSettings());
    const QByteArray golden = testenv::ReadAll(QStringLiteral(RL_GOLDEN_DIR "/EdrSettingsDefaults.ini"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(testenv::ReadAll(s.userFile), golden);
}

} // namespace
