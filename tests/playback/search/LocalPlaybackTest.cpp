// The local search manager and the playback clock on hand-written recordings: opening at a
// time, playing both ways at every speed, gaps, the jump rule, frame steps and jumps, the end
// of a recording with and without continuous play, sound and the hand-off throttles, and the
// recorded segments of an hour table.
#include "tools/cardgen/CCardGenerator.h"
#include "PlaybackRig.h"
#include "support/TestEnv.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "support/FailingCard.h"
#include "support/WithoutReadOverride.h"
#include "roadlens/store/CRttFile.h"
#include "roadlens/store/RecordingLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <numeric>
#include <optional>

namespace {

using namespace kit;
using rig::Rig;
using rig::Shown;

const auto* const g_tempEnv = ::testing::AddGlobalTestEnvironment(new PrivateTempEnvironment);

// Times in the tests are ms after Ms(0); the records carry zone offset 0, so local is UTC.
qint64 T(qint64 ms) { return Ms(0) + ms; }
qint64 Rel(qint64 t) { return t - Ms(0); }
SYSTEMTIME At(qint64 ms) { return MsToSystemTime(T(ms)); }

// A picture every 100 ms (a key picture on each whole second), a sound block every 100 ms and
// an external record every second, over [fromMs, toMs).
void Stretch(std::vector<QV_FrameHeader>& out, qint64 fromMs, qint64 toMs)
{
    for (qint64 t = fromMs; t < toMs; t += 100) {
        if (t % 1000 == 0)
            out.push_back(External(T(t)));
        out.push_back(Video(T(t), t % 1000 == 0 ? FRAME_KIND_I : FRAME_KIND_P));
        out.push_back(Audio(T(t)));
    }
}

// Recording A: 0..4.9 s, a gap of ten seconds, 15..79.9 s. Recording B follows: 80..83.9 s.
class Playback : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<QV_FrameHeader> a, b;
        Stretch(a, 0, 5000);
        Stretch(a, 15000, 80000);
        Stretch(b, 80000, 84000);
        m_a = WriteRecording(m_dir.Path(), QStringLiteral("a"), a).data;
        m_b = WriteRecording(m_dir.Path(), QStringLiteral("b"), b).data;
        ASSERT_TRUE(r.OpenCard({m_a, m_b}));
    }
    // Opens A at a time, stopped, with the record of what was shown emptied.
    void OpenAt(qint64 ms)
    {
        r.clock.Stop();
        ASSERT_TRUE(r.mgr.GotoVideo(0, 0, At(ms)));
        r.pane.shown.clear();
    }
    void Play(int mode, float speed)
    {
        if (mode == CMgrPlayback::PLAY_FORWARD)
            r.clock.PlayForward();
        else
            r.clock.PlayBackward();
        r.clock.SetSpeed(speed);
    }
    std::vector<qint64> ShownTimes() const
    {
        std::vector<qint64> v;
        for (const Shown& s : r.pane.shown)
            v.push_back(Rel(s.time));
        return v;
    }

    testenv::ScratchDir m_dir;
    QString m_a, m_b;
    Rig r;
};

TEST_F(Playback, OpeningAtATimeShowsTheKeyPictureOrClearsThePane)
{
    // Opening the card showed A's first picture, handed it on and set the ids.
    EXPECT_EQ(r.ids.first, QStringLiteral("V-1"));
    EXPECT_EQ(r.infoFrames, std::vector<qint64>{T(0)});
    ASSERT_EQ(r.pane.shown.size(), 1u);
    EXPECT_EQ(r.pane.lastTotal, 700); // pictures of A

    const struct {
        qint64 at;
        int source;
        bool found;
        qint64 picture; // the picture the position settles on, -1 none
        bool drawn;     // the landing reaches the pane as a seek
    } cases[] = {
        {2950, 2, true, 2000, true},   // the first picture of the last second is a key picture
        {2050, 2, true, 1100, true},   // ... a P picture: the pane decodes it from its group
        {10000, 2, true, 15000, true}, // inside the gap: the first picture after it
        {90000, 2, false, -1, false},  // past the recording
        {2950, 0, false, -1, false},   // no list loaded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        r.mgr.SetSourceMode(c.source);
        r.pane.shown.clear();
        r.infoFrames.clear();
        r.messages.clear();
        const int hidden = r.progressHidden;
        const int seeks = r.pane.seeks;
        const qint64 before = r.PositionMs();
        EXPECT_EQ(r.mgr.GotoVideo(0, 0, At(c.at)), c.found);
        if (c.found) {
            EXPECT_EQ(r.PositionMs(), T(c.picture));
            EXPECT_EQ(r.infoFrames, std::vector<qint64>{T(c.picture)});
            EXPECT_EQ(r.pane.shown.size(), c.drawn ? 1u : 0u);
            EXPECT_EQ(r.pane.seeks, seeks + (c.drawn ? 1 : 0));
            EXPECT_EQ(r.pane.cleared, !c.drawn);
            EXPECT_EQ(r.mgr.ChannelTime(0), 0);
            EXPECT_TRUE(r.messages.isEmpty());
        } else {
            EXPECT_EQ(r.PositionMs(), before); // the position stays on the picture shown
            EXPECT_TRUE(r.infoFrames.empty());
            EXPECT_EQ(r.messages, QStringList{QStringLiteral("DATAERROR")});
            EXPECT_EQ(r.progressHidden, hidden + 1);
        }
    }
}

TEST_F(Playback, ForwardAtEverySpeedKeepsThePictureOnTheClock)
{
    const struct {
        float speed;
        int period;
    } cases[] = {{0.1f, 100}, {0.5f, 50}, {1, 25}, {2, 12}, {4, 50}, {8, 50}, {16, 50}, {32, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        OpenAt(15950); // key picture at 15 s
        Play(CMgrPlayback::PLAY_FORWARD, c.speed);
        EXPECT_EQ(r.clock.TimerPeriod(), c.period);
        // At least three seconds of recording, and enough ticks to see the picture rate.
        const int ticks = std::max(40, int(3000 / (c.period * c.speed)));
        for (int i = 0; i < ticks; ++i)
            r.Tick(c.period);
        ASSERT_TRUE(r.clock.TimerActive());
        // The clock runs at the speed from the position, in whole ms per tick.
        EXPECT_EQ(r.clock.Clock(), T(15000) + ticks * qint64(c.period * c.speed));
        const std::vector<qint64> shown = ShownTimes();
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
                    std::adjacent_find(shown.begin(), shown.end()) == shown.end());
        if (c.speed > 1) {
            for (const Shown& s : r.pane.shown)
                EXPECT_EQ(s.kind, FRAME_KIND_I) << Rel(s.time);
        }
        // The picture is never ahead of the clock and at most one picture (or, key pictures
        // only, one second) behind it.
        const qint64 lag = r.clock.Clock() - T(shown.back());
        EXPECT_GE(lag, 0);
        EXPECT_LE(lag, c.speed > 1 ? 1000 : 99);
        EXPECT_EQ(r.PositionMs(), T(shown.back()));
    }
}

