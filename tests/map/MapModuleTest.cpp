// Where the program looks for its map module: beside the executable in the build, in the
// program's own library folder when installed, whatever the prefix.
#include "roadlens/map/CMapModule.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(MapModule, FoundBesideTheBuildOrInTheInstalledLibraryFolder)
{
    testenv::ScratchDir dir;
    const QString bin = dir.File(QStringLiteral("prefix with space/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // The build: nothing installed, the executable's own folder.
    EXPECT_EQ(CMapModule::PathFor(bin), bin + QStringLiteral("/libroadlens_map.so"));
    // Installed: lib/roadlens beside bin, once the module is there.
    const QString lib = dir.File(QStringLiteral("prefix with space/lib/roadlens"));
    ASSERT_TRUE(QDir().mkpath(lib));
    EXPECT_EQ(CMapModule::PathFor(bin), bin + QStringLiteral("/libroadlens_map.so"));
    ASSERT_TRUE(testenv::WriteAll(lib + QStringLiteral("/libroadlens_map.so"), "module"));
    EXPECT_EQ(CMapModule::PathFor(bin), lib + QStringLiteral("/libroadlens_map.so"));
}
