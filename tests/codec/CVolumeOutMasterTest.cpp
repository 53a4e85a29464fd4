/*
 * Tests the master-output volume wrapper against a fake mixer. Percentages map onto the mixer's
 * raw minimum..maximum range with truncation, raw values outside that range are ignored, and mute
 * is the line switch turned off. Changes made elsewhere reach the registered callbacks only when
 * they differ from what was already reported. Without an opened mixer or a mute switch, every
 * getter gives its empty answer (-1, 0 or false) and no setter or notice touches the mixer.
 * Notices arrive through the Qt event loop, so the tests pump it with processEvents or
 * SpinEventsUntil.
 */
#include "roadlens/codec/CVolumeOutMaster.h"
#include "FakeSound.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Records each callback's argument; the static functions recover the Heard object from the user
// pointer passed at registration.
struct Heard {
    std::vector<int> volumes;
    std::vector<int> notMuted;
    static void OnVolume(int percent, void* user) { static_cast<Heard*>(user)->volumes.push_back(percent); }
    static void OnMute(int notMuted, void* user) { static_cast<Heard*>(user)->notMuted.push_back(notMuted); }
};

TEST(CVolumeOutMaster, PercentagesMapOntoTheRawRange)
{
    // The rows fit raw = min + percent * (max - min) / 100 truncated, with the reverse also
    // truncated. For example, 50% of 0..65535 gives 32767, and 32767 * 100 / 65535 reads back as
    // 49. 30% of 0..65536 gives 19660, which reads back as 29.
    struct Case {
        long minimum, maximum;
        int setPercent;
        long raw;     // raw value after SetVolumePercent
        int percent;  // GetVolumePercent afterwards
    } cases[] = {
        { 0, 65535, 50, 32767, 49 },   // truncation both ways
        { 0, 65535, 100, 65535, 100 },
        { 0, 65535, 0, 0, 0 },
        { 0, 65536, 30, 19660, 29 },
        { -6000, 0, 50, -3000, 50 },   // a range below zero
        { -6000, 0, 100, 0, 100 },
        { 0, 100, 101, 7, 7 },         // beyond the range: ignored, the old value stays
        { 5, 5, 50, 5, 0 },            // an empty range: nothing to set, no division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " set " << c.setPercent);
        auto mixer = std::make_shared<FakeMixerState>();
        mixer->minimum = c.minimum;
        mixer->maximum = c.maximum;
        // The mixer starts at the minimum, except that 0..100 starts at 7, so a refused set to 101
        // shows up as 7 staying.
        mixer->volume = c.minimum == 0 && c.maximum == 100 ? 7 : c.minimum;
        CVolumeOutMaster volume(std::make_unique<FakeMixerDevice>(mixer));
        ASSERT_TRUE(volume.IsAvailable());
        EXPECT_EQ(volume.GetMinimum(), c.minimum);
        EXPECT_EQ(volume.GetMaximum(), c.maximum);
        volume.SetVolumePercent(c.setPercent);
        EXPECT_EQ(mixer->volume, c.raw);
        EXPECT_EQ(volume.GetVolume(), c.raw);
        EXPECT_EQ(volume.GetVolumePercent(), c.percent);
    }
}

TEST(CVolumeOutMaster, RawVolumeOutsideTheRangeIsIgnored)
{
    auto mixer = std::make_shared<FakeMixerState>();
    mixer->minimum = 10;
    mixer->maximum = 200;
    mixer->volume = 50;
    CVolumeOutMaster volume(std::make_unique<FakeMixerDevice>(mixer));
    // 9 and 201 lie just outside 10..200 and -1 is far below it; none of them reaches the mixer.
    for (long raw : { 9L, 201L, -1L })
        volume.SetVolume(raw);
    EXPECT_EQ(mixer->volume, 50);
    for (long raw : { 10L, 200L, 123L }) {
        volume.SetVolume(raw);
        EXPECT_EQ(mixer->volume, raw);
    }
    // The step count is maximum minus minimum: 200 - 10 = 190.
    EXPECT_EQ(volume.GetVolumeSteps(), 190);
}

TEST(CVolumeOutMaster, LineSwitchAndMute)
{
    auto mixer = std::make_shared<FakeMixerState>();
    CVolumeOutMaster volume(std::make_unique<FakeMixerDevice>(mixer));
    bool muted = true;
    // Mute is read from the line switch, where off means muted, so DisableLine and EnableLine show
    // up in GetMute, and SetMute(true) turns the switch off.
    volume.DisableLine();
    EXPECT_FALSE(mixer->on);
    ASSERT_TRUE(volume.GetMute(muted));
    EXPECT_TRUE(muted);
    volume.EnableLine();
    EXPECT_TRUE(mixer->on);
    ASSERT_TRUE(volume.GetMute(muted));
    EXPECT_FALSE(muted);
    EXPECT_TRUE(volume.SetMute(true));
    EXPECT_FALSE(mixer->on);
    EXPECT_TRUE(volume.SetMute(false));
    EXPECT_TRUE(mixer->on);
}