TEST_F(Playback, BackwardAtEverySpeedShowsEarlierPicturesOnly)
{
    for (float speed : {0.1f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f}) {
        SCOPED_TRACE(speed);
        OpenAt(40950); // key picture at 40 s
        Play(CMgrPlayback::PLAY_BACKWARD, speed);
        // x32 ticks twice as often: at most 800 ms of recording a tick.
        const int period = speed == 32.0f ? 25 : 50;
        EXPECT_EQ(r.clock.TimerPeriod(), period);
        // Up to 60 ticks, at most 20 s of recording.
        const int ticks = std::min(60, int(20000 / (period * speed)));
        for (int i = 0; i < ticks; ++i)
            r.Tick(period);
        ASSERT_TRUE(r.clock.TimerActive());
        const std::vector<qint64> shown = ShownTimes();
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()) &&
                    std::adjacent_find(shown.begin(), shown.end()) == shown.end());
        EXPECT_LT(shown.front(), 40000);
        EXPECT_EQ(r.clock.Clock(), T(40000) - ticks * qint64(period * speed));
    }
}

TEST_F(Playback, BackwardAtHalfSpeedWaitsHalfASecondThenStepsOnePicturePerTick)
{
    OpenAt(40950);
    Play(CMgrPlayback::PLAY_BACKWARD, 0.5f);
    for (int i = 0; i < 20; ++i) // the clock moves back 25 ms per tick: 500 ms
        r.Tick(50);
    EXPECT_TRUE(r.pane.shown.empty());
    qint64 last = 40000;
    int shownTicks = 0;
    for (int i = 0; i < 40; ++i) {
        const size_t before = r.pane.shown.size();
        r.Tick(50);
        ASSERT_LE(r.pane.shown.size(), before + 1);
        if (r.pane.shown.size() == before)
            continue;
        ++shownTicks;
        EXPECT_EQ(Rel(r.pane.shown.back().time), last - 100); // the picture just before
        last -= 100;
        EXPECT_LE(std::llabs(r.clock.Clock() - T(last)), 500 + 100);
    }
    EXPECT_EQ(shownTicks, 10); // 1000 ms of clock, a picture every 100 ms
}

// A minute at 15 pictures a second, times in whole ms as a recorder writes them, with a key
// picture every `group` pictures; played from near one end with the speed stepped as the speed
// button steps it. Wherever the pane decodes key pictures only (backward above x2; the manager
// hands key pictures only forward above x1), each key picture the clock passes is handed to it
// once, in order, on a tick of its own, and the bar follows the picture handed; at the slower
// speeds the picture follows the clock within a second, whatever speed came before.
class SpeedSteps : public ::testing::Test {
protected:
    struct Stretch {
        float speed;
        int ms; // of real time
    };
    void Open(int group)
    {
        std::vector<QV_FrameHeader> records;
        for (int k = 0; k < 900; ++k)
            records.push_back(Video(T(k * 1000 / 15), k % group == 0 ? FRAME_KIND_I : FRAME_KIND_P));
        ASSERT_TRUE(r.OpenCard({WriteRecording(m_dir.Path(), QStringLiteral("g%1").arg(group), records).data}));
        m_keys.clear();
        for (const QV_FrameHeader& h : records)
            if (h.pictureKind == FRAME_KIND_I)
                m_keys.push_back(qint64(h.seconds) * 1000 + h.milliseconds);
    }
    // The key pictures in (from, to], in the order play meets them.
    std::vector<qint64> KeysPassed(qint64 from, qint64 to, bool forward) const
    {
        std::vector<qint64> v;
        for (qint64 k : m_keys)
            if (forward ? k > from && k <= to : k >= to && k < from)
                v.push_back(k);
        if (!forward)
            std::reverse(v.begin(), v.end());
        return v;
    }
    void Play(bool forward, const std::vector<Stretch>& stretches)
    {
        r.clock.Stop();
        ASSERT_TRUE(r.mgr.GotoVideo(0, 0, forward ? At(2000) : At(58000)));
        for (const Stretch& s : stretches) {
            SCOPED_TRACE(s.speed);
            if (r.clock.Mode() == CMgrPlayback::PLAY_STOP) {
                if (forward)
                    r.clock.PlayForward();
                else
                    r.clock.PlayBackward();
            }
            r.clock.SetSpeed(s.speed);
            ASSERT_TRUE(r.clock.TimerActive());
            const bool keysOnly = s.speed > (forward ? 1.0f : 2.0f);
            const qint64 from = r.clock.Clock();
            ASSERT_EQ(from, r.PositionMs()); // a new speed goes on from the picture shown
            std::vector<qint64> handed;
            for (int t = 0; t < s.ms; t += r.clock.TimerPeriod()) {
                const size_t before = r.pane.shown.size();
                r.Tick(r.clock.TimerPeriod());
                ASSERT_TRUE(r.clock.TimerActive());
                ASSERT_LE(r.pane.shown.size(), before + 1) << "two pictures on one tick";
                for (size_t i = before; i < r.pane.shown.size(); ++i)
                    handed.push_back(r.pane.shown[i].time);
                if (!keysOnly) {
                    // The picture follows the clock, never ahead of it, at most a second and a
                    // picture behind.
                    const qint64 lag = forward ? r.clock.Clock() - r.PositionMs() : r.PositionMs() - r.clock.Clock();
                    ASSERT_GE(lag, 0);
                    ASSERT_LE(lag, 1000 + 67);
                }
            }
            if (keysOnly) {
                EXPECT_EQ(handed, KeysPassed(from, r.clock.Clock(), forward));
            }
            ASSERT_FALSE(r.pane.shown.empty());
            EXPECT_EQ(r.PositionMs(), r.pane.shown.back().time);
            EXPECT_EQ(r.panelFrames.back(), r.pane.shown.back().time);
        }
    }

    testenv::ScratchDir m_dir;
    std::vector<qint64> m_keys;
    Rig r;
};

TEST_F(SpeedSteps, FastPlayShowsEveryKeyPictureThePathNotwithstanding)
{
    const struct {
        const char* name;
        std::vector<Stretch> stretches;
    } paths[] = {
        {"x4 from x1", {{1, 1000}, {4, 4000}, {2, 1000}, {1, 1000}}},
        {"x4 through x2", {{1, 500}, {2, 1000}, {4, 4000}, {1, 1000}}},
        {"x8 from x1", {{1, 1000}, {8, 3000}, {1, 1000}}},
        {"x8 through x2 and x4", {{2, 1000}, {4, 1000}, {8, 3000}, {2, 1000}, {1, 1000}}},
        {"x32 from x1", {{1, 1000}, {32, 1000}, {2, 1000}}},
        {"x32 through every speed", {{2, 1000}, {4, 500}, {8, 500}, {16, 500}, {32, 750}, {1, 1000}}},
    };
    for (int group : {15, 30, 45}) { // key pictures 1, 2 and 3 s apart
        Open(group);
        for (bool forward : {false, true}) {
            for (const auto& path : paths) {
                SCOPED_TRACE(testing::Message() << path.name << (forward ? " forward" : " backward") << ", group " << group);
                Play(forward, path.stretches);
            }
        }
    }
}

