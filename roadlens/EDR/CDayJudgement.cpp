/*
 * Judges a day's driving records pair by pair in one or more calls, continuing from counters that
 * start at the summary's values. Advance judges records as they arrive, stopping where a later
 * record could still change the acceleration derived for them; Finish judges the remainder, closes
 * the runs still open and writes the summary. All progress (next pair, open runs, sums, derivation
 * state) lives in members between calls, and Matches tells whether a judgement with the same
 * settings can go on. When deriving, each record's AccelX is replaced by a derived value and the
 * device's reading is kept in DeviceAccelX.
 */
#include "CDayJudgement.h"

#include "DerivedAccel.h"

#include <algorithm>
#include <limits>

namespace {

using derivedaccel::Clamped;

const DB_DRV_CheckGroup& GroupOf(const CDayJudgement::Groups& groups, const DB_DRV_FrameInfo& r)
{
    // A CheckGroup past the end uses the last group; the group list must not be empty.
    return groups[std::min<size_t>(r.CheckGroup, groups.size() - 1)];
}

} // namespace

CDayJudgement::CDayJudgement(const Groups& groups, int oneGroup, bool gps, bool derive, const DB_DRV_Summary& s)
    : m_groups(groups), m_oneGroup(std::max(oneGroup, -1)), m_gps(gps), m_derive(derive)
{
    m_c = {s.TopSpeed,     s.AccelCount,     s.StartCount,       s.IdlingCount,  s.BrakeCount,     s.OverEcoCount,
           s.OverSpeedCount, s.OverSpeedSeconds, s.OverRpmCount, s.OverEcoSeconds, s.OverRpmSeconds, -100};
}

bool CDayJudgement::Matches(const Groups& groups, int oneGroup, bool gps, bool derive) const
{
    return groups == m_groups && std::max(oneGroup, -1) == m_oneGroup && gps == m_gps && derive == m_derive;
}

void CDayJudgement::Advance(DB_DRV_FrameInfo* r, size_t available)
{
    // The last record that follows its predecessor by one second: the derivation of any record
    // before it looks no further. Records up to m_seen were looked at before.
    const size_t floor = std::max<size_t>({m_seen, m_next + 1, 1});
    size_t last = available;
    while (last > floor && qint64(r[last - 1].Time) - r[last - 2].Time != 1)
        --last;
    // Recorded even when nothing is judged, so the same records are not scanned again.
    m_seen = std::max(m_seen, available);
    if (last <= floor)
        return;
    --last;
    Judge(r, available, last);
}

void CDayJudgement::Finish(DB_DRV_FrameInfo* r, size_t n, DB_DRV_Summary& s)
{
    // Judges every remaining pair up to the last record.
    Judge(r, n, n > 0 ? n - 1 : 0);
    const auto chosenSpeed = [this](const DB_DRV_FrameInfo& x) -> quint64 {
        return m_gps ? (x.GpsValid != 0 ? x.GpsSpeed : 0) : x.PulseSpeed;
    };
    if (m_derive)
        m_distanceSum += chosenSpeed(r[n - 1]);
    Counts& c = m_c;
    // The runs still open at the end are closed, even when the last pair was not judged.
    if (n >= 2) {
        // The runs are closed with the thresholds of the last pair's first record.
        const DB_DRV_CheckGroup& g = GroupOf(m_groups, r[n - 2]);
        m_os.Close(g.cntSpdSec, c.OverSpeedCount);
        m_oe.Close(g.cntEcoSpdSec, c.OverEcoCount);
        m_orpm.Close(g.cntRpmSec, c.OverRpmCount);
        // An idle run still open counts when it lasted longer than the group's idle time.
        if (m_idle > g.idleTime)
            ++c.IdlingCount;
    }
    s.TopSpeed = c.TopSpeed;
    s.AccelCount = c.AccelCount;
    s.StartCount = c.StartCount;
    s.IdlingCount = c.IdlingCount;
    s.BrakeCount = c.BrakeCount;
    s.OverEcoCount = c.OverEcoCount;
    s.OverSpeedCount = c.OverSpeedCount;
    s.OverSpeedSeconds = c.OverSpeedSeconds;
    s.OverRpmCount = c.OverRpmCount;
    s.OverEcoSeconds = c.OverEcoSeconds;
    s.OverRpmSeconds = c.OverRpmSeconds;
    s.MaxOverSpeed = c.MaxOverSpeed;
    if (m_derive)
        s.Distance = derivedaccel::Distance(double(m_distanceSum));
    // Averages over the moving seconds.
    if (m_moving > 0) {
        // The average is capped at the quint32 range; the average over speed is the mean of speed
        // less the group's limit, and can be negative.
        s.AverageSpeed = quint32(std::min<quint64>(m_speedSum / quint64(m_moving), std::numeric_limits<quint32>::max()));
        s.AverageOverSpeed = Clamped<qint32>(m_overSum / m_moving);
    } else {
        s.AverageSpeed = 0;
        // The records' group; group 0 when nothing was judged.
        s.AverageOverSpeed = Clamped<qint32>(-qint64((n > 0 ? GroupOf(m_groups, r[0]) : m_groups[0]).speed));
    }
}

