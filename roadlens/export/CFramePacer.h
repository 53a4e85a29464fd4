#pragma once
// Frame pacing of the video export: every recorded second that begins with an I-frame gets
// exactly `rate` pictures in the movie. A second with fewer pictures is filled with repeats of
// its last picture when the next I-frame arrives; pictures beyond the rate are dropped. A
// second that does not begin with an I-frame is not filled (its pictures count on from the
// previous I-frame). Recording time stamps play no part: the movie runs at the rate.

class CFramePacer {
public:
    explicit CFramePacer(int rate) : m_rate(rate) {}

    // Repeats of the previous picture owed before this picture is read.
    int RepeatsBefore(bool keyFrame) const;
    // This picture was read: true when it goes into the movie.
    bool Take(bool keyFrame);

    int FramesInSecond() const { return m_frames; }

private:
    int m_rate;
    int m_frames = 0;
};
