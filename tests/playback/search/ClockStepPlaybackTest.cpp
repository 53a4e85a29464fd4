// Playing a recording whose recorder set its clock while recording (its times step back or
// forward) or that misses a stretch of records: every picture is reached once, in file order,
// at x1 with and without sound to follow, backward, on key pictures and by frame steps; a seek
// to a time the recording holds twice lands on its first pass.
#include "PlaybackRig.h"
#include "roadlens/store/RecordingLayout.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

// A namespace of its own: the build may compile this file in one unit with the other playback
// tests, whose private temporary folder it shares.
namespace clock_step {

using namespace kit;
using rig::Rig;

qint64 T(qint64 ms) { return Ms(0) + ms; }
qint64 Rel(qint64 t) { return t - Ms(0); }

// Ten seconds of recording: a picture and a sound block every 100 ms (a key picture on each
// whole second of the run), an external record every second. From `at` on the recorded times
// are `shift` ms off; the records of [gapFrom, gapTo) are missing.
struct Change {
    const char* name;
    qint64 at, shift, gapFrom, gapTo;
    qint64 Recorded(qint64 run) const { return run >= at ? run + shift : run; }
    bool Missing(qint64 run) const { return run >= gapFrom && run < gapTo; }
};

const Change kStepBack{"step back", 5000, -3000, 0, 0};
const Change kStepForward{"step forward", 5000, 30000, 0, 0};
const Change kGap{"gap", 0, 0, 5000, 7000};

std::vector<QV_FrameHeader> Records(const Change& c)
{
    std::vector<QV_FrameHeader> out;
    for (qint64 run = 0; run < 10000; run += 100) {
        if (c.Missing(run))
            continue;
        const qint64 t = T(c.Recorded(run));
        if (run % 1000 == 0)
            out.push_back(External(t));
        out.push_back(Video(t, run % 1000 == 0 ? FRAME_KIND_I : FRAME_KIND_P));
        out.push_back(Audio(t));
    }
    return out;
}

class ClockStep : public ::testing::Test {
protected:
    void Open(const Change& c)
    {
        r.clock.Stop();
        m_path = WriteRecording(m_dir.Path(), QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')),
                                Records(c))
                     .data;
        ASSERT_TRUE(r.OpenCard({m_path}));
        m_pictures = r.mgr.Index().VideoTotal(0);
        ASSERT_GT(m_pictures, 50);
    }
    std::vector<int> Ordinals() const
    {
        std::vector<int> v;
        for (const rig::Shown& s : r.pane.shown)
            v.push_back(s.ordinal);
        return v;
    }
    // Pictures `from`..`to` in file order, either way.
    static std::vector<int> Run(int from, int to)
    {
        std::vector<int> v;
        for (int o = from; from <= to ? o <= to : o >= to; o += from <= to ? 1 : -1)
            v.push_back(o);
        return v;
    }
    // Plays until playback stops by itself; returns the longest run of ticks that showed nothing
    // before a picture came.
    int PlayToTheEnd(int mode, float speed, int period)
    {
        if (mode == CMgrPlayback::PLAY_FORWARD)
            r.clock.PlayForward();
        else
            r.clock.PlayBackward();
        r.clock.SetSpeed(speed);
        int idle = 0, longest = 0;
        for (int i = 0; i < 4000 && r.clock.TimerActive(); ++i) {
            const size_t before = r.pane.shown.size();
            if (m_heard)
                m_heard();
            r.Tick(period);
            if (r.pane.shown.size() == before) {
                ++idle;
                continue;
            }
            longest = std::max(longest, idle);
            idle = 0;
        }
        return longest;
    }

    testenv::ScratchDir m_dir;
    QString m_path;
    int m_pictures = 0;
    std::function<void()> m_heard; // before each tick: what the sound device says is heard
    Rig r;
};

TEST_F(ClockStep, ForwardAtNormalSpeedShowsEveryPictureOnceInFileOrder)
{
    for (const Change& c : {kStepBack, kStepForward, kGap}) {
        SCOPED_TRACE(c.name);
        Open(c);
        EXPECT_EQ(Ordinals(), std::vector<int>{1});
        EXPECT_EQ(r.mgr.Index().IsSorted(), c.shift >= 0);
        const int idle = PlayToTheEnd(CMgrPlayback::PLAY_FORWARD, 1.0f, 25);
        EXPECT_FALSE(r.clock.TimerActive());
        EXPECT_EQ(Ordinals(), Run(1, m_pictures));
        // The picture holds a second at most where the times jump forward (a gap's rule), and
        // less than two pictures' time at a step back.
        EXPECT_LE(idle, c.shift < 0 ? 8 : 41);
        // The position shows the recorded time of the picture, the step included.
        EXPECT_EQ(Rel(r.PositionMs()), c.Recorded(9900));
        r.pane.shown.clear();
    }
}

// At x1 the clock follows the sound heard. Across a step back the picture goes back with the
// recorder's clock before the sound does, and the sound from before the step does not pull the
// clock forward again: no burst of pictures, then no hold, whether the step is long or short.
TEST_F(ClockStep, ForwardWithSoundCrossesAStepBackWithoutSkipping)
{
    r.settings.audioChannel = 0;
    for (const Change& c : {kStepBack, Change{"step back 1 s", 5000, -1000, 0, 0},
                            Change{"step back 0.4 s", 5000, -400, 0, 0}}) {
        SCOPED_TRACE(c.name);
        Open(c);
        qint64 heardRun = 0;
        m_heard = [&] {
            if (!r.sound.playing)
                return;
            r.sound.heard = T(c.Recorded(heardRun));
            heardRun += 25;
        };
        const int idle = PlayToTheEnd(CMgrPlayback::PLAY_FORWARD, 1.0f, 25);
        EXPECT_GT(r.sound.starts, 0);
        EXPECT_EQ(Ordinals(), Run(1, m_pictures));
        EXPECT_LE(idle, 8);
        m_heard = nullptr;
        r.pane.shown.clear();
    }
}

TEST_F(ClockStep, BackwardKeyPicturesAndFrameStepsGoOnInFileOrder)
{
    Open(kStepBack);
    const int n = m_pictures;

    // Backward at x1 from the end (its last picture in file order) to the first.
    r.mgr.GotoRecordingEnd();
    const int end = Ordinals().back();
    ASSERT_EQ(end, n);
    r.pane.shown.clear();
    PlayToTheEnd(CMgrPlayback::PLAY_BACKWARD, 1.0f, 50);
    EXPECT_EQ(Ordinals(), Run(end - 1, 1));

    // Forward on key pictures (x8): each key picture once, the step included.
    r.clock.Stop();
    ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(T(0))));
    r.pane.shown.clear();
    PlayToTheEnd(CMgrPlayback::PLAY_FORWARD, 8.0f, 50);
    std::vector<int> keys;
    for (int o = 11; o <= n; o += 10)
        keys.push_back(o);
    EXPECT_EQ(Ordinals(), keys);

    // Frame steps both ways over the whole recording.
    r.clock.Stop();
    ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(T(0))));
    r.pane.shown.clear();
    for (int i = 1; i < n; ++i)
        r.clock.StepForward();
    EXPECT_FALSE(r.mgr.NextVideo());
    for (int i = 1; i < n; ++i)
        r.clock.StepBackward();
    EXPECT_FALSE(r.mgr.PrevVideo());
    std::vector<int> steps = Run(2, n);
    const std::vector<int> back = Run(n - 1, 1);
    steps.insert(steps.end(), back.begin(), back.end());
    EXPECT_EQ(Ordinals(), steps);
}