TEST_F(Playback, GapsRebaseTheClockAndStallsFollowTheJumpRule)
{
    // x1 into the ten-second gap: nothing until the clock is a second past the last picture,
    // then the first picture after the gap, with the clock on it.
    OpenAt(4950); // key picture at 4 s
    Play(CMgrPlayback::PLAY_FORWARD, 1.0f);
    qint64 clockBefore = 0;
    while (r.clock.TimerActive() && (r.pane.shown.empty() || Rel(r.pane.shown.back().time) < 15000)) {
        clockBefore = r.clock.Clock();
        r.Tick(25);
    }
    ASSERT_TRUE(r.clock.TimerActive());
    std::vector<qint64> shown = ShownTimes();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], 4900);
    EXPECT_EQ(shown.back(), 15000);
    EXPECT_GE(Rel(clockBefore) + 25, 4900 + 1000);
    EXPECT_LE(Rel(clockBefore), 4900 + 1000);
    EXPECT_EQ(r.clock.Clock(), T(15000));

    // Key pictures only (x8): a gap longer than the speed's window is crossed too.
    OpenAt(4950);
    Play(CMgrPlayback::PLAY_FORWARD, 8.0f);
    r.Run(2500);
    EXPECT_TRUE(r.clock.TimerActive());
    shown = ShownTimes();
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), 15000) != shown.end());

    // A stall of 5 s at x0.5 puts the clock 2.5 s ahead: the next picture is shown and the
    // clock comes back to it.
    OpenAt(20950);
    Play(CMgrPlayback::PLAY_FORWARD, 0.5f);
    r.Tick(5000);
    EXPECT_EQ(ShownTimes(), std::vector<qint64>{20100});
    EXPECT_EQ(r.clock.Clock(), T(20100));

    // The same stall at x1: the clock keeps its 5 s and the first key picture of its last
    // second is shown.
    OpenAt(20950);
    Play(CMgrPlayback::PLAY_FORWARD, 1.0f);
    r.Tick(5000);
    EXPECT_EQ(ShownTimes(), std::vector<qint64>{24000});
    EXPECT_EQ(r.clock.Clock(), T(25000));

    // Backward on key pictures (x8): once the clock is the speed's window past the picture
    // shown, the key picture before the gap is shown with the clock on it, and play goes on
    // to the start of the recording; the bar stays with the picture.
    OpenAt(17950);
    Play(CMgrPlayback::PLAY_BACKWARD, 8.0f);
    while (r.clock.TimerActive() && (r.pane.shown.empty() || Rel(r.pane.shown.back().time) > 4000))
        r.Tick(50);
    EXPECT_EQ(r.clock.Clock(), T(4000));
    r.Run(5000);
    EXPECT_FALSE(r.clock.TimerActive());
    EXPECT_EQ(ShownTimes(), (std::vector<qint64>{16000, 15000, 4000, 3000, 2000, 1000, 0}));
    EXPECT_EQ(r.panelFrames.back(), T(0));
}

TEST_F(Playback, FrameStepsAndJumpsWhileStopped)
{
    OpenAt(2950);
    for (int i = 0; i < 3; ++i)
        r.clock.StepForward();
    for (int i = 0; i < 2; ++i)
        r.clock.StepBackward();
    EXPECT_EQ(ShownTimes(), (std::vector<qint64>{2100, 2200, 2300, 2200, 2100}));
    EXPECT_EQ(r.infoFrames.back(), T(2100));

    // Across the gap both ways, and nothing past either end.
    OpenAt(4950);
    for (int i = 0; i < 10; ++i)
        r.clock.StepForward();
    EXPECT_EQ(ShownTimes().back(), 15000);
    r.clock.StepBackward();
    EXPECT_EQ(ShownTimes().back(), 4900);
    OpenAt(79950);
    for (int i = 0; i < 12; ++i)
        r.clock.StepForward();
    EXPECT_EQ(ShownTimes().back(), 79900);
    EXPECT_FALSE(r.mgr.NextVideo());
    OpenAt(0);
    EXPECT_FALSE(r.mgr.PrevVideo());

    // A step while playing only stops.
    OpenAt(30950);
    Play(CMgrPlayback::PLAY_FORWARD, 1.0f);
    r.clock.StepForward();
    EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
    EXPECT_TRUE(r.pane.shown.empty());

    // Jumps of the three lengths both ways, playing or not: stopped, the position a picture
    // of the last second before the target.
    for (int seconds : {5, 30, -5, -30, 60, -60}) {
        SCOPED_TRACE(seconds);
        OpenAt(seconds > 0 ? 16950 : 79950);
        Play(CMgrPlayback::PLAY_FORWARD, 2.0f);
        const qint64 from = r.PositionMs();
        r.clock.JumpSeconds(seconds);
        EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
        EXPECT_FALSE(r.clock.TimerActive());
        const qint64 target = from + seconds * 1000;
        EXPECT_GT(r.PositionMs(), target - 1000);
        EXPECT_LE(r.PositionMs(), target);
    }
    // A jump past the end finds no recording.
    OpenAt(79950);
    r.messages.clear();
    r.clock.JumpSeconds(60);
    EXPECT_EQ(r.messages.size(), 1);
}

TEST_F(Playback, AfterAJumpThatFindsNothingThePlayerGoesOnFromThePictureShown)
{
    OpenAt(78950);
    r.clock.StepForward();
    ASSERT_EQ(ShownTimes(), std::vector<qint64>{78100});
    const int entry = r.mgr.Index().VideoCursor(0);
    r.messages.clear();
    r.clock.JumpSeconds(60);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.mgr.Index().GetFilePath(), m_a);
    EXPECT_EQ(r.mgr.Index().VideoCursor(0), entry);
    EXPECT_EQ(r.PositionMs(), T(78100));
    EXPECT_EQ(r.panelFrames.back(), T(78100)); // the slider stays on the picture
    EXPECT_EQ(ShownTimes(), std::vector<qint64>{78100});

    // A step each way, from the picture shown.
    r.clock.StepForward();
    r.clock.StepBackward();
    r.clock.StepBackward();
    EXPECT_EQ(ShownTimes(), (std::vector<qint64>{78100, 78200, 78100, 78000}));

    // Play goes on from there, and so does the next jump.
    r.pane.shown.clear();
    Play(CMgrPlayback::PLAY_FORWARD, 1.0f);
    r.Run(500);
    ASSERT_FALSE(r.pane.shown.empty());
    EXPECT_EQ(r.pane.shown.front().time, T(78100));
    EXPECT_GE(r.PositionMs(), T(78400));
    EXPECT_LE(r.PositionMs(), T(78600));
    const qint64 from = r.PositionMs();
    r.messages.clear();
    r.clock.JumpSeconds(-30);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_GT(r.PositionMs(), from - 31000);
    EXPECT_LE(r.PositionMs(), from - 30000);

    // A failed jump while playing stops on the picture shown, and play starts again from it.
    Play(CMgrPlayback::PLAY_FORWARD, 1.0f);
    r.Run(300);
    const qint64 shown = r.PositionMs();
    r.clock.JumpSeconds(60);
    EXPECT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
    EXPECT_EQ(r.PositionMs(), shown);
    r.pane.shown.clear();
    Play(CMgrPlayback::PLAY_FORWARD, 1.0f);
    r.Run(300);
    ASSERT_FALSE(r.pane.shown.empty());
    EXPECT_EQ(r.pane.shown.front().time, shown + 100);
}

