// Frame pacing: where a run of recorded pictures goes in the movie. Input: each picture's time
// in milliseconds from the range's start. Output: W for a picture written on its tick, r for a
// repeat of the last picture, d for a picture only decoded.

#include "roadlens/export/CFramePacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Pace(CFramePacer& pacer, const std::vector<qint64>& times)
{
    std::string out;
    for (const qint64 t : times) {
        const CFramePacer::Placement p = pacer.Place(t);
        out += std::string(size_t(p.repeats), 'r');
        out += p.write ? 'W' : 'd';
    }
    return out;
}

// Pictures every 1000 / rate ms (rounded down, as recorders stamp them) from `from`.
std::vector<qint64> Every(int rate, int from, int count)
{
    std::vector<qint64> t;
    for (int n = from; n < from + count; ++n)
        t.push_back(qint64(n) * 1000 / rate);
    return t;
}

} // namespace

TEST(FramePacer, EachPictureTakesTheTickOfItsTime)
{
    const struct {
        const char* name;
        int rate;
        qint64 endMs;
        std::vector<qint64> times;
        std::string expected;
    } cases[] = {
        {"a whole second at 15", 15, 1000, Every(15, 0, 15), std::string(15, 'W')},
        {"two seconds from the key picture a second before the start", 15, 1000, Every(15, -15, 30),
         std::string(15, 'd') + std::string(15, 'W')},
        {"stamps that wander keep their ticks", 10, 1000, {4, 96, 207, 298, 402}, "WWWWW"},
        {"a missing picture: the one before stands", 10, 1000, {0, 100, 400, 500}, "WWrrWW"},
        {"a second picture within a tick is decoded only", 10, 1000, {0, 40, 100, 200}, "WdWW"},
        {"nothing from the range's end on", 10, 300, {0, 100, 200, 300, 400}, "WWWdd"},
        {"the range begins between two pictures", 10, 1000, {-120, -20, 80, 180}, "dWWW"},
        {"the first picture after the start", 10, 1000, {-500, 200, 300}, "drrWW"},
        {"pictures stamped with their second only follow at the rate", 5, 2000, {0, 0, 0, 0, 0, 1000, 1000},
         "WWWWWWW"},
        {"a clock set a minute on is no gap", 10, 120000, {0, 100, 60200, 60300}, "WWWW"},
        {"a clock set an hour back is no gap", 10, 1000, {0, 100, -3599800, -3599700}, "WWWW"},
        {"a clock set 10 s back loses no picture", 10, 1000, {0, 100, -9900, -9800}, "WWWW"},
        {"a clock set a second back loses no picture", 10, 1000, {0, 100, 200, -800, -700}, "WWWWW"},
        {"a gap of 10 s is filled", 10, 20000, {0, 100, 10100}, "WW" + std::string(99, 'r') + "W"},
        {"a gap of 30 s right after the opening key picture is closed up", 10, 40000, {-500, 30000, 30100}, "dWW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFramePacer pacer(c.rate, 0, c.endMs);
        EXPECT_EQ(Pace(pacer, c.times), c.expected);
    }
}

TEST(FramePacer, TheLastPictureStandsToTheEndAndTheSoundFollowsTheTicks)
{
    CFramePacer pacer(15, 5000, 7000);
    EXPECT_EQ(pacer.RepeatsToEnd(), 0) << "nothing written yet";
    EXPECT_EQ(pacer.SampleAt(5000, 8000), 0);
    EXPECT_EQ(pacer.SampleAt(6000, 8000), 8000);
    // Sound records at their own times; those that share a stamp one after the other; what lies
    // before the first tick or after the end is cut off.
    const auto sound = [&](qint64 ms, qint64 samples) {
        const CFramePacer::SoundPart p = pacer.PlaceSound(ms, samples, 8000);
        return std::vector<qint64>{p.at, p.first, p.count};
    };
    using Part = std::vector<qint64>;
    EXPECT_EQ(sound(4800, 800), Part({0, 0, 0}));
    EXPECT_EQ(sound(4950, 800), Part({-400, 400, 400}));
    EXPECT_EQ(sound(5000, 800), Part({0, 0, 800}));
    EXPECT_EQ(sound(5000, 800), Part({800, 0, 800}));
    EXPECT_EQ(sound(5000, 800), Part({1600, 0, 800}));
    EXPECT_EQ(sound(5300, 800), Part({2400, 0, 800}));
    EXPECT_EQ(sound(5400, 1200), Part({3200, 0, 1200}));
    EXPECT_EQ(sound(6950, 800), Part({15600, 0, 400}));
    EXPECT_EQ(sound(7000, 800), Part({0, 0, 0}));
    EXPECT_EQ(Pace(pacer, {5000, 5066, 5133}), "WWW");
    EXPECT_EQ(pacer.RepeatsToEnd(), 27);
    // The next picture past the range a break away (a gap of more than 10 s): the range ends in
    // time that did not pass; one within 10 s, the last picture stands to the end.
    EXPECT_EQ(pacer.RepeatsToEnd(5133 + 10200), 0);
    EXPECT_EQ(pacer.RepeatsToEnd(5133 + 9000), 27);

    // After a jump of the clock the sound counts from the picture after it, as the ticks do.
    const qint64 hourBack = 5200 - 3600000;
    EXPECT_EQ(Pace(pacer, {hourBack}), "W");
    EXPECT_EQ(pacer.Ticks(), 4);
    EXPECT_EQ(pacer.SampleAt(hourBack, 8000), 3 * 8000 / 15);
    EXPECT_EQ(pacer.RepeatsToEnd(), 0) << "the range's end is an hour away on the new clock";
}

// The sound records placed after the picture that follows them in the file belong to the clock
// of the picture nearest their time: those of the moment before a break to the old one, those
// of the moment after it to the new one, in a gap closed up as after a step back.
TEST(FramePacer, SoundAroundABreakGoesWithThePictureNearestItsTime)
{
    const struct {
        const char* name;
        qint64 after; // the first picture's time after the break
    } cases[] = {{"records missing for 12 s", 12000}, {"the clock 30 s on", 30000}, {"the clock 10 s back", -10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFramePacer pacer(10, 0, 60000);
        EXPECT_EQ(Pace(pacer, Every(10, 0, 10)), std::string(10, 'W'));
        // The last record before the break and the first after it, both written before the
        // picture after the break.
        EXPECT_EQ(Pace(pacer, {c.after}), "W");
        EXPECT_EQ(pacer.PlaceSound(900, 800, 8000).at, 7200);
        EXPECT_EQ(pacer.PlaceSound(c.after, 800, 8000).at, 8000);
        EXPECT_EQ(Pace(pacer, {c.after + 100}), "W");
        EXPECT_EQ(pacer.PlaceSound(c.after + 100, 800, 8000).at, 8800);
        EXPECT_EQ(pacer.SampleAt(60000, 8000), 8000 * (60 - c.after / 1000 + 1));
    }
}
