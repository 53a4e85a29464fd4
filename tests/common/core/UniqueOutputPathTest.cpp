/*
 * Checks how a name built from a time stamp, a suffix and an extension changes once that name
 * exists: " (2)" is put before the extension.
 */
#include "common/core/UniqueOutputPath.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(UniqueOutputPath, TakenNamesGetANumberBeforeTheExtension)
{
    testenv::ScratchDir dir;
    const QDateTime when(QDate(2024, 1, 5), QTime(9, 3, 7));
    const QString first = UniqueOutputPath(dir.Path(), when, "_Cap", ".jpg");
    EXPECT_EQ(QFileInfo(first).fileName(), "20240105_090307_Cap.jpg");
    // Opening for writing creates the empty file, so the first name is now taken.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(UniqueOutputPath(dir.Path(), when, "_Cap", ".jpg")).fileName(), "20240105_090307_Cap (2).jpg");
}

} // namespace
