// The search panel's arithmetic: speed labels and the speed menu's table, the file slider's
// seek time and position, and the time strip's texts.
#include "roadlens/playback/search/PlaybackSpeeds.h"
#include "roadlens/playback/search/SearchTimeline.h"
#include "common/core/TimeBase.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchTexts, SpeedLabelsAndMenuRows)
{
    // Each speed and the label the test expects for it. The menu's speeds keep their own label.
    // Any other speed falls back: 0.3 and 0 show "x 0.1", 2.5 shows "x 2", and 3, 64 and 0.7 show
    // "x 1".
    const struct {
        float speed;
        const char* label;
    } labels[] = {{32, "x 32"}, {16, "x 16"}, {8, "x 8"},    {4, "x 4"},    {2, "x 2"},     {1, "x 1"},
                  {0.5f, "x 0.5"}, {0.1f, "x 0.1"}, {0.3f, "x 0.1"}, {0, "x 0.1"}, {3, "x 1"},  {2.5f, "x 2"},
                  {64, "x 1"},     {0.7f, "x 1"}};
    for (const auto& c : labels)
        EXPECT_EQ(SpeedText(c.speed), QString::fromLatin1(c.label)) << c.speed;

    // The menu's rows, fastest first. A row outside 0–7 gives speed 1.
    const float rows[] = {32, 16, 8, 4, 2, 1, 0.5f, 0.1f};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(SpeedForRow(row), rows[row]) << row;
    for (int row : {-1, 8, 100})
        EXPECT_EQ(SpeedForRow(row), 1.0f) << row;
}

TEST(SearchTexts, SliderSeekTimeAndPosition)
{
    // The file starts at 16:00:00.250.
    const qint64 start = *SystemTimeToMs(SYSTEMTIME{2024, 3, 0, 9, 16, 0, 0, 250});
    // The seek time is the start plus the slider position in seconds. Its milliseconds are not the
    // start's 250: they are 999 before the end and 0 when the position equals the maximum. For
    // example, 75 of 4530 gives 16:01:15.999.
    const struct {
        int position, maximum;
        int minute, second, ms;
    } cases[] = {
        {0, 59, 0, 0, 999},   // start + 0 s, last millisecond
        {30, 59, 0, 30, 999}, // start + 30 s
        {59, 59, 0, 59, 0},   // at the end: first millisecond
        {75, 4530, 1, 15, 999},
    };
    for (const auto& c : cases) {
        const SYSTEMTIME t = SliderSeekTime(start, c.position, c.maximum);
        EXPECT_EQ(t.wHour, 16);
        EXPECT_EQ(t.wMinute, c.minute) << c.position;
        EXPECT_EQ(t.wSecond, c.second) << c.position;
        EXPECT_EQ(t.wMilliseconds, c.ms) << c.position;
    }
    // The position counts whole seconds from the start: 999 ms gives 0, 1000 gives 1, and 75 min
    // 30.5 s gives 4530.
    EXPECT_EQ(SliderPositionFor(start, start), 0);
    EXPECT_EQ(SliderPositionFor(start + 999, start), 0);
    EXPECT_EQ(SliderPositionFor(start + 1000, start), 1);
    EXPECT_EQ(SliderPositionFor(start + 75 * 60000 + 30500, start), 4530);
}

TEST(SearchTexts, StripTextsCountMinutesWithoutFoldingHours)
{
    const SYSTEMTIME start{2024, 3, 0, 9, 16, 0, 0, 0};
    const SYSTEMTIME current{2024, 3, 0, 9, 16, 5, 7, 0};
    const SYSTEMTIME end{2024, 3, 0, 9, 17, 15, 30, 0};
    // The elapsed seconds go in separately (307 and 4530). Each text ends in "(mm:ss)" with
    // minutes past 59 kept, so 4530 s shows as "75:30".
    const SearchStripTexts t = FormatSearchStrip(start, current, end, 5 * 60 + 7, 75 * 60 + 30);
    EXPECT_TRUE(t.left.endsWith(QStringLiteral(" (00:00)"))) << qPrintable(t.left);
    EXPECT_TRUE(t.left.contains(QStringLiteral("16"))) << qPrintable(t.left);
    EXPECT_TRUE(t.middle.endsWith(QStringLiteral(" (05:07)"))) << qPrintable(t.middle);
    EXPECT_TRUE(t.right.endsWith(QStringLiteral(" (75:30)"))) << qPrintable(t.right);
    EXPECT_TRUE(t.right.contains(QStringLiteral("15"))) << qPrintable(t.right);
}

} // namespace