TEST_F(Playback, EndOfRecordingStopsAndContinuousPlayGoesOnAtTheSameSpeed)
{
    const struct {
        int mode;
        float speed;
        bool continuous;
    } cases[] = {
        {CMgrPlayback::PLAY_FORWARD, 1.0f, true},  {CMgrPlayback::PLAY_FORWARD, 0.5f, true},
        {CMgrPlayback::PLAY_FORWARD, 8.0f, true},  {CMgrPlayback::PLAY_BACKWARD, 2.0f, true},
        {CMgrPlayback::PLAY_FORWARD, 1.0f, false}, {CMgrPlayback::PLAY_BACKWARD, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " x" << c.speed << (c.continuous ? " continuous" : ""));
        const bool forward = c.mode == CMgrPlayback::PLAY_FORWARD;
        r.lists.SetContinuousPlay(c.continuous);
        // Forward from near A's end; backward from near B's start (B selected).
        ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, forward ? 0 : 1));
        r.mgr.GotoVideo(0, 0, At(forward ? 78950 : 80950));
        r.transport.clear();
        Play(c.mode, c.speed);
        const int hidden = r.progressHidden;
        r.Run(forward ? int(3000 / c.speed) + 2000 : 60000);
        // The step failed: the clock stopped and told itself so.
        ASSERT_FALSE(r.clock.TimerActive());
        EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
        EXPECT_EQ(r.progressHidden, hidden + 1);
        EXPECT_EQ(r.mgr.Index().GetFilePath(), forward ? m_a : m_b);
        r.DeliverPosted();
        if (!c.continuous) {
            EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
            EXPECT_EQ(r.transport, std::vector<float>{-1});
            continue;
        }
        EXPECT_EQ(r.mgr.Index().GetFilePath(), forward ? m_b : m_a);
        EXPECT_EQ(r.clock.Mode(), c.mode);
        EXPECT_EQ(r.clock.Speed(), c.speed);
        EXPECT_EQ(r.transport, std::vector<float>{c.speed});
        // Backward continues from the end of the previous recording (its last picture).
        EXPECT_EQ(Rel(r.PositionMs()), forward ? 80000 : 79900);
        r.pane.shown.clear();
        r.Run(300);
        ASSERT_FALSE(r.pane.shown.empty());
        EXPECT_EQ(Rel(r.pane.shown.back().time) > (forward ? 80000 : 79900), forward);
        r.clock.Stop();
        r.DeliverPosted();
    }
}

// Backward play from the first picture of a recording goes on in the one before from its last
// picture in file order (whatever time it bears), then every picture before it in turn: at 15
// and 30 pictures a second, key pictures 1 and 2 s apart, and where the recorder's clock read
// its last seconds twice. While the pane still decodes the landing the clock waits for it.
TEST(ContinuousBackward, EntersThePreviousRecordingAtItsLastPictureAndGoesOnPictureByPicture)
{
    const struct {
        const char* name;
        int fps, gop;
        qint64 shift; // ms the clock steps back a second before the end of the recording before
        float speed;
        bool pending; // the pane decodes the landing for a while
    } cases[] = {
        {"15/s, keys 1 s apart", 15, 15, 0, 1.0f, false},
        {"15/s, keys 2 s apart", 15, 30, 0, 1.0f, true},
        {"30/s, keys 1 s apart", 30, 30, 0, 1.0f, true},
        {"30/s, keys 2 s apart", 30, 60, 0, 1.0f, false},
        {"a second read twice", 15, 15, -1000, 1.0f, false},
        {"a step back of 2 s", 15, 30, -2000, 1.0f, true},
        {"15/s at x2", 15, 30, 0, 2.0f, true},
        {"30/s at x2", 30, 30, 0, 2.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir dir;
        // The recording before: 6 s, its last second `shift` ms off; then 2 s of the next.
        std::vector<QV_FrameHeader> a, b;
        const int n = 6 * c.fps;
        for (int i = 0; i < n; ++i) {
            const qint64 t = qint64(i) * 1000 / c.fps + (i >= n - c.fps ? c.shift : 0);
            a.push_back(Video(T(t), i % c.gop == 0 ? FRAME_KIND_I : FRAME_KIND_P));
        }
        for (int i = 0; i < 2 * c.fps; ++i)
            b.push_back(Video(T(6000 + qint64(i) * 1000 / c.fps), i % c.gop == 0 ? FRAME_KIND_I : FRAME_KIND_P));
        const QString pathA = WriteRecording(dir.Path(), QStringLiteral("a"), a).data;
        const QString pathB = WriteRecording(dir.Path(), QStringLiteral("b"), b).data;
        Rig r;
        ASSERT_TRUE(r.OpenCard({pathA, pathB}));
        r.lists.SetContinuousPlay(true);
        ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, 1));
        r.clock.PlayBackward();
        r.clock.SetSpeed(c.speed);
        r.Run(3000);
        ASSERT_FALSE(r.clock.TimerActive()); // the first picture of the recording: play ends there
        r.pane.shown.clear();
        r.DeliverPosted();
        ASSERT_EQ(r.mgr.Index().GetFilePath(), pathA);
        ASSERT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_BACKWARD);
        // The open showed the recording's first picture; the landing, a seek in the same turn
        // of the event loop, replaced it before anything was drawn.
        ASSERT_FALSE(r.pane.shown.empty());
        r.pane.shown.erase(r.pane.shown.begin(), r.pane.shown.end() - 1);
        const qint64 last = T(qint64(n - 1) * 1000 / c.fps + c.shift);
        EXPECT_EQ(r.PositionMs(), last);
        if (c.pending) {
            r.pane.pending = true;
            r.Run(600);
            EXPECT_EQ(r.pane.shown.size(), 1u); // the landing only
            EXPECT_EQ(r.clock.Clock(), last);
            r.pane.pending = false;
        }
        r.Run(c.speed == 1.0f ? 3000 : 1000);
        std::vector<int> ordinals;
        for (const Shown& s : r.pane.shown)
            ordinals.push_back(s.ordinal);
        ASSERT_GE(ordinals.size(), size_t(c.speed == 1.0f ? 2 * c.fps : 15));
        EXPECT_EQ(ordinals.front(), n);
        if (c.speed == 1.0f) {
            std::vector<int> expected(ordinals.size());
            std::iota(expected.begin(), expected.end(), n - int(ordinals.size()) + 1);
            std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(ordinals, expected);
        } else {
            EXPECT_TRUE(std::is_sorted(ordinals.rbegin(), ordinals.rend()));
            EXPECT_EQ(std::adjacent_find(ordinals.begin(), ordinals.end()), ordinals.end());
        }
    }
}

TEST_F(Playback, SoundStartsOnlyAtNormalSpeedForward)
{
    const struct {
        int mode;
        float speed;
        int audioChannel;
        bool starts;
    } cases[] = {
        {CMgrPlayback::PLAY_FORWARD, 1.0f, 0, true},   {CMgrPlayback::PLAY_FORWARD, 1.0f, -1, false},
        {CMgrPlayback::PLAY_FORWARD, 2.0f, 0, false},  {CMgrPlayback::PLAY_FORWARD, 0.5f, 0, false},
        {CMgrPlayback::PLAY_BACKWARD, 1.0f, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " x" << c.speed << " ch " << c.audioChannel);
        r.settings.audioChannel = c.audioChannel;
        r.sound.starts = 0;
        OpenAt(30950);
        Play(c.mode, c.speed);
        r.Run(500);
        EXPECT_EQ(r.sound.starts, c.starts ? 1 : 0);
        EXPECT_EQ(r.sound.playing, c.starts);
        if (c.starts) {
            EXPECT_EQ(r.sound.source, &r.mgr.Index());
        }
        r.clock.Stop();
        EXPECT_FALSE(r.sound.playing);
        EXPECT_TRUE(r.sound.stopped);
    }
}

