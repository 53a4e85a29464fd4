#pragma once
// Places a recording's pictures on the movie's ticks by their recorded times. The movie runs at
// the recorded rate; tick k shows at `firstMs` + k / rate seconds, and a picture takes the tick
// nearest its time. A tick no picture reaches shows the picture before it again (a repeat); a
// picture whose tick is taken already, or that comes before the first tick, is only decoded (it
// may be the reference of those after it, and the picture a repeat shows). Pictures at or after
// `endMs` are not placed.
//
// A jump of the recording's clock of more than kBreakSeconds either way (a clock set anew, a
// recording that resumes much later) is not filled: the movie goes on at its next tick, and the
// times after it count from there, for the sound as for the pictures.

#include <QtGlobal>

class CFramePacer {
public:
    static constexpr int kBreakSeconds = 10;

    struct Placement {
        int repeats = 0;    // of the last picture, before this one
        bool write = false; // this picture takes a tick; else it is only decoded
    };

    CFramePacer(int rate, qint64 firstMs, qint64 endMs);

    Placement Place(qint64 ms);
    // Repeats of the last picture that carry the movie to `endMs`; none before the first picture
    // or across a break.
    int RepeatsToEnd() const;
    qint64 Ticks() const { return m_ticks; }
    // Where a moment falls in a stream of `rate` samples a second that starts with tick 0.
    qint64 SampleAt(qint64 ms, int rate) const;

private:
    qint64 TickAt(qint64 ms) const;
    qint64 EndTick() const;

    int m_rate;
    double m_firstMs; // the moment of tick 0; moved on at a break
    qint64 m_endMs;
    qint64 m_ticks = 0; // ticks given so far
};
