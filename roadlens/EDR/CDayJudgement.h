#pragma once
// The judgement's pass over the loaded seconds of a day, in parts: a load may judge the seconds
// its logs so far settle while later logs are still read, then end the pass once the day is
// whole; the counts are those of one pass over the whole day. With `derive`, each second gets
// its acceleration from the speed just before it is judged (in place; the recorded value goes to
// DeviceAccelX) and the distance is summed.

#include "DB_DRV_FrameInfo.h"
#include "DB_DRV_Summary.h"
#include "roadlens/app/EdrSettings.h"

#include <array>
#include <cstddef>

class CDayJudgement {
public:
    using Groups = std::array<DB_DRV_CheckGroup, 10>;

    // `oneGroup`: the check group every record carries, or negative when they may differ. The
    // counts start from those of `summary` (a judgement adds to what it holds).
    CDayJudgement(const Groups& groups, int oneGroup, bool gps, bool derive, const DB_DRV_Summary& summary);

    // Judges the seconds of records [0, available) that no later record changes: those up to
    // the last one that follows its predecessor by one second. With `derive`, only once the
    // day has at least the records a derivation needs (the caller's part).
    void Advance(DB_DRV_FrameInfo* records, size_t available);
    // Judges the rest of the day's `n` records, closes the runs still open and writes the
    // counts, margins, averages and (deriving) the distance into `summary`; its other fields
    // are left alone.
    void Finish(DB_DRV_FrameInfo* records, size_t n, DB_DRV_Summary& summary);

    // Whether a pass made with these arguments is this one.
    bool Matches(const Groups& groups, int oneGroup, bool gps, bool derive) const;
    // How many records at the start have their acceleration derived so far.
    size_t DerivedRecords() const { return m_started && m_derive ? m_next + 1 : 0; }

private:
    // The summary fields the pass counts.
    struct Counts {
        quint32 TopSpeed, AccelCount, StartCount, IdlingCount, BrakeCount, OverEcoCount, OverSpeedCount,
            OverSpeedSeconds, OverRpmCount, OverEcoSeconds, OverRpmSeconds;
        qint32 MaxOverSpeed;
    };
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

    // Judges the pairs (i, i + 1) for i from m_next up to `end` (excluded), with `n` records there.
    void Judge(DB_DRV_FrameInfo* records, size_t n, size_t end);
    template <bool gps, bool oneGroup, bool deriving>
    void Pass(DB_DRV_FrameInfo* records, size_t n, size_t end);

    Groups m_groups;
    int m_oneGroup;
    bool m_gps;
    bool m_derive;

    bool m_started = false; // record 0 has its acceleration
    size_t m_next = 0;      // the next pair to judge starts here
    size_t m_seen = 0;      // records past m_next and before this hold no one-second step
    qint16 m_nextAccel = 0; // the acceleration of record m_next
    size_t m_runEnd = 0;    // the derivation's run after gaps
    qint16 m_runValue = 0;

    Counts m_c;
    quint64 m_speedSum = 0;
    qint64 m_overSum = 0;
    qint64 m_moving = 0;
    Run m_os, m_oe, m_orpm;
    qint64 m_idle = 0;
    bool m_gap = false; // GPS speed: the later second of a pair had no fix
    // The distance's sum of the chosen speed over every record, when the pass derives.
    quint64 m_distanceSum = 0;
};
