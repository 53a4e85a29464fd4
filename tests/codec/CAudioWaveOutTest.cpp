#include "FakeSound.h"

#include <gtest/gtest.h>

namespace {

using Record = std::vector<std::uint8_t>;
using Block = std::vector<std::int16_t>;

Record Full(std::uint8_t code) { return Record(800, code); }

// The PCM a record of `codes` must turn into: expanded, then silence to the end of the buffer.
Block Expected(const CG711Codec& codec, std::uint8_t code, int count = 800)
{
    Block block(800, 0);
    std::fill_n(block.begin(), std::min(count, 800), codec.MuLawTable()[code]);
    return block;
}

struct Rig {
    CG711Codec codec;
    std::shared_ptr<FakePcmState> device = std::make_shared<FakePcmState>();
    ObservedWaveOut player { codec, device };

    size_t Blocks()
    {
        std::lock_guard lock(device->mutex);
        return device->blocks.size();
    }
    Block BlockAt(size_t i)
    {
        std::lock_guard lock(device->mutex);
        return device->blocks.at(i);
    }
    std::vector<int> Refilled()
    {
        std::lock_guard lock(device->mutex);
        return device->refilled;
    }
    bool WaitBlocks(size_t n)
    {
        return device->WaitUntil([&] { return device->blocks.size() >= n; });
    }
    bool WaitRefilled(size_t n)
    {
        return device->WaitUntil([&] { return device->refilled.size() >= n; });
    }
    bool HeardTimeIs(std::int64_t expected, std::int64_t nowMs)
    {
        std::int64_t t = 0;
        return player.SettledHeardTime(t, nowMs) && t == expected;
    }
};

TEST(CAudioWaveOut, PrimesThreeBuffersThenRefillsEachAsItPlaysOut)
{
    FakeAudioSource source({ Full(0x80), Full(0x90), Full(0xA0), Full(0xB0), Full(0xC0) });
    Rig rig;
    ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
    rig.player.Restart();
    EXPECT_TRUE(rig.player.IsPlaying());

    // 100 ms periods of 8000 Hz mono, three of them queued at once.
    EXPECT_EQ(rig.device->rate, 8000);
    EXPECT_EQ(rig.device->channels, 1);
    EXPECT_EQ(rig.device->periodFrames, 800);
    EXPECT_EQ(rig.device->periods, 3);
    ASSERT_EQ(rig.Blocks(), 3u);
    EXPECT_EQ(rig.BlockAt(0), Expected(rig.codec, 0x80));
    EXPECT_EQ(rig.BlockAt(1), Expected(rig.codec, 0x90));
    EXPECT_EQ(rig.BlockAt(2), Expected(rig.codec, 0xA0));

    // Each period played makes room for exactly the next record, in slot order.
    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(4));
    EXPECT_EQ(rig.BlockAt(3), Expected(rig.codec, 0xB0));
    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(5));
    EXPECT_EQ(rig.BlockAt(4), Expected(rig.codec, 0xC0));
    ASSERT_TRUE(rig.WaitRefilled(2));
    EXPECT_EQ(rig.Refilled(), (std::vector<int> { 0, 1 }));

    for (int capacity : source.Capacities())
        EXPECT_EQ(capacity, 800); // one 100 ms record: the mu-law buffer is half the PCM buffer
    EXPECT_FALSE(rig.device->overfilled);
}

TEST(CAudioWaveOut, HeardTimeIsTheRecordsWrittenLessWhatTheDeviceStillHolds)
{
    FakeAudioSource source({ Full(0x80), Full(0x90), Full(0xA0), Full(0xB0) }, { 5000, 5100, 5200, 5300 });
    Rig rig;
    std::int64_t t = 0;
    ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
    EXPECT_FALSE(rig.player.HeardTime(t)); // not playing yet
    rig.player.Restart();
    ASSERT_TRUE(rig.player.HeardTime(t));
    EXPECT_EQ(t, 5000);
    // A sound server holding 50 ms more: the first record is still 50 ms away.
    rig.device->serverHeld = 400;
    ASSERT_TRUE(rig.player.HeardTime(t));
    EXPECT_EQ(t, 4950);
    rig.device->serverHeld = 0;

    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(4));
    ASSERT_TRUE(rig.player.HeardTime(t));
    EXPECT_EQ(t, 5100);
    {
        std::lock_guard lock(rig.device->mutex);
        rig.device->queued -= 400; // half a period played
    }
    ASSERT_TRUE(rig.player.HeardTime(t));
    EXPECT_EQ(t, 5150);

    rig.device->reportsDelay = false;
    EXPECT_FALSE(rig.player.HeardTime(t));
    rig.device->reportsDelay = true;
    {
        std::lock_guard lock(rig.device->mutex);
        rig.device->queued = 0; // ran dry
    }
    EXPECT_FALSE(rig.player.HeardTime(t));
    rig.player.Pause();
    EXPECT_FALSE(rig.player.HeardTime(t));
}

