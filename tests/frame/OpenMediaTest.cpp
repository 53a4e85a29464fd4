// What is open: what an open request and a close of the data change, and when the overlays
// draw the backup privacy mask.
#include "roadlens/frame/COpenMedia.h"

#include <gtest/gtest.h>

namespace {

COpenMedia Loaded()
{
    COpenMedia m;
    m.openWithMask = 1;
    m.companionMask = 1;
    m.recordingFolder = QStringLiteral("/media/card/Card \u00c4");
    m.recorderFirmware = QStringLiteral("FW 2.14");
    m.chosenRoot = QStringLiteral("/media/card");
    m.loadedRoot = QStringLiteral("/media/card");
    m.eventPreRecordSeconds = 15;
    m.deviceKind = 3;
    m.externalRecord.deviceType = 4;
    m.externalRecord.data[31] = 0x5A;
    m.vehicleId = QStringLiteral("B-RL 2024");
    m.driverId = QStringLiteral("K. M\u00fcller");
    return m;
}

} // namespace

TEST(OpenMediaTest, CloseForgetsTheSourceAndKeepsWhatTheNextOpenResets)
{
    COpenMedia m = Loaded();
    m.Close();
    for (const QString* text : {&m.recordingFolder, &m.recorderFirmware, &m.chosenRoot, &m.loadedRoot, &m.vehicleId,
                                &m.driverId})
        EXPECT_TRUE(text->isEmpty());
    // The mask flags and the recorder type belong to the open request, the pre-event time to
    // the card titles, the external record to the index load.
    EXPECT_EQ(m.openWithMask, 1);
    EXPECT_EQ(m.companionMask, 1);
    EXPECT_TRUE(m.UseBackupMask());
    EXPECT_EQ(m.eventPreRecordSeconds, 15);
    EXPECT_EQ(m.deviceKind, 3);
    EXPECT_EQ(m.externalRecord.deviceType, 4);
    EXPECT_EQ(m.externalRecord.data[31], 0x5A);
}

TEST(OpenMediaTest, BeginOpenForgetsTheRecorderTypeAndTakesTheMaskFlag)
{
    COpenMedia m = Loaded();
    m.BeginOpen(0);
    EXPECT_EQ(m.deviceKind, 0);
    EXPECT_EQ(m.openWithMask, 0);
    // The companion file is looked for only once the recording opened.
    EXPECT_EQ(m.companionMask, 1);
    EXPECT_EQ(m.recordingFolder, Loaded().recordingFolder);
}

TEST(OpenMediaTest, BackupMaskFromEitherFlag)
{
    const struct {
        int withMask, companion;
        bool drawn;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}, {-1, 0, true}, {0x10000, 0, true}};
    for (const auto& c : cases) {
        COpenMedia m;
        m.BeginOpen(c.withMask);
        m.companionMask = c.companion;
        EXPECT_EQ(m.UseBackupMask(), c.drawn) << c.withMask << ", " << c.companion;
    }
}
