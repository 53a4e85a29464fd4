/*
 * Tests the capture wrapper against a fake PCM device. Start opens the device at 8000 Hz mono with
 * 16 periods of 8000 frames, and each whole second of samples then goes to the writer callback in
 * arrival order. Stop closes the device promptly, and can be called before any Start, twice in a
 * row or after a failed open. Collected gathers the writer's blocks behind a mutex so that Count
 * can read them while blocks arrive.
 */
#include "roadlens/codec/CDSoundCapture.h"
#include "FakeSound.h"

#include <gtest/gtest.h>

namespace {

// Gives the samples from, from+1, ... wrapped at 30000 so each fits in int16. For example,
// Ramp(8000, 3) is 8000, 8001, 8002, so consecutive calls join into one ramp and block i can be
// checked against Ramp(8000 * i, 8000).
std::vector<std::int16_t> Ramp(int from, int count)
{
    std::vector<std::int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<size_t>(i)] = static_cast<std::int16_t>((from + i) % 30000);
    return samples;
}

struct Collected {
    std::mutex mutex;
    std::vector<std::vector<std::int16_t>> blocks;

    CDSoundCapture::SoundWriter Writer()
    {
        // Takes bytes / 2 samples, so an odd trailing byte is dropped; only the push into blocks
        // is done under the lock.
        return [this](const std::uint8_t* data, int bytes) {
            std::vector<std::int16_t> block(static_cast<size_t>(bytes) / 2);
            std::memcpy(block.data(), data, block.size() * 2);
            std::lock_guard lock(mutex);
            blocks.push_back(std::move(block));
        };
    }
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return blocks.size();
    }
};

TEST(CDSoundCapture, HandsOnWholeSecondsInOrder)
{
    auto device = std::make_shared<FakePcmState>();
    device->capture = true;
    CDSoundCapture capture(std::make_unique<FakePcmDevice>(device));
    Collected out;
    ASSERT_TRUE(capture.Start(out.Writer()));
    EXPECT_TRUE(capture.IsStarted());
    EXPECT_EQ(device->rate, 8000);
    EXPECT_EQ(device->channels, 1);
    EXPECT_EQ(device->periodFrames, 8000);
    EXPECT_EQ(device->periods, 16);

    // Two and a half seconds arrive at once: two blocks go out, the half second waits for
    // the rest of its second.
    device->Feed(Ramp(0, 20000));
    ASSERT_TRUE(SpinEventsUntil([&] { return out.Count() >= 2; }));
    // Waiting a further 100 ms shows that the 4000 leftover samples do not come out as a partial
    // block.
    EXPECT_FALSE(SpinEventsUntil([&] { return out.Count() > 2; }, std::chrono::milliseconds(100)));
    device->Feed(Ramp(20000, 8000));
    ASSERT_TRUE(SpinEventsUntil([&] { return out.Count() >= 3; }));
    capture.Stop();
    ASSERT_EQ(out.blocks.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out.blocks[static_cast<size_t>(i)], Ramp(8000 * i, 8000)) << "block " << i;
}

TEST(CDSoundCapture, StopIsPromptAndStartRefusesASecondStart)
{
    using namespace std::chrono;
    auto device = std::make_shared<FakePcmState>();
    device->capture = true;
    CDSoundCapture capture(std::make_unique<FakePcmDevice>(device));
    capture.Stop(); // before any start
    Collected out;
    ASSERT_TRUE(capture.Start(out.Writer()));
    // A second Start while running returns false without opening the device again, which keeps
    // opens at 1.
    EXPECT_FALSE(capture.Start(out.Writer()));
    EXPECT_EQ(device->opens, 1);

    const auto before = steady_clock::now();
    capture.Stop();
    EXPECT_LT(steady_clock::now() - before, milliseconds(500)); // the worker waits in 2 s steps
    EXPECT_FALSE(capture.IsStarted());
    EXPECT_FALSE(device->open);
    // Stopping again after a stop does nothing more, so closes stays 1.
    capture.Stop();
    EXPECT_EQ(device->closes, 1);

    // Started again after a stop.
    ASSERT_TRUE(capture.Start(out.Writer()));
    capture.Stop();
}

TEST(CDSoundCapture, WithoutADeviceStartFailsAndStopDoesNothing)
{
    auto device = std::make_shared<FakePcmState>();
    device->capture = true;
    device->openWorks = false;
    CDSoundCapture capture(std::make_unique<FakePcmDevice>(device));
    Collected out;
    EXPECT_FALSE(capture.Start(out.Writer()));
    EXPECT_FALSE(capture.IsStarted());
    // After a failed open, Stop has nothing to close.
    capture.Stop();
    EXPECT_EQ(device->closes, 0);
}

} // namespace