void CDayJudgement::Judge(DB_DRV_FrameInfo* r, size_t n, size_t end)
{
    // The pass is made once for each speed source, and once for records that all carry one
    // check group (the usual load), so those tests leave the loop and the group's thresholds
    // stay in registers.
    const bool oneGroup = m_oneGroup >= 0;
    // Eight instantiations of Pass, chosen once per call rather than for each record.
    const auto run = [&]<bool deriving>() {
        if (m_gps)
            oneGroup ? Pass<true, true, deriving>(r, n, end) : Pass<true, false, deriving>(r, n, end);
        else
            oneGroup ? Pass<false, true, deriving>(r, n, end) : Pass<false, false, deriving>(r, n, end);
    };
    m_derive ? run.template operator()<true>() : run.template operator()<false>();
}

template <bool gps, bool oneGroup, bool deriving>
void CDayJudgement::Pass(DB_DRV_FrameInfo* r, size_t n, size_t end)
{
    // Counted in locals the compiler can keep in registers, then stored.
    const Groups groups = m_groups;
    // Used only for a single group; m_oneGroup is brought into the range of the list.
    const DB_DRV_CheckGroup single = groups[std::min<size_t>(size_t(std::max(m_oneGroup, 0)), groups.size() - 1)];
    Counts s = m_c;
    quint64 speedSum = m_speedSum;
    qint64 overSum = m_overSum;
    qint64 moving = m_moving;
    Run os = m_os, oe = m_oe, orpm = m_orpm;
    qint64 idle = m_idle;
    bool gap = m_gap;
    quint64 distanceSum = m_distanceSum;
    // The derivation continues from the run state left by the previous call.
    derivedaccel::Derived<gps> derived(r, n, m_runEnd, m_runValue);
    const auto chosenSpeed = [](const DB_DRV_FrameInfo& x) -> quint64 {
        return gps ? (x.GpsValid != 0 ? x.GpsSpeed : 0) : x.PulseSpeed;
    };
    qint16 nextAccel = m_nextAccel;
    // Only on the first call: record 0 has no predecessor to be derived from in the loop, so it is
    // handled here.
    if (!m_started) {
        m_started = true;
        nextAccel = n > 0 ? r[0].AccelX : 0;
        if constexpr (deriving) {
            r[0].DeviceAccelX = r[0].AccelX;
            nextAccel = derived.At(1);
            r[0].AccelX = nextAccel;
        }
    }
    size_t i = m_next;
    for (; i < end; ++i) {
        const DB_DRV_FrameInfo& p = r[i];
        DB_DRV_FrameInfo& c = r[i + 1];
        const qint64 dt = qint64(c.Time) - p.Time;
        const qint16 pAccel = nextAccel;
        if constexpr (deriving) {
            distanceSum += chosenSpeed(p);
            // nextAccel carries the value derived for c into the next pair as its pAccel, and
            // m_nextAccel carries it across calls, so each record is derived once.
            nextAccel = derived.At(i + 1, dt);
            c.DeviceAccelX = c.AccelX;
            c.AccelX = nextAccel;
        } else {
            nextAccel = c.AccelX;
        }
        const qint16 cAccel = nextAccel;
        const DB_DRV_CheckGroup& g = oneGroup ? single : GroupOf(groups, p);
        const DB_DRV_CheckGroup& g2 = oneGroup ? single : GroupOf(groups, c);
        // A pair whose first record has an implausible speed or RPM is left out of every judgement
        // below, runs and idle time included; distance and derivation above were already done.
        if (p.PulseSpeed > 1000 || p.GpsSpeed > 1000 || p.Rpm > 10000)
            continue;

        // With GPS as the source, speeds are judged only while the first record has a fix.
        if (!gps || p.GpsValid != 0) {
            const qint64 sp = gps ? p.GpsSpeed : p.PulseSpeed;
            const qint64 sc = gps ? c.GpsSpeed : c.PulseSpeed;
            // A speed is taken as the top or the largest excess only when the next second does not
            // rise by 20 or more.
            if (sp > qint64(s.TopSpeed) && sc - sp < 20)
                s.TopSpeed = quint32(sp);
            if (sp - g.speed > s.MaxOverSpeed && sc - sp < 20)
                s.MaxOverSpeed = Clamped<qint32>(sp - g.speed);
            if (sp != 0) {
                ++moving;
                speedSum += quint64(sp);
                overSum += sp - g.speed;
            }
            // The next record has no fix: the speed and acceleration tests wait, and after the gap
            // a run may go on even from length 0.
            if (gps && c.GpsValid == 0) {
                gap = true;
            } else {
                const bool goesOn = os.length > 0 || (gps && gap);
                // A run goes on at or above the limit at one-second steps and starts when speed
                // crosses the limit; otherwise Close decides with the group's seconds whether it
                // counts.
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
                    // A threshold reached from 10 or less counts as a start, above 10 as an
                    // acceleration.
                    if (sp <= 10)
                        ++s.StartCount;
                    else
                        ++s.AccelCount;
                }
                // Braking is the same crossing on the negated acceleration.
                if (-int(pAccel) < g.gx && -int(cAccel) >= g2.gx)
                    ++s.BrakeCount;
                gap = false;
            }
        }

        // RPM is judged whatever the speed source and whether or not there is a fix.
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
            // The idle run goes on only while the next record is idle too and follows within 0 to
            // 29 seconds; a 45-second gap ends it.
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
    // Saved so the next call resumes at the first pair not yet judged.
    m_next = i;
    m_nextAccel = nextAccel;
    m_runEnd = derived.RunEnd();
    m_runValue = derived.RunValue();
    m_c = s;
    m_speedSum = speedSum;
    m_overSum = overSum;
    m_moving = moving;
    m_os = os;
    m_oe = oe;
    m_orpm = orpm;
    m_idle = idle;
    m_gap = gap;
    m_distanceSum = distanceSum;
}
