// Judgement of the loaded seconds (runs over the limits, harsh events, idling, maxima and
// averages) and the points of a drive summary.
#include "EdaTestKit.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace edakit;

// Loads the records as a single log with nothing else and returns the day's summary. speedDisplay
// 1, which the GPS test passes, makes the judgement follow GpsSpeed and GpsValid.
DB_DRV_Summary Judge(const std::vector<DB_DRV_FrameInfo>& recs, int speedDisplay = 0)
{
    CEDAData d;
    Load(d, {Log(recs)}, {}, speedDisplay);
    return d.Summary();
}

// Group 0 with the defaults: SPEED 80, CNTSPDSEC 10, ECOSPEED 60, RPM 2400, IDLE_TIME 600.
TEST(JudgeDrive, SpeedingRuns)
{
    // The case names count one more second than the seconds over the limit as the run's length. So
    // 9 seconds over is a run of 10 and reaches CNTSPDSEC, while 8 seconds is not counted, yet its
    // seconds are still added. A run that is already over at the first record is never counted. A
    // run lasting to the end of the data loses its last second (11 of 12).
    const struct {
        const char* name;
        std::vector<int> speeds;
        quint32 count, seconds;
    } cases[] = {
        {"12 s over between 70s", Repeat({{70, 1}, {85, 12}, {70, 3}}), 1, 12},
        {"9 s: run length 10", Repeat({{70, 1}, {85, 9}, {70, 3}}), 1, 9},
        {"8 s: run length 9", Repeat({{70, 1}, {85, 8}, {70, 3}}), 0, 8},
        {"over from the start", Repeat({{85, 12}, {70, 3}}), 0, 12},
        {"run to the end of the data", Repeat({{70, 3}, {85, 12}}), 1, 11},
        {"one-second dip is one run", Repeat({{70, 1}, {85, 6}, {70, 1}, {85, 6}, {70, 2}}), 1, 12},
        {"implausible last pair still closes the run", Repeat({{70, 1}, {85, 12}, {1500, 1}, {70, 1}}), 1, 12},
    };
    for (const auto& c : cases) {
        const DB_DRV_Summary s = Judge(Speeds(c.speeds));
        EXPECT_EQ(s.OverSpeedCount, c.count) << c.name;
        EXPECT_EQ(s.OverSpeedSeconds, c.seconds) << c.name;
    }
}

TEST(JudgeDrive, GpsSpeedSkipsSecondsWithoutFixAndBridgesTheGap)
{
    // 85 km/h for 12 s with the fix lost for one second in the middle.
    std::vector<DB_DRV_FrameInfo> recs = Speeds(Repeat({{70, 1}, {85, 12}, {70, 3}}));
    // Record 6 lies inside the 85 km/h stretch (records 1 to 12). Losing its fix takes out the two
    // pairs that touch it, so 12 - 2 = 10 seconds, and the run is still counted once.
    recs[6].GpsValid = 0;
    recs[6].GpsSpeed = 0;
    const DB_DRV_Summary s = Judge(recs, 1);
    EXPECT_EQ(s.OverSpeedCount, 1u);
    EXPECT_EQ(s.OverSpeedSeconds, 10u); // neither second of a pair without both fixes counts
    EXPECT_EQ(s.TopSpeed, 85u);
}

TEST(JudgeDrive, RpmAndEcoRuns)
{
    // The speed of 65 at records 1 to 12 passes ECOSPEED 60 but not SPEED 80. The RPM above 2400
    // covers records 2 to 13, one record later, and still gives 12 seconds and one run.
    std::vector<DB_DRV_FrameInfo> recs = Speeds(Repeat({{50, 1}, {65, 12}, {50, 3}}));
    for (size_t i = 0; i < recs.size(); ++i)
        recs[i].Rpm = i >= 2 && i < 14 ? 2500 : 2000;
    const DB_DRV_Summary s = Judge(recs);
    EXPECT_EQ(s.OverEcoCount, 1u);
    EXPECT_EQ(s.OverEcoSeconds, 12u);
    EXPECT_EQ(s.OverRpmCount, 1u);
    EXPECT_EQ(s.OverRpmSeconds, 12u);
    EXPECT_EQ(s.OverSpeedCount, 0u);
}

TEST(JudgeDrive, TopSpeedIgnoresSecondsBeforeAJump)
{
    // The last record has no second after it and is never the maximum. A rise of 9 (131 to 140)
    // keeps the second before it, so the top is 131 and MaxOverSpeed is 131 - 80 = 51. A jump of
    // 20 (131 to 151) drops 131, leaving 130 and 50. A jump of 50 (80 to 130) drops 80 and leaves
    // no judged second, where MaxOverSpeed is -100.
    const struct {
        std::vector<int> speeds;
        quint32 top;
        qint32 maxOver;
    } cases[] = {
        {{80, 130, 131, 140}, 131, 51},
        {{80, 130, 131, 151}, 130, 50},
        {{80, 130}, 0, -100},
    };
    for (const auto& c : cases) {
        const DB_DRV_Summary s = Judge(Speeds(c.speeds));
        EXPECT_EQ(s.TopSpeed, c.top) << c.speeds.back();
        EXPECT_EQ(s.MaxOverSpeed, c.maxOver) << c.speeds.back();
    }
}

