#pragma once
// A range of recorded time as the backup and the movie export take it: the records of the
// recordings in their order, from the range's first picture to the last one before the first
// record after its end (the export looks at its pictures only). A recorder whose clock steps back inside it gives some times
// twice; every record between the two ends is in the range once, in the recording's order,
// whatever time it bears.
//
// The range's first picture is the picture it starts from, when one is given (a dialog opened
// on the picture shown and its start left as it is): the first picture of that picture's
// second in its own stretch of the recording. Otherwise a start time means the first picture,
// in the recording's order, at or after it: of a second held twice, its first pass.
//
// Times are the entries' own (local seconds after a playback or export load); channel 0's
// pictures place the range's start. Pure; any thread.

#include "PicturePlace.h"
#include "QV_FrameHeader.h"

#include <QtGlobal>
#include <functional>

class CRecordRange {
public:
    // The header of entry `index` of a recording's entries in their order (false: none).
    using HeaderAt = std::function<bool(int index, QV_FrameHeader& out)>;

    // `startSecond` and `endSecond` (inclusive) on the entries' clock; `from` the picture the
    // range starts from, or none.
    CRecordRange(qint64 startSecond, qint64 endSecond, PicturePlace from = {});

    qint64 StartSecond() const { return m_start; }
    qint64 EndSecond() const { return m_end; }
    const PicturePlace& From() const { return m_from; }

    // Among the `count` entries of the recording at `path`, the range's first picture: with
    // the picture to start from among them (same path, same place, same time), the first
    // picture of the start second that precedes it without a step back of the clock between
    // them; else the first picture that starts at or after the start second. -1 when the
    // entries hold none.
    int FirstPicture(const HeaderAt& at, int count, const QString& path) const;
    // The range's first record: `firstPicture`, or the records of other kinds just before it
    // that belong to its moment (a recorder writes the sound or position of a moment before
    // its picture): of the start second, not after the picture, and within a second of it.
    int FirstRecord(const HeaderAt& at, int firstPicture) const;
    // Whether `h`, met in the recording's order after the range's first record, lies past its
    // end: a record of a later second than the end.
    bool EndsAt(const QV_FrameHeader& h) const;

    // A picture of channel 0: what places the range's start.
    static bool IsRangePicture(const QV_FrameHeader& h) { return h.IsVideo() && h.channel == 0; }

private:
    qint64 m_start;
    qint64 m_end;
    PicturePlace m_from;
};
