// Judgement of the loaded seconds and the points of a drive summary.
#include "CEDAData.h"
#include "DerivedAccel.h"

#include <algorithm>
#include <limits>

namespace {

// A run of seconds over a limit, closed when it ends: counted when long enough.
struct Run {
    qint64 length = 0;
    void Close(qint64 atLeast, quint32& count)
    {
        if (length >= atLeast)
            ++count;
        length = 0;
    }
};

const DB_DRV_CheckGroup& GroupOf(const std::array<DB_DRV_CheckGroup, 10>& groups, const DB_DRV_FrameInfo& r)
{
    return groups[std::min<size_t>(r.CheckGroup, groups.size() - 1)];
}

// Grade 5 (A) .. 1 (E) of a value against the thresholds of A..D ("at most").
template <typename T>
int Grade(T value, const std::array<T, 4>& limits)
{
    for (int g = 0; g < 4; ++g)
        if (value <= limits[size_t(g)])
            return 5 - g;
    return 1;
}

qint32 Clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

float Rate(quint32 count, quint32 seconds)
{
    return seconds < 3600 ? float(count) : float(double(count) * 3600.0 / seconds);
}

float Percent(quint32 count, quint32 seconds)
{
    return seconds == 0 ? 0.0f : float(quint64(count) * 100 / seconds);
}

} // namespace

void CEDAData::JudgeDrive(const EdrSettings& settings, int speedDisplay) { Judge(settings, speedDisplay, false); }

