#pragma once
// The event onsets of a loaded recording: each moment an event flag of the recorder (turn
// signal, acceleration, braking, shock, panic, speeding, continuous driving) switches on
// between two consecutive video frames; their line texts and the seek time of a picked line.

#include "roadlens/store/QV_FrameIdx.h"

#include <QString>
#include <optional>
#include <vector>

// The flags whose switching on is an onset; other bits of the event word are ignored.
constexpr quint16 kEventOnsetBits = 0x4000 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x1000 | 0x400 | 0x2000;

struct EventOnset {
    qint64 ms = 0;       // the later frame's time (the index's local seconds x 1000 + ms)
    quint16 flags = 0;   // its whole event word
};

// Compares each video entry with the next video entry after it (entries of other types are
// skipped) on the merged event word at offset 90; one onset for the later entry when any
// onset bit is clear in the first and set in the second. In index order.
std::vector<EventOnset> FindEventOnsets(const std::vector<QV_FrameIdx>& entries);

// "<date> hh:mm:ss.mmm   [<kind>]" with the date as DATEFORMAT says (1 month first, 2 day
// first, else year first).
QString FormatEventLine(qint64 ms, const QString& kind, int dateFormat);
// The moment written by FormatEventLine under the same DATEFORMAT; empty when the text does not
// hold one.
std::optional<qint64> ParseEventLineTime(const QString& line, int dateFormat);

// Where a picked event plays from: `preSeconds` before it, but not before the recording's start.
qint64 EventSeekTime(qint64 eventMs, qint64 preSeconds, qint64 recordingStartMs);