TEST_F(Playback, SoundStartsWithTheShownPictureAndTheClockFollowsWhatIsHeard)
{
    r.settings.audioChannel = 0;
    for (qint64 at : {0, 30950}) {
        SCOPED_TRACE(at);
        r.sound.heard.reset();
        OpenAt(at);
        const qint64 shown = Rel(r.PositionMs());
        r.clock.PlayForward();
        r.Tick(25);
        ASSERT_TRUE(r.sound.playing);
        // The first block the output reads is the one of the shown picture, the recording's
        // first included.
        std::uint8_t block[800];
        std::int64_t first = 0;
        ASSERT_GT(r.sound.source->ReadAudioFrame(0, block, 800), 0);
        ASSERT_TRUE(r.sound.source->LastAudioTime(0, first));
        EXPECT_EQ(Rel(first), shown);

        // While the device holds the sound back the picture waits for it, then follows it.
        r.sound.heard = T(shown - 50);
        const qint64 held = r.clock.Clock();
        r.Run(300);
        EXPECT_EQ(r.clock.Clock(), held);
        EXPECT_TRUE(r.pane.shown.empty());
        // Half a tick ahead of the sound, so the picture is on screen as its sound is heard.
        const qint64 lead = r.clock.TimerPeriod() / 2;
        for (qint64 h = shown; h <= shown + 520; h += 20) {
            r.sound.heard = T(h);
            r.Tick(25);
            EXPECT_EQ(r.clock.Clock(), std::max(held, T(h + lead)));
        }
        ASSERT_FALSE(r.pane.shown.empty());
        EXPECT_EQ(Rel(r.pane.shown.back().time), shown + 500);
        // An output that cannot say leaves the ticks in charge.
        r.sound.heard.reset();
        r.Tick(25);
        EXPECT_EQ(Rel(r.clock.Clock()), shown + 520 + lead + 25);
        r.clock.Stop();
    }
}

// A device that cannot yet say what is heard (a sound server before its stream runs) holds the
// picture on the shown one, however long its open took, and the picture catches up at once when
// it says; one that never says leaves the ticks in charge after the lag the clock allows.
TEST_F(Playback, UntilTheSoundIsHeardThePictureDoesNotRunAhead)
{
    r.settings.audioChannel = 0;
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers);
        r.sound.heard.reset();
        OpenAt(0);
        const qint64 shown = Rel(r.PositionMs());
        r.clock.PlayForward();
        r.Tick(25);
        ASSERT_TRUE(r.sound.playing);
        const qint64 held = r.clock.Clock();
        r.Tick(400); // the device's open held the interface thread
        r.Run(1000);
        EXPECT_EQ(r.clock.Clock(), held);
        EXPECT_TRUE(r.pane.shown.empty());
        if (answers) {
            r.sound.heard = T(shown + 500);
            r.Tick(25);
            EXPECT_EQ(r.clock.Clock(), T(shown + 500 + r.clock.TimerPeriod() / 2));
            // The pictures the sound has left behind are all shown in that tick.
            ASSERT_EQ(r.pane.shown.size(), 5u);
            EXPECT_EQ(Rel(r.pane.shown.back().time), shown + 500);
        } else {
            r.Run(200);
            EXPECT_GT(r.clock.Clock(), held);
        }
        r.clock.Stop();
    }
}

TEST_F(Playback, HandOffThrottlesRunOnTheMonotonicClock)
{
    for (float speed : {1.0f, 8.0f}) {
        SCOPED_TRACE(speed);
        OpenAt(30950);
        r.infoFrames.clear();
        r.externalUpdates.clear();
        r.sensorUpdates.clear();
        r.mapUpdates.clear();
        Play(CMgrPlayback::PLAY_FORWARD, speed);
        r.Run(3000);
        // Every shown picture reaches the panel and its bar.
        EXPECT_EQ(r.infoFrames.size(), r.pane.shown.size());
        EXPECT_EQ(r.panelFrames.back(), r.pane.shown.back().time);
        auto spacedBy = [](const std::vector<qint64>& v, qint64 gap) {
            for (size_t i = 1; i < v.size(); ++i)
                if (v[i] - v[i - 1] <= gap)
                    return false;
            return true;
        };
        std::vector<qint64> sensorTimes;
        for (const auto& s : r.sensorUpdates)
            sensorTimes.push_back(s.first);
        EXPECT_TRUE(spacedBy(r.externalUpdates, 200));
        EXPECT_TRUE(spacedBy(sensorTimes, 200));
        EXPECT_TRUE(spacedBy(r.mapUpdates, 1000));
        EXPECT_GE(r.externalUpdates.size(), 10u); // about every 200 ms of 3 s
        EXPECT_GE(r.mapUpdates.size(), 2u);
        EXPECT_LE(r.mapUpdates.size(), 3u);
        EXPECT_EQ(r.externalSize, 32);
        r.clock.Stop();
    }
}

// The throttles space the hand-offs of playback; a jump or an open is the user's own and its
// record reaches the side windows at once, however soon it follows the one before.
TEST_F(Playback, AJumpHandsItsRecordToTheSideWindowsAtOnce)
{
    OpenAt(30950);
    r.externalUpdates.clear();
    r.sensorUpdates.clear();
    r.mapUpdates.clear();
    // The next recording of the list, opened before the throttles' time is up.
    ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, 1));
    ASSERT_EQ(r.sensorUpdates.size(), 1u);
    EXPECT_EQ(Rel(r.sensorUpdates.back().second), 80000);
    EXPECT_EQ(r.sensorUpdates.back().second, r.infoFrames.back());
    EXPECT_EQ(r.externalUpdates.size(), 1u);
    EXPECT_EQ(r.mapUpdates.size(), 1u);
    // A jump inside it.
    ASSERT_TRUE(r.mgr.GotoVideo(0, 0, At(82000)));
    ASSERT_EQ(r.sensorUpdates.size(), 2u);
    EXPECT_EQ(r.sensorUpdates.back().second, r.infoFrames.back()); // the record the bar shows
    EXPECT_EQ(r.externalUpdates.size(), 2u);
    EXPECT_EQ(r.mapUpdates.size(), 2u);
}

// --- Hour tables

