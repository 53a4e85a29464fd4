// Event onsets of a loaded index and the lines of the event list: which flag changes count,
// the three date orders written and read back, and where a picked event plays from.
#include "roadlens/media/lists/EventOnsets.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/SystemTimes.h"

#include <gtest/gtest.h>

namespace {

// One entry: type, time in ms from 2024-05-14 08:57:30.000, merged event word.
QV_FrameIdx Entry(quint8 type, qint64 ms, quint16 flags)
{
    const qint64 base = *SystemTimeToMs(St(2024, 5, 14, 8, 57, 30));
    QV_FrameIdx e;
    e.header.type = type;
    e.header.seconds = quint32((base + ms) / 1000);
    e.header.milliseconds = quint16((base + ms) % 1000);
    e.header.eventFlags = flags;
    return e;
}

constexpr quint8 V = FRAME_VIDEO;
constexpr quint8 A = 2; // any other record

std::vector<qint64> OnsetTimes(const std::vector<QV_FrameIdx>& entries)
{
    const qint64 base = *SystemTimeToMs(St(2024, 5, 14, 8, 57, 30));
    std::vector<qint64> times;
    for (const EventOnset& o : FindEventOnsets(entries))
        times.push_back(o.ms - base);
    return times;
}

} // namespace

// Time (ms)   0     100   200   300   400   500   600
// video       V0    V1          V3    V4          V6
// other             ·     A2                A5
// Each case gives the event words of the entries and the onsets expected.
TEST(EventOnsets, OnlyAFlagSwitchingOnBetweenConsecutiveVideoFramesCounts)
{
    const struct {
        const char* what;
        std::vector<QV_FrameIdx> entries;
        std::vector<qint64> onsets;
    } cases[] = {
        {"set in the first video frame already", {Entry(V, 0, 0x10), Entry(V, 100, 0x10)}, {}},
        {"switching on", {Entry(V, 0, 0), Entry(V, 100, 0x10), Entry(V, 200, 0x10)}, {100}},
        {"two flags together give one line", {Entry(V, 0, 0), Entry(V, 100, 0x10 | 0x4000)}, {100}},
        {"a second flag joining one already on", {Entry(V, 0, 0x10), Entry(V, 100, 0x10 | 0x20)}, {100}},
        {"off and on again", {Entry(V, 0, 0x8), Entry(V, 100, 0), Entry(V, 200, 0x8)}, {200}},
        {"other records are skipped, flags and all",
         {Entry(V, 0, 0), Entry(A, 100, 0x40), Entry(A, 200, 0), Entry(V, 300, 0x40), Entry(V, 400, 0x40),
          Entry(A, 500, 0), Entry(V, 600, 0x40)},
         {300}},
        {"bits outside the onset set are ignored", {Entry(V, 0, 0), Entry(V, 100, 0x1 | 0x2 | 0x4 | 0x80 | 0x200 | 0x800 | 0x8000)}, {}},
        {"every onset bit counts",
         {Entry(V, 0, 0), Entry(V, 100, 0x4000), Entry(V, 200, 0x4008), Entry(V, 300, 0x4018), Entry(V, 400, 0x4038),
          Entry(V, 500, 0x4078), Entry(V, 600, 0x4178), Entry(V, 700, 0x5178), Entry(V, 800, 0x5578), Entry(V, 900, 0x7578)},
         {100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {"an empty index", {}, {}},
        {"a single video frame", {Entry(V, 0, 0x10)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnsetTimes(c.entries), c.onsets);
    }
    // The line keeps the later frame's whole word, for its kind text.
    const auto onsets = FindEventOnsets({Entry(V, 0, 0x1), Entry(V, 100, 0x10 | 0x1)});
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_EQ(onsets[0].flags, 0x11);
}

TEST(EventOnsets, LinesReadBackToTheSameMomentInEveryDateOrder)
{
    const qint64 at = *SystemTimeToMs(St(2024, 5, 4, 8, 7, 6, 45));
    const struct {
        int dateFormat;
        const char* line;
    } cases[] = {
        {0, "2024.05.04 08:07:06.045   [Shock]"},
        {1, "05.04.2024 08:07:06.045   [Shock]"},
        {2, "04.05.2024 08:07:06.045   [Shock]"},
        {999, "2024.05.04 08:07:06.045   [Shock]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateFormat);
        EXPECT_EQ(FormatEventLine(at, QStringLiteral("Shock"), c.dateFormat), QString::fromLatin1(c.line));
        EXPECT_EQ(ParseEventLineTime(QString::fromLatin1(c.line), c.dateFormat), at);
    }
    EXPECT_EQ(ParseEventLineTime(QStringLiteral("No events in this recording."), 0), std::nullopt);
}

TEST(EventOnsets, APickedEventPlaysFromThePreEventTimeButNotBeforeTheStart)
{
    const qint64 start = 1'000'000;
    EXPECT_EQ(EventSeekTime(start + 30'000, 20, start), start + 10'000);
    EXPECT_EQ(EventSeekTime(start + 20'000, 20, start), start);
    EXPECT_EQ(EventSeekTime(start + 19'999, 20, start), start) << "within the pre-event time of the start";
    EXPECT_EQ(EventSeekTime(start + 5'000, 0, start), start + 5'000);
}
