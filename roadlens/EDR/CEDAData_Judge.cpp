// Judgement of the loaded seconds and the points of a drive summary.
#include "CEDAData.h"

#include <algorithm>
#include <limits>

namespace {

// Grade 5 (A) .. 1 (E) of a value against the thresholds of A..D ("at most").
template <typename T>
int Grade(T value, const std::array<T, 4>& limits)
{
    // Limits are tried in order and the first one the value does not exceed sets the grade. For
    // example, limits {2,4,6,8} with value 5 stop at g=2 and give 3. A value above all four, or a
    // NaN, falls through to 1.
    for (int g = 0; g < 4; ++g)
        if (value <= limits[size_t(g)])
            return 5 - g;
    return 1;
}

// Under an hour of seconds the raw count stands as the hourly rate. Longer drives scale to an
// hour: 6 events in 7200 s give 3.0.
float Rate(quint32 count, quint32 seconds)
{
    return seconds < 3600 ? float(count) : float(double(count) * 3600.0 / seconds);
}

float Percent(quint32 count, quint32 seconds)
{
    // The 64-bit product cannot overflow, and the integer division truncates: 59 of 120 seconds
    // gives 49, not 49.17. Zero seconds gives 0.
    return seconds == 0 ? 0.0f : float(quint64(count) * 100 / seconds);
}

double ExactPercent(quint32 count, quint32 seconds)
{
    // Unrounded, kept beside the truncated Percent, which is what is graded.
    return seconds == 0 ? 0.0 : double(count) * 100.0 / seconds;
}

} // namespace

void CEDAData::JudgeDrive(const EdrSettings& settings, int speedDisplay) { Judge(settings, speedDisplay, false); }

void CEDAData::Judge(const EdrSettings& settings, int speedDisplay, bool derive)
{
    Changed();
    m_groups = settings.checkGroups;
    const size_t n = std::min<size_t>(m_summary.Seconds, m_count);
    // As ComputeAccelFromSpeed, nothing is derived for fewer records.
    derive = derive && n >= size_t(kMinDerivedRecords);
    const bool gps = speedDisplay != 0;
    // What was judged while loading goes on when it was judged the same way.
    if (m_ahead && !(n == m_count && m_ahead->Matches(m_groups, m_oneGroup, gps, derive)))
        DropJudgeAhead();
    CDayJudgement pass = m_ahead ? *m_ahead : CDayJudgement(m_groups, m_oneGroup, gps, derive, m_summary);
    // The pending judgement is cleared so that any later Judge starts over.
    m_ahead.reset();
    // Only the first n records are read, so a summary whose Seconds exceeds the loaded count never
    // reads past m_count.
    pass.Finish(m_records.data(), n, m_summary);
    // The per-item result is discarded here: only the three totals ScoreDrive writes into the
    // summary are kept.
    ScoreDrive(settings, m_summary);
    // Set to 1 after every judgement, so IsLoaded holds from then until a Reset.
    m_loaded = 1;
    Notify();
}