class HourTable : public ::testing::Test {
protected:
    // Writes <root>/media/20240309/20240309_16.rtt with the segments, and `extra` bytes after.
    void Write(const std::vector<QV_RttSegment>& segments, int extra = 0, quint32 magic = HOUR_TABLE_MAGIC)
    {
        CRttFile t;
        t.fileHeader.magic = magic;
        t.header.magic = RTT_HEADER_MAGIC;
        t.minuteMaps.assign(3, {});
        t.segments = segments;
        QDir().mkpath(m_dir.Path() + QStringLiteral("/media/20240309"));
        QFile f(m_dir.Path() + QStringLiteral("/media/20240309/20240309_16.rtt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(t.ToBytes() + QByteArray(extra, '\x7f'));
    }
    int Find(qint64 secondsAfterBase)
    {
        m_mgr.SetRootPath(m_dir.Path());
        return m_mgr.FindRecordSegments(MsToSystemTime(Ms(secondsAfterBase)), m_out);
    }
    testenv::ScratchDir m_dir;
    CMgrLocalSearch m_mgr;
    QV_RttSegment m_out[CMgrLocalSearch::kMaxSegments + 2];
};

TEST_F(HourTable, SegmentsCoveringTheTimeInFileOrderAtMostTen)
{
    const qint64 s0 = kBaseSeconds;
    std::vector<QV_RttSegment> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({i, 0, s0 + i, s0 + 100});
    many.push_back({99, 0, s0 + 200, s0 + 300});
    Write(many);
    EXPECT_EQ(Find(50), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_out[i].sequence, i);
    EXPECT_EQ(Find(250), 1);
    EXPECT_EQ(m_out[0].sequence, 99);
    EXPECT_EQ(Find(100), 10); // the end second counts
    EXPECT_EQ(Find(150), 0);

    // Three minute maps and 250 bytes of segments: ten whole segments, the rest ignored.
    std::vector<QV_RttSegment> ten(10, QV_RttSegment{1, 0, s0, s0 + 10});
    Write(ten, 10);
    EXPECT_EQ(Find(5), 10);
}

TEST_F(HourTable, MissingOrForeignTablesGiveNothing)
{
    EXPECT_EQ(Find(5), 0); // no table
    Write({{1, 0, kBaseSeconds, kBaseSeconds + 10}}, 0, 0x12345678);
    EXPECT_EQ(Find(5), 0); // wrong magic
    QFile f(m_dir.Path() + QStringLiteral("/media/20240309/20240309_16.rtt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(40, '\0'));
    f.close();
    EXPECT_EQ(Find(5), 0); // shorter than its headers
}

// --- Data files cut short

// Two generated recordings of 5 pictures a second whose data files are cut inside a picture
// about two thirds in; their indexes are whole, but only the records the data file holds are
// used, so the recording ends at its last whole picture:
//
//   index   |P P P P P P P P P P P P P P P P P|
//   data    |P P P P P P P P P P P|p
//                               ^ last whole picture, then the cut one
class CutRecording : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new testenv::ScratchDir;
        cardgen::Scenario s;
        s.width = 352;
        s.height = 240;
        s.fps = 5;
        s.gop = 5;
        s.durationSeconds = 80; // two recordings
        s.eventCount = 0;
        s.audio = false;
        s.layout = cardgen::Layout::Flat;
        s.variants.truncated = true;
        cardgen::CardManifest manifest;
        QString error;
        ASSERT_TRUE(cardgen::GenerateCard(s, s_dir->Path() + QStringLiteral("/card"), &error, &manifest))
            << error.toStdString();
        ASSERT_EQ(manifest.recordings.size(), 2u);
        s_paths = {manifest.recordings[0].dataPath, manifest.recordings[1].dataPath};
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(r.OpenCard(s_paths));
        // The last picture the cut file holds whole, and the first record it lacks.
        const qint64 size = QFileInfo(s_paths[0]).size();
        for (const QV_FrameIdx& e : r.mgr.Index().Entries()) {
            ASSERT_LE(qint64(e.header.payloadOffset) + e.header.payloadSize, size);
            if (e.header.type == FRAME_VIDEO && e.header.channel == 0)
                m_lastWhole = rig::TimeOf(e);
        }
        m_cut = r.mgr.Index().CutShortAt();
        ASSERT_GT(m_cut, m_lastWhole - 1000);
        ASSERT_EQ(r.mgr.Index().EndTime(), m_lastWhole); // the recording ends where its file does
        m_cutText = GetLangString(QStringLiteral("Message"), QStringLiteral("CUTSHORT"), QStringLiteral("CUTSHORT"));
    }
    void Play(float speed, qint64 from)
    {
        r.clock.Stop();
        ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(from)));
        r.pane.shown.clear();
        r.pane.emptyPayloads = 0;
        r.infoFrames.clear();
        r.transport.clear();
        r.clock.PlayForward();
        r.clock.SetSpeed(speed);
    }

    static testenv::ScratchDir* s_dir;
    static QStringList s_paths;
    Rig r;
    qint64 m_lastWhole = 0, m_cut = 0;
    QString m_cutText;
};
testenv::ScratchDir* CutRecording::s_dir = nullptr;
QStringList CutRecording::s_paths;

TEST_F(CutRecording, PlayEndsAtTheLastWholePictureAsAtTheEnd)
{
    for (const bool continuous : {false, true}) {
        for (const float speed : {1.0f, 8.0f}) {
            SCOPED_TRACE(testing::Message() << "x" << speed << (continuous ? " continuous" : ""));
            r.lists.SetContinuousPlay(continuous);
            ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, 0));
            r.notices.clear();
            Play(speed, m_cut - 4000);
            r.Run(60000);
            // Stopped at the cut: no picture without its payload reached the pane, and the
            // position, clock and windows stay on the last picture shown.
            ASSERT_FALSE(r.clock.TimerActive());
            ASSERT_FALSE(r.pane.shown.empty());
            EXPECT_EQ(r.pane.emptyPayloads, 0);
            EXPECT_LE(r.pane.shown.back().time, m_lastWhole);
            EXPECT_GT(r.pane.shown.back().time, m_lastWhole - 1000);
            EXPECT_EQ(r.PositionMs(), r.pane.shown.back().time);
            EXPECT_EQ(r.infoFrames.back(), r.pane.shown.back().time);
            EXPECT_EQ(r.notices, QStringList{m_cutText});
            EXPECT_TRUE(r.messages.isEmpty());
            // The end of play as at any end: the transport resets, or the next recording plays.
            r.DeliverPosted();
            if (!continuous) {
                EXPECT_EQ(r.transport, std::vector<float>{-1});
                EXPECT_EQ(r.mgr.Index().GetFilePath(), s_paths[0]);
                continue;
            }
            EXPECT_EQ(r.mgr.Index().GetFilePath(), s_paths[1]);
            EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_FORWARD);
            EXPECT_EQ(r.transport, std::vector<float>{speed});
            EXPECT_EQ(r.notices.back(), QString()); // the next recording is not the cut one
            r.clock.Stop();
            r.DeliverPosted();
        }
    }
}

TEST_F(CutRecording, ContinuousPlayBackwardEntersTheCutRecordingAtItsLastWholePicture)
{
    r.lists.SetContinuousPlay(true);
    ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, 1));
    const qint64 secondStart = r.mgr.Index().StartTime();
    ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(secondStart + 1500)));
    r.messages.clear();
    r.clock.PlayBackward();
    r.Run(60000);
    ASSERT_FALSE(r.clock.TimerActive());
    r.DeliverPosted();
    // The previous recording, opened where its pictures end, and backward play goes on there.
    EXPECT_EQ(r.mgr.Index().GetFilePath(), s_paths[0]);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_BACKWARD);
    EXPECT_LE(r.PositionMs(), m_lastWhole);
    EXPECT_GT(r.PositionMs(), m_lastWhole - 1000);
    r.pane.shown.clear();
    r.Run(2000);
    ASSERT_FALSE(r.pane.shown.empty());
    EXPECT_EQ(r.pane.emptyPayloads, 0);
    EXPECT_LT(r.pane.shown.back().time, r.pane.shown.front().time);
    EXPECT_LE(r.pane.shown.front().time, m_lastWhole);
    r.clock.Stop();
    r.DeliverPosted();
}