void CEDAData::Judge(const EdrSettings& settings, int speedDisplay, bool derive)
{
    Changed();
    m_groups = settings.checkGroups;
    // Counted in locals the compiler can keep in registers, then stored.
    const std::array<DB_DRV_CheckGroup, 10> groups = m_groups;
    DB_DRV_Summary s = m_summary;
    s.MaxOverSpeed = -100;
    quint64 speedSum = 0;
    qint64 overSum = 0;
    qint64 moving = 0;
    Run os, oe, orpm;
    qint64 idle = 0;
    bool gap = false; // GPS speed: the later second of a pair had no fix
    // The distance's sum of the chosen speed over every record, when the pass derives.
    quint64 distanceSum = 0;

    const size_t n = std::min<size_t>(s.Seconds, m_records.size());
    // The pass is made once for each speed source, and once for records that all carry one
    // check group (the usual load), so those tests leave the loop and the group's thresholds
    // stay in registers. When it derives, each second gets its acceleration from the speed just
    // before it is judged, and the records are read once for both.
    const DB_DRV_CheckGroup single = groups[std::min<size_t>(size_t(std::max(m_oneGroup, 0)), groups.size() - 1)];
    const auto pass = [&]<bool gps, bool oneGroup, bool deriving>() {
        DB_DRV_FrameInfo* r = m_records.data();
        derivedaccel::Derived<gps> derived(r, n);
        const auto chosenSpeed = [](const DB_DRV_FrameInfo& x) -> quint64 {
            return gps ? (x.GpsValid != 0 ? x.GpsSpeed : 0) : x.PulseSpeed;
        };
        qint16 nextAccel = n > 0 ? r[0].AccelX : 0;
        if constexpr (deriving) {
            r[0].DeviceAccelX = r[0].AccelX;
            nextAccel = derived.At(1);
            r[0].AccelX = nextAccel;
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            const DB_DRV_FrameInfo& p = r[i];
            DB_DRV_FrameInfo& c = r[i + 1];
            const qint64 dt = qint64(c.Time) - p.Time;
            const qint16 pAccel = nextAccel;
            if constexpr (deriving) {
                distanceSum += chosenSpeed(p);
                nextAccel = derived.At(i + 1, dt);
                c.DeviceAccelX = c.AccelX;
                c.AccelX = nextAccel;
            } else {
                nextAccel = c.AccelX;
            }
            const qint16 cAccel = nextAccel;
            const DB_DRV_CheckGroup& g = oneGroup ? single : GroupOf(groups, p);
            const DB_DRV_CheckGroup& g2 = oneGroup ? single : GroupOf(groups, c);
            if (p.PulseSpeed > 1000 || p.GpsSpeed > 1000 || p.Rpm > 10000)
                continue;

            if (!gps || p.GpsValid != 0) {
                const qint64 sp = gps ? p.GpsSpeed : p.PulseSpeed;
                const qint64 sc = gps ? c.GpsSpeed : c.PulseSpeed;
                if (sp > qint64(s.TopSpeed) && sc - sp < 20)
                    s.TopSpeed = quint32(sp);
                if (sp - g.speed > s.MaxOverSpeed && sc - sp < 20)
                    s.MaxOverSpeed = Clamp32(sp - g.speed);
                if (sp != 0) {
                    ++moving;
                    speedSum += quint64(sp);
                    overSum += sp - g.speed;
                }
                if (gps && c.GpsValid == 0) {
                    gap = true;
                } else {
                    const bool goesOn = os.length > 0 || (gps && gap);
                    if (goesOn && sp >= g.speed && dt == 1)
                        ++os.length;
                    else if (sp < g.speed && sc >= g2.speed)
                        ++os.length;
                    else
                        os.Close(g.cntSpdSec, s.OverSpeedCount);
                    if (sp >= g.speed)
                        ++s.OverSpeedSeconds;

                    const bool ecoGoesOn = oe.length > 0 || (gps && gap);
                    if (ecoGoesOn && sp >= g.ecoSpeed && dt == 1)
                        ++oe.length;
                    else if (sp < g.ecoSpeed && sc >= g2.ecoSpeed && dt == 1)
                        ++oe.length;
                    else
                        oe.Close(g.cntEcoSpdSec, s.OverEcoCount);
                    if (sp >= g.ecoSpeed)
                        ++s.OverEcoSeconds;

                    // Counted on the second at which the threshold is first reached.
                    if (pAccel < g.gx && cAccel >= g2.gx) {
                        if (sp <= 10)
                            ++s.StartCount;
                        else
                            ++s.AccelCount;
                    }
                    if (-int(pAccel) < g.gx && -int(cAccel) >= g2.gx)
                        ++s.BrakeCount;
                    gap = false;
                }
            }

            if (orpm.length > 0 && p.Rpm >= g.rpm && dt == 1)
                ++orpm.length;
            else if (p.Rpm < g.rpm && c.Rpm >= g2.rpm)
                ++orpm.length;
            else
                orpm.Close(g.cntRpmSec, s.OverRpmCount);
            if (p.Rpm >= g.rpm)
                ++s.OverRpmSeconds;

            // Idling is judged on the car-pulse speed whatever the speed source.
            if (p.PulseSpeed == 0 && p.Rpm != 0) {
                if (c.PulseSpeed == 0 && c.Rpm != 0 && dt >= 0 && dt < 30) {
                    ++idle;
                } else {
                    if (idle > g.idleTime)
                        ++s.IdlingCount;
                    idle = 0;
                }
            } else {
                idle = 0;
            }
        }
        if constexpr (deriving)
            distanceSum += chosenSpeed(r[n - 1]);
    };
    // As ComputeAccelFromSpeed, nothing is derived for fewer records.
    derive = derive && n >= size_t(kMinDerivedRecords);
    const bool oneGroup = m_oneGroup >= 0;
    const bool gps = speedDisplay != 0;
    const auto run = [&]<bool deriving>() {
        if (gps)
            oneGroup ? pass.template operator()<true, true, deriving>() : pass.template operator()<true, false, deriving>();
        else
            oneGroup ? pass.template operator()<false, true, deriving>()
                     : pass.template operator()<false, false, deriving>();
    };
    derive ? run.template operator()<true>() : run.template operator()<false>();
    if (derive)
        s.Distance = derivedaccel::Distance(double(distanceSum));
    // The runs still open at the end are closed, even when the last pair was not judged.
    if (n >= 2) {
        const DB_DRV_CheckGroup& g = GroupOf(groups, m_records[n - 2]);
        os.Close(g.cntSpdSec, s.OverSpeedCount);
        oe.Close(g.cntEcoSpdSec, s.OverEcoCount);
        orpm.Close(g.cntRpmSec, s.OverRpmCount);
        if (idle > g.idleTime)
            ++s.IdlingCount;
    }

    // Averages over the moving seconds.
    if (moving > 0) {
        s.AverageSpeed = quint32(std::min<quint64>(speedSum / quint64(moving), std::numeric_limits<quint32>::max()));
        s.AverageOverSpeed = Clamp32(overSum / moving);
    } else {
        s.AverageSpeed = 0;
        // The records' group; group 0 when nothing was judged.
        s.AverageOverSpeed = Clamp32(-qint64((n > 0 ? GroupOf(groups, m_records[0]) : groups[0]).speed));
    }

    m_summary = s;
    ScoreDrive(settings, m_summary);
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
    r.TopSpeedMargin = s.MaxOverSpeed;
    r.AvgSpeedMargin = s.AverageOverSpeed;

    const auto& jud = settings.judge;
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
    const auto point = [&](int item, int grade) -> qint64 { return settings.points[size_t(item)][size_t(5 - grade)]; };
    // The point tables of each result item; accel, brake and start count in both totals.
    const std::array<int, kResItemCount> economyItem = {kPtEAccel, kPtEBrake, kPtEStart, kPtSOverSpeedDur,
                                                        kPtSOverSpeed, kPtSTopSpeed, kPtSAvgSpeed, kPtSKlaxon,
                                                        kPtEEcoSpeedDur, kPtEEcoSpeed, kPtERpmDur, kPtERpm,
                                                        kPtEIdling};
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
    s.TotalPoints = total((qint64(s.SafetyPoints) + s.EconomyPoints) / 2);
    return r;
}
