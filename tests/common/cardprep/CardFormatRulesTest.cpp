/*
 * Checks the size rules that choose a card's file system, its way of formatting and the mkfs.fat
 * arguments. Each row sits at or near a boundary the rules draw. A second test checks that the
 * cluster stays 32 KiB as the sector size changes.
 */
#include "common/cardprep/CardFormatRules.h"

#include <gtest/gtest.h>

using namespace sdcard;

namespace {

// These are binary units, so 3000 * MB is 3145728000 bytes, and the "2999 MB" row, at 3000 * MB -
// 1, is one byte under the smallest size accepted.
constexpr quint64 MB = quint64(1) << 20;
constexpr quint64 GB = quint64(1) << 30;

// One row holds the card's size (nullopt when it could not be read), whether a quick format was
// asked for, and what the rules must answer. emptyBigCards is PlanCardFormat's third argument;
// only the row that sets it false expects a 64 GB card to get a full format rather than
// EmptyBigCard.
struct SizeCase {
    const char* name;
    std::optional<quint64> bytes;
    bool quick;
    bool tooSmall;
    CardFs fs;
    CardWay way;
    QStringList mkfs;  // on /dev/sdz1 with 512-byte sectors
    bool emptyBigCards = true;
};

// These are the expected arguments for 512-byte sectors: 64 sectors per cluster, 64 × 512 = 32768
// bytes, with label VUDAR.
QStringList Args(const char* fat)
{
    return {"-F", fat, "-s", "64", "-n", "VUDAR", "/dev/sdz1"};
}

} // namespace

TEST(CardFormatRules, SizeDecidesFileSystemClusterAndWay)
{
    // The decimal 2 GB row expects FAT16, while 2 GiB already expects FAT32; both are too small.
    // An unreadable size is never too small and gets FAT32 with the requested way.
    const SizeCase cases[] = {
        // FAT16 holds 2 GB with 32 KiB clusters, but the flow refuses the card anyway.
        {"2 GB", 2000000000, false, true, CardFs::Fat16, CardWay::FullFormat, Args("16")},
        {"2 GiB", 2 * GB, false, true, CardFs::Fat32, CardWay::FullFormat, Args("32")},
        // FAT at exactly 3000 MB cannot have 32 KiB clusters: FAT32.
        {"3000 MB", 3000 * MB, false, false, CardFs::Fat32, CardWay::FullFormat, Args("32")},
        {"2999 MB", 3000 * MB - 1, false, true, CardFs::Fat32, CardWay::FullFormat, Args("32")},
        {"16 GB quick", 16 * GB, true, false, CardFs::Fat32, CardWay::QuickFormat, Args("32")},
        {"32 GB full", 32 * GB, false, false, CardFs::Fat32, CardWay::FullFormat, Args("32")},
        {"56300 MB", 56300 * MB, false, false, CardFs::Fat32, CardWay::FullFormat, Args("32")},
        {"56301 MB", 56301 * MB, true, false, CardFs::Fat32, CardWay::EmptyBigCard, Args("32")},
        {"64 GB", 64 * GB, false, false, CardFs::Fat32, CardWay::EmptyBigCard, Args("32")},
        {"64 GB, Roadlens's dialog", 64 * GB, false, false, CardFs::Fat32, CardWay::FullFormat, Args("32"), false},
        {"size unreadable", std::nullopt, false, false, CardFs::Fat32, CardWay::FullFormat, Args("32")},
        {"size unreadable, quick", std::nullopt, true, false, CardFs::Fat32, CardWay::QuickFormat, Args("32")},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCardTooSmall(c.bytes), c.tooSmall);
        const CardFormatPlan plan = PlanCardFormat(c.bytes, c.quick, c.emptyBigCards);
        EXPECT_EQ(plan.fs, c.fs);
        EXPECT_EQ(plan.way, c.way);
        EXPECT_EQ(MkfsFatArguments(plan.fs, "/dev/sdz1"), c.mkfs);
    }
}

TEST(CardFormatRules, ClusterStaysThirtyTwoKiBWhateverTheSectorSize)
{
    // With 4096-byte sectors the count drops to 8 (8 × 4096 = 32768); a sector size of 0 gives the
    // same 64 as 512.
    EXPECT_EQ(MkfsFatArguments(CardFs::Fat32, "/dev/sdz1", 4096).mid(2, 2), (QStringList{"-s", "8"}));
    EXPECT_EQ(MkfsFatArguments(CardFs::Fat32, "/dev/sdz1", 0).mid(2, 2), (QStringList{"-s", "64"}));
}