TEST(JudgeDrive, HarshEventsFromTheRecordedGValue)
{
    // Fewer than 10 records keep their recorded G values.
    const struct {
        std::vector<int> accel;
        int speed;
        quint32 accelCount, startCount, brakeCount;
    } cases[] = {
        {{300, 420, 450}, 40, 1, 0, 0},
        {{300, 420, 450}, 10, 0, 1, 0},
        {{-300, -450}, 40, 0, 0, 1},
        {{420, 450}, 40, 0, 0, 0}, // already over in the first second
    };
    // Each record comes one second after the last, at the same speed, with the G value last. The
    // first two cases differ only in speed: 40 counts an acceleration and 10 a start. A value that
    // is already high in the first record, with no lower one before it, counts as nothing.
    for (const auto& c : cases) {
        std::vector<DB_DRV_FrameInfo> recs;
        for (size_t i = 0; i < c.accel.size(); ++i)
            recs.push_back(Record({kT0 + qint32(i), c.speed, -1, 1500, c.accel[i]}));
        const DB_DRV_Summary s = Judge(recs);
        EXPECT_EQ(s.AccelCount, c.accelCount) << c.accel.back() << " " << c.speed;
        EXPECT_EQ(s.StartCount, c.startCount) << c.accel.back() << " " << c.speed;
        EXPECT_EQ(s.BrakeCount, c.brakeCount) << c.accel.back() << " " << c.speed;
    }
}

TEST(JudgeDrive, IdlingStretchesLongerThanTheIdleTime)
{
    // With IDLE_TIME 600, a stretch of 602 stopped records counts and one of 601 does not. This
    // holds whether the stretch ends in a moving second or at the end of the data.
    const struct {
        int idle;
        int after; // speed after the stretch; -1: end of data
        quint32 count;
    } cases[] = {{602, 20, 1}, {601, 20, 0}, {602, -1, 1}};
    for (const auto& c : cases) {
        std::vector<int> speeds(size_t(c.idle), 0);
        if (c.after >= 0)
            speeds.push_back(c.after);
        std::vector<DB_DRV_FrameInfo> recs = Speeds(speeds, 800);
        EXPECT_EQ(Judge(recs).IdlingCount, c.count) << c.idle << " " << c.after;
    }
}

TEST(JudgeDrive, AveragesOverTheMovingSeconds)
{
    // The last record and stopped seconds add nothing to the average, and AverageOverSpeed is the
    // average less SPEED 80. Speeds 60 and 100 give 80 and 0, and a lone 100 between stops gives
    // 100 and 20. With no moving second the average stays 0, which gives -80.
    const struct {
        std::vector<int> speeds;
        quint32 average;
        qint32 averageOver;
    } cases[] = {
        {{0, 100, 0}, 100, 20}, // one second at 100 between stops
        {{0, 0, 0}, 0, -80},
        {{50}, 0, -80},         // one record: no pair
        {{60, 100, 0}, 80, 0},
    };
    for (const auto& c : cases) {
        const DB_DRV_Summary s = Judge(Speeds(c.speeds));
        // 1 % size picks the second speed, or the only one when a case has a single record, so the
        // message never reads past the end.
        EXPECT_EQ(s.AverageSpeed, c.average) << c.speeds.size() << " " << c.speeds[1 % c.speeds.size()];
        EXPECT_EQ(s.AverageOverSpeed, c.averageOver) << c.speeds.size();
    }
}

// Builds one hour with every count, duration and margin at its best (zeros, a 10 km/h margin, 50
// under on average) or at its worst (10 of each, 3000 s over, 41 and 1). The scoring test below
// shows these grade all 5 or all 1.
DB_DRV_Summary AllAt(bool worst)
{
    DB_DRV_Summary s;
    s.Seconds = 3600;
    const quint32 n = worst ? 10 : 0;
    s.AccelCount = s.BrakeCount = s.StartCount = s.OverSpeedCount = s.OverEcoCount = s.OverRpmCount = n;
    s.IdlingCount = s.KlaxonCount = n;
    s.OverSpeedSeconds = s.OverEcoSeconds = s.OverRpmSeconds = worst ? 3000 : 0;
    s.MaxOverSpeed = worst ? 41 : 10;
    s.AverageOverSpeed = worst ? 1 : -50;
    return s;
}

