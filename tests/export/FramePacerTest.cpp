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
    // Sound records at their own times; those that share a stamp one after the other.
    EXPECT_EQ(pacer.SoundAt(4900, 800, 8000), -800);
    EXPECT_EQ(pacer.SoundAt(5000, 800, 8000), 0);
    EXPECT_EQ(pacer.SoundAt(5000, 800, 8000), 800);
    EXPECT_EQ(pacer.SoundAt(5000, 800, 8000), 1600);
    EXPECT_EQ(pacer.SoundAt(5300, 800, 8000), 2400);
    EXPECT_EQ(pacer.SoundAt(5400, 1200, 8000), 3200);
    EXPECT_EQ(pacer.SoundAt(5500, 800, 8000), 4000);
    EXPECT_EQ(Pace(pacer, {5000, 5066, 5133}), "WWW");
    EXPECT_EQ(pacer.RepeatsToEnd(), 27);

    // After a jump of the clock the sound counts from the picture after it, as the ticks do.
    const qint64 hourBack = 5200 - 3600000;
    EXPECT_EQ(Pace(pacer, {hourBack}), "W");
    EXPECT_EQ(pacer.Ticks(), 4);
    EXPECT_EQ(pacer.SampleAt(hourBack, 8000), 3 * 8000 / 15);
    EXPECT_EQ(pacer.RepeatsToEnd(), 0) << "the range's end is an hour away on the new clock";
}
