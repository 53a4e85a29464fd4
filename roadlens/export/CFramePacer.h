#pragma once
// Places a recording's pictures on the movie's ticks, and its sound records in the movie's sound,
// by their recorded times. The movie runs at the recorded rate; tick k shows at `firstMs` + k /
// rate seconds, and a picture takes the tick nearest its time. A tick no picture reaches shows
// the picture before it again (a repeat); a picture whose tick is taken already, or that comes
// before the first tick, is only decoded (it may be the reference of those after it, and the
// picture a repeat shows). Pictures at or after `endMs` are not placed.
//
// Pictures, or sound records, that share one stamp (a recorder that stamps whole seconds) follow
// one another: a picture one tick later, a record where the one before ends.
//
// A jump of the recording's clock of more than kBreakSeconds forward (a clock set anew, a
// recording that resumes much later), and any step back of more than a tick, is not time that
// passed: the movie goes on at its next tick, and the times after it count from there, for the
// sound as for the pictures. A sound record belongs to the stretch of the picture nearest its
// time, so the records around a break are placed after the picture that follows them in the
// file: the recorder writes the sound of a moment before or after its pictures.

#include <QtGlobal>
#include <limits>

class CFramePacer {
public:
    static constexpr int kBreakSeconds = 10;

    struct Placement {
        int repeats = 0;    // of the last picture, before this one
        bool write = false; // this picture takes a tick; else it is only decoded
    };

    // The part of a sound record that the movie holds: its sample `first` goes to sample `at` of
    // the movie's sound, and `count` samples from there (none: the record lies outside).
    struct SoundPart {
        qint64 at = 0;
        qint64 first = 0;
        qint64 count = 0;
    };

    CFramePacer(int rate, qint64 firstMs, qint64 endMs);

    Placement Place(qint64 ms);
    // Repeats of the last picture that carry the movie to `endMs`; none before the first picture
    // or across a break, nor where the recording's next picture (`nextStamp`, the one past the
    // range, when known) lies a break away: the range ends in a gap that is no time that passed.
    int RepeatsToEnd(qint64 nextStamp = kNoStamp) const;
    static constexpr qint64 kNoStamp = std::numeric_limits<qint64>::min();
    qint64 Ticks() const { return m_ticks; }
    // Where a moment falls in a stream of `rate` samples a second that starts with tick 0, on
    // the clock of the pictures placed last.
    qint64 SampleAt(qint64 ms, int rate) const;
    // A sound record of `samples` samples stamped `ms`, recorded between the picture placed
    // before the last one and the one after the last one: what of it the movie holds up to
    // `endMs`, and where.
    SoundPart PlaceSound(qint64 ms, qint64 samples, int rate);

private:
    qint64 TickAt(double ms) const;
    qint64 EndTick() const;

    int m_rate;
    double m_firstMs; // the moment of tick 0; moved on at a break
    qint64 m_endMs;
    qint64 m_ticks = 0; // ticks given so far
    // The last picture's stamp and the moment it was placed at.
    qint64 m_pictureStamp = std::numeric_limits<qint64>::min();
    double m_pictureMs = 0;
    // The last picture broke the clock: the moment of tick 0 before it, and the stamp of the
    // picture before it.
    bool m_broke = false;
    double m_priorFirstMs = 0;
    qint64 m_priorStamp = 0;
    // The last sound record's stamp and the sample after it.
    qint64 m_soundStamp = std::numeric_limits<qint64>::min();
    qint64 m_soundEnd = 0;
};