// A sound server's first reports after a start can run ahead of the sound: its clock runs from
// the request while it has taken nothing, then stands until the sound catches up. A report is
// believed once the device took a period, it lies within what was taken and it moved at
// real-time speed; from then on every one is, until the next start.
TEST(CAudioWaveOut, SettledHeardTimeWaitsForBelievableReports)
{
    FakeAudioSource source({ Full(0x80), Full(0x90), Full(0xA0), Full(0xB0), Full(0xC0), Full(0xD0) },
                           { 5000, 5100, 5200, 5300, 5400, 5500 });
    Rig rig;
    ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
    rig.player.Restart();
    // The device says `frame` (counted from the start) is heard now.
    auto reports = [&](long frame) {
        std::lock_guard lock(rig.device->mutex);
        const long written = long(rig.device->blocks.size()) * 800;
        rig.device->serverHeld = written - frame - rig.device->queued;
    };
    std::int64_t t = 0;
    for (int ms = 0; ms <= 100; ms += 25) { // nothing taken, the clock at real-time speed
        reports(ms * 8);
        EXPECT_FALSE(rig.player.SettledHeardTime(t, 1000 + ms)) << ms;
    }
    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(4));
    for (int ms = 125; ms <= 150; ms += 25) { // past what was taken
        reports(ms * 8 + 1000);
        EXPECT_FALSE(rig.player.SettledHeardTime(t, 1000 + ms)) << ms;
    }
    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(5));
    for (int ms = 175; ms <= 200; ms += 25) { // standing while the sound catches up
        reports(800);
        EXPECT_FALSE(rig.player.SettledHeardTime(t, 1000 + ms)) << ms;
    }
    reports(1000);
    EXPECT_TRUE(rig.HeardTimeIs(5125, 1225));
    reports(1000); // believed from now on, standing too
    EXPECT_TRUE(rig.HeardTimeIs(5125, 1250));
    reports(1200);
    EXPECT_TRUE(rig.HeardTimeIs(5150, 1260));

    ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
    rig.player.Restart();
    reports(0);
    EXPECT_FALSE(rig.player.SettledHeardTime(t, 2000));
}

TEST(CAudioWaveOut, ShortRecordLeavesSilenceAndLongRecordIsCut)
{
    // The fourth record reuses slot 0, which last held a loud record.
    FakeAudioSource source({ Full(0x80), Full(0x80), Full(0x80), Record(100, 0x00), Record(1000, 0x90) });
    Rig rig;
    ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(4));
    EXPECT_EQ(rig.BlockAt(3), Expected(rig.codec, 0x00, 100));
    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(5));
    EXPECT_EQ(rig.BlockAt(4), Expected(rig.codec, 0x90));
}

TEST(CAudioWaveOut, SkipsASlotThatIsStillQueued)
{
    FakeAudioSource source({ Full(0x80), Full(0x90), Full(0xA0), Full(0xB0), Full(0xC0) });
    Rig rig;
    ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
    const int readsAfterPriming = source.Calls();

    // A wake-up while every buffer is still queued: the pass over slot 0 writes nothing and
    // takes no record.
    rig.device->Stir();
    ASSERT_TRUE(rig.WaitRefilled(1));
    EXPECT_EQ(rig.Blocks(), 3u);
    EXPECT_EQ(source.Calls(), readsAfterPriming);

    // The next record goes out once a period has played, through the following slot.
    rig.device->PlayPeriod();
    ASSERT_TRUE(rig.WaitBlocks(4));
    EXPECT_EQ(rig.BlockAt(3), Expected(rig.codec, 0xB0));
    ASSERT_TRUE(rig.WaitRefilled(2));
    EXPECT_EQ(rig.Refilled(), (std::vector<int> { 0, 1 }));
    EXPECT_FALSE(rig.device->overfilled);
}