// A seek into another recording that cannot show the time (past the cut of its data file, or
// a stub a power loss left under a recording's name) leaves the recording shown before as it
// was: its index, list path, position, slider, ids and picture, and steps go on from there.
TEST_F(CutRecording, ASeekIntoAnotherRecordingThatShowsNothingKeepsTheShownOne)
{
    const QString stub = QFileInfo(s_paths[1]).path() + QStringLiteral("/0000000009_20240514_235959_1.mdt");
    ASSERT_TRUE(testenv::WriteAll(stub, QByteArray(79, '\x11')));
    ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, 1));
    ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(r.mgr.Index().StartTime() + 2500)));
    r.clock.StepForward();
    const qint64 shown = r.pane.shown.back().time;
    const int cursor = r.mgr.Index().VideoCursor(0);
    const auto ids = r.ids;
    const struct {
        const char* name;
        QString path;
        qint64 at; // 0: the recording's start, as a pick in the list opens it
        QString message;
    } cases[] = {
        {"past the cut", s_paths[0], m_cut + 1000, QStringLiteral("DATAERROR")},
        {"a stub", stub, 0, stub + QStringLiteral(" is not a recording.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r.messages.clear();
        r.ids = {};
        r.mgr.SetListPath(c.path);
        EXPECT_FALSE(r.mgr.GotoVideo(0, 1, c.at ? MsToSystemTime(c.at) : SYSTEMTIME{}));
        EXPECT_EQ(r.messages, QStringList{c.message});
        EXPECT_EQ(r.mgr.Index().GetFilePath(), s_paths[1]);
        EXPECT_EQ(r.mgr.ListPath(), s_paths[1]);
        EXPECT_EQ(r.mgr.Index().VideoCursor(0), cursor);
        EXPECT_EQ(r.PositionMs(), shown);
        EXPECT_EQ(r.panelFrames.back(), shown);
        EXPECT_EQ(r.pane.shown.back().time, shown);
        EXPECT_EQ(r.ids, ids);
    }
    r.clock.StepForward();
    EXPECT_EQ(r.pane.shown.back().time, shown + 200);
    EXPECT_EQ(r.PositionMs(), shown + 200);
}

// The copy of a recording under a later start time ("YYYYMMDD_HHMMSS") in the same folder.
QString LaterCopy(const QString& path, const char* time = "20991231_235959")
{
    const QFileInfo info(path);
    QString name = info.fileName();
    name.replace(11, 15, QLatin1String(time));
    const QString copy = info.dir().filePath(name);
    EXPECT_TRUE(QFile::exists(copy) || QFile::copy(path, copy));
    return copy;
}

// The same, the system refusing its reads (no permission).
QString UnreadableCopy(const QString& path)
{
    const QString copy = LaterCopy(path, "20991231_235958");
    EXPECT_TRUE(QFile::setPermissions(copy, QFileDevice::Permissions()));
    return copy;
}

// Stages two recordings for a worn card: the first whole, the second's data file failing from
// `readable` on (its index reads).
bool StageWornCard(FailingCard& card, const QStringList& paths, qint64 readable)
{
    for (int i = 0; i < 2; ++i) {
        const QString data = QFileInfo(paths[i]).fileName();
        const QString index = QFileInfo(QString(paths[i]).replace(QLatin1String(".mdt"), QLatin1String(".mdx"))).fileName();
        if (!card.Put(index, testenv::ReadAll(QFileInfo(paths[i]).dir().filePath(index))))
            return false;
        if (i == 0 && !card.Put(data, testenv::ReadAll(paths[i])))
            return false;
        if (i == 1)
            card.Fail(data, testenv::ReadAll(paths[i]), readable);
    }
    return true;
}

// Continuous play into a recording that cannot be read (no permission; its headers failing on
// a worn card) stops there: the box names it and the system's reason, never "not a
// recording", and the recording played stays shown.
TEST_F(CutRecording, ContinuousPlayIntoARecordingThatCannotBeReadStopsAndNamesTheReadError)
{
    for (const bool worn : {false, true}) {
        SCOPED_TRACE(worn ? "its headers fail on a worn card" : "without permission");
        FailingCard card;
        std::optional<WithoutReadOverride> lowered;
        QString first = s_paths[0], failing, detail;
        if (worn) {
            ASSERT_TRUE(StageWornCard(card, s_paths, 0));
            MAKE_FAILING_CARD_OR_SKIP(card);
            first = card.Path(QFileInfo(s_paths[0]).fileName());
            failing = card.Path(QFileInfo(s_paths[1]).fileName());
            detail = QStringLiteral("The data file %1 could not be read: %2").arg(failing, SystemWords(EIO));
        } else {
            failing = UnreadableCopy(s_paths[1]);
            lowered.emplace();
            detail = QStringLiteral("Cannot open %1: %2").arg(failing, SystemWords(EACCES));
        }
        r.lists.SetContinuousPlay(true);
        ASSERT_TRUE(r.OpenCard({first, failing}));
        r.messages.clear();
        Play(8.0f, m_cut - 3000);
        r.Run(60000);
        ASSERT_FALSE(r.clock.TimerActive());
        r.DeliverPosted();
        EXPECT_EQ(r.messages, QStringList{QStringLiteral("The recording %1 cannot be read.\n%2").arg(failing, detail)});
        EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
        EXPECT_EQ(r.transport.back(), -1);
        EXPECT_EQ(r.mgr.Index().GetFilePath(), first);
    }
}

// A read of the card that fails while a recording plays stops play there: the bar says why,
// continuous play does not go on into the next recording, and a box names the file and the
// system's words. A single step that meets it says so in the bar alone; a seek there names it.
TEST_F(CutRecording, PlayThatAReadOfTheCardStoppedDoesNotGoOnToTheNextRecording)
{
    testenv::ScratchDir texts;
    const QString language = texts.File(QStringLiteral("lang.ini"));
    ASSERT_TRUE(testenv::WriteAll(language, "[Message]\r\nREADSTOPPED=Reading stopped: %1\r\n"));
    const QString before = ActiveLanguageFile();
    SetActiveLanguageFile(language);
    const auto restore = qScopeGuard([&] { SetActiveLanguageFile(before); });
    // The second recording reads while it is opened, then fails past its first half.
    const qint64 half = QFileInfo(s_paths[1]).size() / 2 / FailingCard::kBlock * FailingCard::kBlock;
    FailingCard card;
    ASSERT_TRUE(StageWornCard(card, s_paths, half));
    MAKE_FAILING_CARD_OR_SKIP(card, FailingCard::When::Later);
    const QString failing = card.Path(QFileInfo(s_paths[1]).fileName());
    const QString after = LaterCopy(s_paths[1]); // listed after it
    r.lists.SetContinuousPlay(true);
    ASSERT_TRUE(r.OpenCard({card.Path(QFileInfo(s_paths[0]).fileName()), failing, after}));
    ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, 1));
    Play(1.0f, r.mgr.Index().StartTime() + 1000);
    r.Run(1000);
    ASSERT_TRUE(r.clock.TimerActive());
    ASSERT_TRUE(card.StartFailing()) << qPrintable(card.Why());
    r.notices.clear();
    r.messages.clear();
    r.Run(60000);
    ASSERT_FALSE(r.clock.TimerActive());
    const QString stopped = QStringLiteral("Reading stopped: %1");
    EXPECT_EQ(r.notices, QStringList{stopped.arg(SystemWords(EIO))});
    EXPECT_LT(r.pane.shown.back().time, r.mgr.Index().EndTime());
    r.DeliverPosted();
    EXPECT_EQ(r.messages, QStringList{stopped.arg(FailureLine(failing, SystemWords(EIO)))});
    EXPECT_EQ(r.mgr.Index().GetFilePath(), failing);
    EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
    EXPECT_EQ(r.transport.back(), -1);
    EXPECT_EQ(r.notices.back(), stopped.arg(SystemWords(EIO))) << "the bar keeps saying why";

    r.messages.clear();
    EXPECT_FALSE(r.mgr.NextVideo());
    r.DeliverPosted();
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.notices.back(), stopped.arg(SystemWords(EIO)));

    // A seek to a time whose picture can no longer be read names the read error, not a time
    // without a recording; the picture shown stays.
    const qint64 shown = r.pane.shown.back().time;
    EXPECT_FALSE(r.mgr.GotoVideo(0, 0, MsToSystemTime(r.mgr.Index().EndTime() - 1000)));
    EXPECT_EQ(r.messages, QStringList{QStringLiteral("The recording %1 cannot be read.\n%2")
                                          .arg(failing, FailureLine(failing, SystemWords(EIO)))});
    EXPECT_EQ(r.pane.shown.back().time, shown);
}