TEST(CVolumeOutMaster, WithoutAMutableMasterLineEveryAnswerIsNone)
{
    struct Case {
        const char* what;
        bool openWorks, hasSwitch;
    } cases[] = { { "no mixer", false, true }, { "no mute switch", true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mixer = std::make_shared<FakeMixerState>();
        mixer->openWorks = c.openWorks;
        mixer->hasSwitch = c.hasSwitch;
        mixer->volume = 100;
        CVolumeOutMaster volume(std::make_unique<FakeMixerDevice>(mixer));
        Heard heard;
        volume.SetVolumeCallback(&Heard::OnVolume, &heard);
        volume.SetMuteCallback(&Heard::OnMute, &heard);
        EXPECT_FALSE(volume.IsReady());
        EXPECT_FALSE(volume.IsAvailable());
        EXPECT_EQ(volume.GetVolumePercent(), 0);
        EXPECT_EQ(volume.GetVolume(), -1);
        EXPECT_EQ(volume.GetVolumeSteps(), -1);
        EXPECT_EQ(volume.GetMinimum(), -1);
        EXPECT_EQ(volume.GetMaximum(), -1);
        bool muted = false;
        EXPECT_FALSE(volume.GetMute(muted));
        EXPECT_FALSE(volume.SetMute(true));
        volume.SetVolumePercent(10);
        volume.SetVolume(5);
        volume.DisableLine();
        EXPECT_EQ(mixer->volume, 100);
        EXPECT_TRUE(mixer->on);
        // A notice is not even taken from the mixer, so takes stays 0 and neither callback fires.
        mixer->Notify();
        QCoreApplication::processEvents();
        EXPECT_EQ(mixer->takes, 0);
        EXPECT_TRUE(heard.volumes.empty() && heard.notMuted.empty());
    }
}

TEST(CVolumeOutMaster, ChangesMadeElsewhereReachTheCallbacksOnce)
{
    auto mixer = std::make_shared<FakeMixerState>();
    mixer->maximum = 1000;
    mixer->volume = 500;
    CVolumeOutMaster volume(std::make_unique<FakeMixerDevice>(mixer));
    Heard heard;
    volume.SetVolumeCallback(&Heard::OnVolume, &heard);
    volume.SetMuteCallback(&Heard::OnMute, &heard);

    mixer->volume = 333;
    mixer->Notify();
    ASSERT_TRUE(SpinEventsUntil([&] { return !heard.volumes.empty(); }));
    // 333 of 0..1000 is reported as 33 percent after truncation, and the unchanged switch brings
    // no mute callback.
    EXPECT_EQ(heard.volumes, std::vector<int> { 33 });
    EXPECT_TRUE(heard.notMuted.empty());

    mixer->on = false;
    mixer->Notify();
    ASSERT_TRUE(SpinEventsUntil([&] { return !heard.notMuted.empty(); }));
    mixer->on = true;
    mixer->Notify();
    ASSERT_TRUE(SpinEventsUntil([&] { return heard.notMuted.size() >= 2; }));
    // The mute callback receives notMuted: 0 when the switch turned off, 1 when it turned back on.
    EXPECT_EQ(heard.notMuted, (std::vector<int> { 0, 1 }));

    // A notice that changed nothing is not passed on.
    const int takes = mixer->takes;
    mixer->Notify();
    // Waiting until the notice has been consumed shows that the unchanged counts come from it
    // being swallowed, not from it still pending.
    ASSERT_TRUE(SpinEventsUntil([&] { return mixer->takes > takes; }));
    EXPECT_EQ(heard.volumes.size(), 1u);
    EXPECT_EQ(heard.notMuted.size(), 2u);
}

TEST(CVolumeOutMaster, OpenedOnAnotherThreadNoticesReachTheOwner)
{
    for (const bool openWorks : { true, false }) {
        SCOPED_TRACE(openWorks ? "opened" : "no mixer");
        auto mixer = std::make_shared<FakeMixerState>();
        mixer->openWorks = openWorks;
        mixer->maximum = 100;
        mixer->volume = 40;
        CVolumeOutMaster::OpenedDevice opened;
        // OpenDevice runs on a separate thread here; the resulting OpenedDevice is moved into a
        // wrapper built on this thread, whose event loop then delivers the notices.
        std::thread([&] { opened = CVolumeOutMaster::OpenDevice(std::make_unique<FakeMixerDevice>(mixer)); }).join();
        EXPECT_EQ(opened.open, openWorks);
        CVolumeOutMaster volume(std::move(opened));
        EXPECT_EQ(volume.IsReady(), openWorks);
        EXPECT_EQ(volume.GetVolumePercent(), openWorks ? 40 : 0);
        Heard heard;
        volume.SetVolumeCallback(&Heard::OnVolume, &heard);
        mixer->volume = 70;
        mixer->Notify();
        if (openWorks) {
            ASSERT_TRUE(SpinEventsUntil([&] { return !heard.volumes.empty(); }));
            // On a 0..100 range, raw 70 is reported unchanged as 70 percent.
            EXPECT_EQ(heard.volumes, std::vector<int> { 70 });
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(mixer->takes, 0);
        }
    }
}

TEST(CVolumeOutMaster, AFailedMixerStopsTheNoticesInsteadOfSpinning)
{
    auto mixer = std::make_shared<FakeMixerState>();
    CVolumeOutMaster volume(std::make_unique<FakeMixerDevice>(mixer));
    mixer->noticesFail = true;
    mixer->Notify(); // stays readable: the fake never drains it once failed
    // Twenty 5 ms event passes: the failed notice is taken once and not watched again, so takes
    // stays at 1 instead of growing with each pass.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(mixer->takes, 1);
}

} // namespace