TEST(ScoreDrive, TotalsOfAllAAndAllE)
{
    const EdrSettings settings;
    for (bool worst : {false, true}) {
        DB_DRV_Summary s = AllAt(worst);
        const DB_DRV_JudgeResult r = CEDAData::ScoreDrive(settings, s);
        // A drive graded all 1 still scores 50 with the default settings, not 0.
        const quint32 expected = worst ? 50 : 100;
        EXPECT_EQ(s.SafetyPoints, expected);
        EXPECT_EQ(s.EconomyPoints, expected);
        EXPECT_EQ(s.TotalPoints, expected);
        for (int i = 0; i < kResItemCount; ++i)
            EXPECT_EQ(r.Grades[size_t(i)], worst ? 1 : 5) << i;
    }
}

TEST(ScoreDrive, StartSafetyPointCountsOnlyInTheSafetyTotal)
{
    EdrSettings settings;
    // Zeroing points[kPtSStart][0] lowers the safety total to 86 and leaves economy at 100. The
    // total of 93 is the mean of 86 and 100, and the item's reported point is the economy one,
    // still 100.
    settings.points[kPtSStart][0] = 0;
    DB_DRV_Summary s = AllAt(false);
    const DB_DRV_JudgeResult r = CEDAData::ScoreDrive(settings, s);
    EXPECT_EQ(s.SafetyPoints, 86u);
    EXPECT_EQ(s.EconomyPoints, 100u);
    EXPECT_EQ(s.TotalPoints, 93u);
    EXPECT_EQ(r.Points[kResStart], 100); // the economy point
}

// Weights and points from a settings file can be any 32-bit numbers: the totals are the sums
// held to their range, never a wrapped (undefined) sum.
TEST(ScoreDrive, ExtremeWeightsAndPointsHoldTheTotalsInRange)
{
    for (const int32_t v : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        EdrSettings settings;
        settings.pointWeights.fill(v);
        for (auto& row : settings.points)
            row.fill(v);
        DB_DRV_Summary s = AllAt(false);
        // The returned result is not needed here; the totals are written into s.
        CEDAData::ScoreDrive(settings, s);
        EXPECT_EQ(s.SafetyPoints, std::numeric_limits<quint32>::max()); // both signs: a positive product
        EXPECT_EQ(s.EconomyPoints, std::numeric_limits<quint32>::max());
        EXPECT_EQ(s.TotalPoints, std::numeric_limits<quint32>::max());
    }
}

TEST(ScoreDrive, PercentagesRatesAndMarginsAreGraded)
{
    const EdrSettings settings;
    // Over-speed and over-RPM time in percent of 100 s against 20/30/40/50.
    const struct {
        quint32 seconds;
        int grade;
    } durations[] = {{20, 5}, {25, 4}, {35, 3}, {45, 2}, {55, 1}};
    for (const auto& c : durations) {
        DB_DRV_Summary s = AllAt(false);
        // With 100 s, the seconds over are the percentage itself. So 20 sits on the boundary and
        // is still grade 5, and each step past 30, 40 and 50 lowers the grade by one.
        s.Seconds = 100;
        s.OverSpeedSeconds = s.OverRpmSeconds = c.seconds;
        const DB_DRV_JudgeResult r = CEDAData::ScoreDrive(settings, s);
        EXPECT_EQ(r.Grades[kResOverSpeedTime], c.grade) << c.seconds;
        EXPECT_EQ(r.Grades[kResOverRpmTime], c.grade) << c.seconds;
        EXPECT_FLOAT_EQ(r.OverSpeedTime, float(c.seconds));
    }
    // Three accelerations give 1.5 per hour over two hours and 3.0 over one. Half an hour also
    // gives 3.0, so a drive shorter than an hour is rated as a full hour.
    const struct {
        quint32 seconds;
        float rate;
    } rates[] = {{1800, 3.0f}, {7200, 1.5f}, {3600, 3.0f}};
    for (const auto& c : rates) {
        DB_DRV_Summary s = AllAt(false);
        s.Seconds = c.seconds;
        s.AccelCount = 3;
        EXPECT_FLOAT_EQ(CEDAData::ScoreDrive(settings, s).AccelRate, c.rate) << c.seconds;
    }
    // The margin boundaries are inclusive: 10 is still grade 5 and 40 is still grade 2, and one
    // more drops a grade.
    const struct {
        qint32 margin;
        int grade;
    } margins[] = {{10, 5}, {11, 4}, {40, 2}, {41, 1}};
    for (const auto& c : margins) {
        DB_DRV_Summary s = AllAt(false);
        s.MaxOverSpeed = c.margin;
        EXPECT_EQ(CEDAData::ScoreDrive(settings, s).Grades[kResTopSpeed], c.grade) << c.margin;
    }
}

TEST(ScoreDrive, NegativeWeightsNeverWrapTheTotals)
{
    EdrSettings settings;
    // Only the weights change; the default points stay, and the totals are expected to be held at
    // 0.
    settings.pointWeights.fill(-100);
    DB_DRV_Summary s = AllAt(false);
    CEDAData::ScoreDrive(settings, s);
    EXPECT_EQ(s.SafetyPoints, 0u);
    EXPECT_EQ(s.EconomyPoints, 0u);
    EXPECT_EQ(s.TotalPoints, 0u);
}

} // namespace