TEST_F(CutRecording, StepsAndSeeksPastTheCutSayNoRecordingAndKeepThePicture)
{
    // Frame steps stop at the last whole picture.
    ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(m_lastWhole - 1000)));
    for (int i = 0; i < 10; ++i)
        r.clock.StepForward();
    EXPECT_EQ(r.pane.emptyPayloads, 0);
    EXPECT_EQ(r.pane.shown.back().time, m_lastWhole);
    EXPECT_EQ(r.PositionMs(), m_lastWhole);
    EXPECT_FALSE(r.mgr.NextVideo());
    ASSERT_FALSE(r.notices.isEmpty());
    EXPECT_EQ(r.notices.back(), m_cutText);

    // A seek to a time past the cut: the message for a time that cannot be shown, the picture
    // shown before stays.
    for (const qint64 at : {m_cut + 1000, m_cut + 5000}) {
        SCOPED_TRACE(at - m_cut);
        r.messages.clear();
        const auto shown = r.pane.shown.size();
        const int resets = r.pane.resets;
        EXPECT_FALSE(r.mgr.GotoVideo(0, 0, MsToSystemTime(at)));
        EXPECT_EQ(r.messages, QStringList{QStringLiteral("DATAERROR")});
        EXPECT_EQ(r.pane.shown.size(), shown);
        EXPECT_EQ(r.pane.resets, resets);
        EXPECT_FALSE(r.pane.cleared);
        EXPECT_EQ(r.pane.emptyPayloads, 0);
        EXPECT_EQ(r.PositionMs(), m_lastWhole);
        EXPECT_EQ(r.panelFrames.back(), m_lastWhole); // the slider comes back to the picture
    }
    // Before the cut all plays as usual.
    r.messages.clear();
    EXPECT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(m_cut - 3000)));
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.pane.emptyPayloads, 0);
}

} // namespace

// A recording whose data file fails to read past its first half on a worn card opens and plays
// up to there, as a data file cut there: a box at opening names the file, the byte and the
// system's words, the bar says reading stopped, and play ends at the last picture before it
// with the box again, continuous play not passing over it.
TEST_F(CutRecording, ARecordingThatFailsToReadPartWayPlaysUpToThereAndSaysSo)
{
    testenv::ScratchDir texts;
    const QString language = texts.File(QStringLiteral("lang.ini"));
    ASSERT_TRUE(testenv::WriteAll(language, "[Message]\r\nREADSTOPPED=Reading stopped: %1\r\n"
                                            "READPART=%1 could not be read from byte %2 on: %3.\r\n"));
    const QString before = ActiveLanguageFile();
    SetActiveLanguageFile(language);
    const auto restore = qScopeGuard([&] { SetActiveLanguageFile(before); });
    const qint64 half = QFileInfo(s_paths[1]).size() / 2 / FailingCard::kBlock * FailingCard::kBlock;
    FailingCard card;
    ASSERT_TRUE(StageWornCard(card, s_paths, half));
    MAKE_FAILING_CARD_OR_SKIP(card);
    const QString failing = card.Path(QFileInfo(s_paths[1]).fileName());
    r.lists.SetContinuousPlay(true);
    ASSERT_TRUE(r.OpenCard({card.Path(QFileInfo(s_paths[0]).fileName()), failing, LaterCopy(s_paths[1])}));
    r.messages.clear();
    ASSERT_TRUE(r.lists.Select(IRecordingLists::LIST_NORMAL, 1)) << qPrintable(r.messages.join(QLatin1Char('|')));
    const CInfoFrameIdx& index = r.mgr.Index();
    ASSERT_EQ(index.GetFilePath(), failing);
    ASSERT_GT(index.UnreadFrom(), 0);
    ASSERT_LE(index.UnreadFrom(), half);
    const QString told = QStringLiteral("%1 could not be read from byte %2 on: %3.")
                             .arg(failing).arg(index.UnreadFrom()).arg(SystemWords(EIO));
    EXPECT_EQ(r.messages, QStringList{told});
    EXPECT_EQ(r.notices.back(), QStringLiteral("Reading stopped: %1").arg(SystemWords(EIO)));

    r.messages.clear();
    Play(8.0f, index.StartTime());
    r.Run(60000);
    ASSERT_FALSE(r.clock.TimerActive());
    r.DeliverPosted();
    EXPECT_EQ(r.messages, QStringList{told});
    EXPECT_EQ(r.mgr.Index().GetFilePath(), failing) << "continuous play stops at the read error";
    EXPECT_EQ(r.clock.Mode(), CMgrPlayback::PLAY_STOP);
    // Fast play shows key pictures: the last one before the failure, every one shown whole.
    EXPECT_EQ(r.pane.emptyPayloads, 0);
    EXPECT_LE(r.pane.shown.back().time, index.EndTime());
    EXPECT_GT(r.pane.shown.back().time, index.EndTime() - 1000) << "up to the last picture that reads";
    const QString stopped = QStringLiteral("Reading stopped: %1").arg(SystemWords(EIO));
    EXPECT_EQ(r.notices.back(), stopped) << "the stop is what is shown";

    // A seek back into what reads, and play from there: reading goes on, and the bar no longer
    // says it stopped, until play meets the stop again.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "again" : "first");
        Play(1.0f, index.StartTime() + 2000);
        EXPECT_EQ(r.notices.back(), QString());
        r.Run(1500);
        ASSERT_TRUE(r.clock.TimerActive());
        EXPECT_EQ(r.notices.back(), QString());
        EXPECT_GT(r.pane.shown.size(), 5u);
    }
    r.clock.SetSpeed(8.0f);
    r.Run(60000);
    ASSERT_FALSE(r.clock.TimerActive());
    EXPECT_EQ(r.notices.back(), stopped);
}