TEST(CAudioWaveOut, EndOfSoundPrimesSilenceThenHoldsTheDeviceAndEndsTheThread)
{
    for (const bool canPause : { true, false }) {
        SCOPED_TRACE(canPause ? "device can pause" : "device cannot pause");
        FakeAudioSource source({ Full(0x80) });
        Rig rig;
        rig.device->canPause = canPause;
        ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
        rig.player.Restart();
        ASSERT_EQ(rig.Blocks(), 3u);
        EXPECT_EQ(rig.BlockAt(1), Block(800, 0));
        EXPECT_EQ(rig.BlockAt(2), Block(800, 0));

        rig.device->PlayPeriod();
        // The queue plays out for a second, then the device is held (or emptied).
        ASSERT_TRUE(rig.device->WaitUntil([&] { return rig.device->paused || rig.device->drops > 0; }));
        EXPECT_EQ(rig.device->paused, canPause);
        EXPECT_FALSE(rig.player.IsPlaying());
        EXPECT_FALSE(rig.player.IsStopped()); // the player is stopped only by its owner

        // The thread has ended: even a resumed device with room brings no further reads.
        const int reads = source.Calls();
        rig.player.Restart();
        rig.device->PlayPeriod();
        EXPECT_FALSE(rig.device->WaitUntil([&] { return rig.device->blocks.size() > 3; }, std::chrono::milliseconds(200)));
        EXPECT_EQ(source.Calls(), reads);
        EXPECT_TRUE(rig.Refilled().empty());

        rig.player.Stop();
        EXPECT_FALSE(rig.device->open);
    }
}

TEST(CAudioWaveOut, StopIsPromptAndSafeTwice)
{
    using namespace std::chrono;
    // Stopped before it ever started.
    {
        Rig rig;
        rig.player.Stop();
        rig.player.Stop();
        EXPECT_TRUE(rig.player.IsStopped());
        EXPECT_EQ(rig.device->opens, 0);
    }
    // While the refill thread waits for room, and while it lets the last sound play out.
    for (const bool playingOut : { false, true }) {
        SCOPED_TRACE(playingOut ? "playing out" : "waiting for room");
        FakeAudioSource source(playingOut ? std::vector<Record> { Full(0x80) } : std::vector<Record>(10, Full(0x80)));
        Rig rig;
        ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
        if (playingOut) {
            const int reads = source.Calls();
            rig.device->PlayPeriod();
            ASSERT_TRUE(source.WaitCalls(reads + 1));
        }
        const auto before = steady_clock::now();
        rig.player.Stop();
        EXPECT_LT(steady_clock::now() - before, milliseconds(500)); // the waits are a second long
        EXPECT_TRUE(rig.player.IsStopped());
        EXPECT_FALSE(rig.device->open);
        EXPECT_FALSE(rig.device->paused);
        rig.player.Stop();
        EXPECT_EQ(rig.device->closes, 1);
    }
}

TEST(CAudioWaveOut, PauseHoldsTheRefillAndRestartResumesIt)
{
    for (const bool canPause : { true, false }) {
        SCOPED_TRACE(canPause ? "device can pause" : "device cannot pause");
        FakeAudioSource source(std::vector<Record>(10, Full(0x80)));
        Rig rig;
        rig.device->canPause = canPause;
        ASSERT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
        rig.player.Restart();
        rig.player.Pause();
        EXPECT_FALSE(rig.player.IsPlaying());
        EXPECT_EQ(rig.device->paused, canPause);
        EXPECT_EQ(rig.device->drops, canPause ? 0 : 1);
        const int reads = source.Calls();

        rig.player.Restart();
        EXPECT_TRUE(rig.player.IsPlaying());
        EXPECT_FALSE(rig.device->paused);
        rig.device->PlayPeriod();
        // Refilling goes on: after a drop the whole queue is refilled.
        ASSERT_TRUE(source.WaitCalls(reads + 1));
        ASSERT_TRUE(rig.WaitBlocks(4));
        EXPECT_FALSE(rig.device->overfilled);
    }
}

TEST(CAudioWaveOut, StartFailsCleanlyWithoutADeviceOrWithBadArguments)
{
    FakeAudioSource source({ Full(0x80) });
    Rig rig;
    EXPECT_FALSE(rig.player.Start(nullptr, 0, 8000, 1600, 1));
    EXPECT_FALSE(rig.player.Start(&source, 0, 0, 1600, 1));
    EXPECT_FALSE(rig.player.Start(&source, 0, 8000, 1, 1));
    EXPECT_FALSE(rig.player.Start(&source, 0, 8000, 1601, 1));
    EXPECT_FALSE(rig.player.Start(&source, 0, 8000, 1600, 0));
    EXPECT_EQ(rig.device->opens, 0);

    rig.device->openWorks = false;
    EXPECT_FALSE(rig.player.Start(&source, 0, 8000, 1600, 1));
    EXPECT_EQ(rig.device->opens, 1);
    EXPECT_TRUE(rig.player.IsStopped());
    EXPECT_FALSE(rig.player.IsPlaying());
    EXPECT_EQ(rig.Blocks(), 0u);
    rig.player.Stop();

    // The device comes back: the next Start plays.
    rig.device->openWorks = true;
    EXPECT_TRUE(rig.player.Start(&source, 0, 8000, 1600, 1));
    EXPECT_EQ(rig.Blocks(), 3u);
}

} // namespace