DB_DRV_JudgeResult CEDAData::ScoreDrive(const EdrSettings& settings, DB_DRV_Summary& s)
{
    DB_DRV_JudgeResult r;
    const quint32 sec = s.Seconds;
    r.AccelRate = Rate(s.AccelCount, sec);
    r.BrakeRate = Rate(s.BrakeCount, sec);
    r.StartRate = Rate(s.StartCount, sec);
    r.OverSpeedTime = Percent(s.OverSpeedSeconds, sec);
    r.OverSpeedRate = Rate(s.OverSpeedCount, sec);
    r.OverEcoTime = Percent(s.OverEcoSeconds, sec);
    r.OverEcoRate = Rate(s.OverEcoCount, sec);
    r.OverRpmTime = Percent(s.OverRpmSeconds, sec);
    r.OverRpmRate = Rate(s.OverRpmCount, sec);
    r.IdlingRate = Rate(s.IdlingCount, sec);
    r.KlaxonRate = Rate(s.KlaxonCount, sec);
    r.OverSpeedPercent = ExactPercent(s.OverSpeedSeconds, sec);
    r.OverEcoPercent = ExactPercent(s.OverEcoSeconds, sec);
    r.OverRpmPercent = ExactPercent(s.OverRpmSeconds, sec);
    r.TopSpeedMargin = s.MaxOverSpeed;
    r.AvgSpeedMargin = s.AverageOverSpeed;

    const auto& jud = settings.judge;
    // Each grade matches its result item's index. Top and average speed margins use their own
    // threshold arrays, not rows of the judge table.
    const std::array<int, kResItemCount> grades = {
        Grade(r.AccelRate, jud[kJudAccel]),
        Grade(r.BrakeRate, jud[kJudBrake]),
        Grade(r.StartRate, jud[kJudStart]),
        Grade(r.OverSpeedTime, jud[kJudSpeedDurationP]),
        Grade(r.OverSpeedRate, jud[kJudSpeed]),
        Grade(r.TopSpeedMargin, settings.topSpeedG),
        Grade(r.AvgSpeedMargin, settings.avgSpeed),
        Grade(r.KlaxonRate, jud[kJudKlaxon]),
        Grade(r.OverEcoTime, jud[kJudEcoDurationP]),
        Grade(r.OverEcoRate, jud[kJudOverEco]),
        Grade(r.OverRpmTime, jud[kJudRpmDurationP]),
        Grade(r.OverRpmRate, jud[kJudOverRpm]),
        Grade(r.IdlingRate, jud[kJudIdling]),
    };
    // A grade of 5 reads column 0 of the item's point row, and a grade of 1 reads column 4.
    const auto point = [&](int item, int grade) -> qint64 { return settings.points[size_t(item)][size_t(5 - grade)]; };
    // The point tables of each result item; accel, brake and start count in both totals.
    const std::array<int, kResItemCount> economyItem = {kPtEAccel, kPtEBrake, kPtEStart, kPtSOverSpeedDur,
                                                        kPtSOverSpeed, kPtSTopSpeed, kPtSAvgSpeed, kPtSKlaxon,
                                                        kPtEEcoSpeedDur, kPtEEcoSpeed, kPtERpmDur, kPtERpm,
                                                        kPtEIdling};
    // Points[i] holds the point from the table economyItem maps item i to. For accel, brake and
    // start that is the economy table; their safety points follow separately.
    for (int i = 0; i < kResItemCount; ++i) {
        r.Grades[size_t(i)] = grades[size_t(i)];
        r.Points[size_t(i)] = qint32(point(economyItem[size_t(i)], grades[size_t(i)]));
    }

    r.SafetyAccelPoint = qint32(point(kPtSSccel, grades[kResAccel]));
    r.SafetyBrakePoint = qint32(point(kPtSBrake, grades[kResBrake]));
    r.SafetyStartPoint = qint32(point(kPtSStart, grades[kResStart]));

    const auto& w = settings.pointWeights;
    // Any 32-bit weight times any 32-bit point fits 64 bits; the sum of eight may not.
    using Wide = __int128;
    const auto gr = [&](JudgeResultItem item) { return grades[size_t(item)]; };
    // Weights act as percentages: weights 50 and 50 on points 80 and 60 give (4000+3000)/100 = 70.
    // The division truncates toward zero.
    const Wide safety =
        (Wide(w[kWtSAccel]) * point(kPtSSccel, gr(kResAccel)) +
         Wide(w[kWtSBrake]) * point(kPtSBrake, gr(kResBrake)) +
         Wide(w[kWtSStart]) * point(kPtSStart, gr(kResStart)) +
         Wide(w[kWtOverSpeed]) * point(kPtSOverSpeed, gr(kResOverSpeed)) +
         Wide(w[kWtOverSpeedDur]) * point(kPtSOverSpeedDur, gr(kResOverSpeedTime)) +
         Wide(w[kWtStopSpeed]) * point(kPtSTopSpeed, gr(kResTopSpeed)) +
         Wide(w[kWtSAvgSpeed]) * point(kPtSAvgSpeed, gr(kResAvgSpeed)) +
         Wide(w[kWtSKlaxon]) * point(kPtSKlaxon, gr(kResKlaxon))) /
        100;
    const Wide economy =
        (Wide(w[kWtEAccel]) * point(kPtEAccel, gr(kResAccel)) +
         Wide(w[kWtEBrake]) * point(kPtEBrake, gr(kResBrake)) +
         Wide(w[kWtEStart]) * point(kPtEStart, gr(kResStart)) +
         Wide(w[kWtEEcoSpeed]) * point(kPtEEcoSpeed, gr(kResOverEco)) +
         Wide(w[kWtEEcoSpeedDur]) * point(kPtEEcoSpeedDur, gr(kResOverEcoTime)) +
         Wide(w[kWtEOverRpm]) * point(kPtERpm, gr(kResOverRpm)) +
         Wide(w[kWtERpmDur]) * point(kPtERpmDur, gr(kResOverRpmTime)) +
         Wide(w[kWtEIdling]) * point(kPtEIdling, gr(kResIdling))) /
        100;
    // Weights and points may be negative in the file: the totals never wrap below 0.
    const auto total = [](Wide v) { return quint32(std::clamp<Wide>(v, 0, std::numeric_limits<quint32>::max())); };
    s.SafetyPoints = total(safety);
    s.EconomyPoints = total(economy);
    // The 64-bit sum cannot wrap, and the halving rounds down: 71 and 80 give 75.
    s.TotalPoints = total((qint64(s.SafetyPoints) + s.EconomyPoints) / 2);
    return r;
}