// Backward on key pictures (x4 to x32): each key picture once, in file order backward, across a
// step back at a key picture and inside a picture group; each stays on the screen for the clock's
// second up to the next, the one next to the step too (not replaced within the tick it came).
TEST_F(ClockStep, BackwardOnKeyPicturesCrossesAStepBack)
{
    for (const Change& c : {kStepBack, Change{"step back inside a group", 5500, -3000, 0, 0}}) {
        Open(c);
        for (float speed : {4.0f, 8.0f, 32.0f}) {
            SCOPED_TRACE(testing::Message() << c.name << " x" << speed);
            r.clock.Stop();
            r.mgr.GotoRecordingEnd();
            ASSERT_EQ(Ordinals().back(), 100);
            r.pane.shown.clear();
            std::map<int, int> ticksOnScreen; // the picture on the screen after each tick
            m_heard = [&] {
                if (!r.pane.shown.empty())
                    ++ticksOnScreen[r.pane.shown.back().ordinal];
            };
            const int period = CMgrPlayback::PeriodFor(CMgrPlayback::PLAY_BACKWARD, speed);
            PlayToTheEnd(CMgrPlayback::PLAY_BACKWARD, speed, period);
            m_heard = nullptr;
            EXPECT_EQ(Ordinals(), (std::vector<int>{91, 81, 71, 61, 51, 41, 31, 21, 11, 1}));
            EXPECT_EQ(Rel(r.PositionMs()), 0);
            // A second of recording is this many ticks; each picture gets them, one less at most.
            const int perSecond = int(1000 / (speed * float(period)));
            for (int o : {71, 61, 51, 41, 31})
                EXPECT_GE(ticksOnScreen[o], std::max(1, perSecond - 1)) << "picture " << o;
        }
    }
}

// A time the recording holds twice (2 s to 4.9 s here) is sought in its first pass; on a picture
// of the second pass, its external record and its sound are those of the second pass.
TEST_F(ClockStep, ATimeHeldTwiceIsSoughtInTheFirstPassAndSoundGoesWithThePicture)
{
    r.settings.audioChannel = 0;
    Open(kStepBack);
    const struct {
        qint64 at;
        int ordinal; // of the picture the seek lands on
    } cases[] = {{1950, 11}, {2950, 21}, {4950, 41}, {5950, 81}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        r.pane.shown.clear();
        const int seeks = r.pane.seeks;
        ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(T(c.at))));
        ASSERT_EQ(r.pane.shown.size(), 1u);
        EXPECT_EQ(r.pane.shown[0].ordinal, c.ordinal);
        EXPECT_EQ(r.pane.seeks, seeks + 1); // the pane decodes it from its group
    }

    // Stepped onto the second pass's picture of 3 s (run 6 s): its external record is the one
    // beside it; then played, the sound starts beside it too.
    ASSERT_TRUE(r.mgr.GotoVideo(0, 0, MsToSystemTime(T(4950))));
    for (int i = 0; i < 20; ++i) {
        r.mono += 1000; // past the throttle of the information windows
        r.clock.StepForward();
    }
    ASSERT_EQ(r.pane.shown.back().ordinal, 61);
    ASSERT_EQ(Rel(r.pane.shown.back().time), 3000);
    const int picture = r.mgr.Index().VideoCursor(0);
    EXPECT_EQ(r.mgr.Index().ExternalCursor(), picture - 1);
    r.clock.PlayForward();
    r.Tick(25);
    ASSERT_TRUE(r.sound.playing);
    const int sound = r.mgr.Index().AudioCursor(0);
    ASSERT_GE(sound, 0);
    EXPECT_LT(std::abs(sound - picture), 5) << "the sound block beside the picture, not the first pass's";
}

} // namespace clock_step
