// The start time read from a recording file's header: UTC and the recorder's local time, and
// the all-zero answer for files too short to hold a header.
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/RecordStartTime.h"
#include "support/SystemTimes.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

bool SameFields(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour
        && a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

} // namespace

TEST(RecordStartTime, UtcAndRecorderLocalTimeFromTheHeader)
{
    testenv::ScratchDir dir;
    QV_FileHeader fh;
    fh.startSeconds = 1577836800; // 2020-01-01 00:00:00 UTC
    fh.utcOffsetMinutes = 540;
    fh.startMilliseconds = 4711;  // not a millisecond count: the local read hands it on as it is
    ASSERT_TRUE(testenv::WriteAll(dir.File("a.mdt"), fh.ToBytes() + QByteArray(100, 'x')));

    EXPECT_TRUE(SameFields(ReadRecordStartTime(dir.File("a.mdt")), St(2020, 1, 1, 0, 0, 0, 0)));
    const SYSTEMTIME local = ReadRecordStartTimeLocal(dir.File("a.mdt"));
    EXPECT_TRUE(SameFields(local, St(2020, 1, 1, 9, 0, 0, 4711)));
    EXPECT_EQ(local.wDayOfWeek, 3); // a Wednesday

    fh.utcOffsetMinutes = -300;
    ASSERT_TRUE(testenv::WriteAll(dir.File("b.mdt"), fh.ToBytes()));
    EXPECT_TRUE(SameFields(ReadRecordStartTimeLocal(dir.File("b.mdt")), St(2019, 12, 31, 19, 0, 0, 4711)));
}

TEST(RecordStartTime, MissingEmptyAndShortFilesGiveNoTime)
{
    testenv::ScratchDir dir;
    QV_FileHeader fh;
    fh.startSeconds = 1577836800;
    ASSERT_TRUE(testenv::WriteAll(dir.File("empty.mdt"), QByteArray()));
    ASSERT_TRUE(testenv::WriteAll(dir.File("short.mdt"), fh.ToBytes().left(35)));
    for (const char* name : {"empty.mdt", "short.mdt", "missing.mdt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SameFields(ReadRecordStartTime(dir.File(name)), SYSTEMTIME{}));
        EXPECT_TRUE(SameFields(ReadRecordStartTimeLocal(dir.File(name)), SYSTEMTIME{}));
    }
    EXPECT_TRUE(SameFields(ReadRecordStartTime(dir.Path()), SYSTEMTIME{})) << "a folder";
}
