#pragma once
// A recorder that sets its clock while it records (from GPS), and one that lost a stretch of
// records: the records keep their file order; a clock step changes the recorded times of every
// record from its moment on, a gap leaves the records of its stretch out.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace cardgen {

// From `second` of the recording run on, the recorder's clock is `delta` seconds off (negative:
// it stepped back). Steps add up.
struct ClockStep {
    int second = 0;
    int delta = 0;
};

// The records of [second, second + length) of the run are missing.
struct RecordGap {
    int second = 0;
    int length = 0;
};

// "SECOND:DELTA" and "SECOND:LENGTH" as the command line spells them; false when malformed.
bool ParseClockStep(const QString& text, ClockStep& out);
bool ParseRecordGap(const QString& text, RecordGap& out);

// Milliseconds the recorder's clock is off at `runMs`.
qint64 ClockOffsetMs(const std::vector<ClockStep>& steps, qint64 runMs);
// True when the record of `runMs` falls into a gap.
bool InRecordGap(const std::vector<RecordGap>& gaps, qint64 runMs);

// Empty when the steps and gaps fit a run of `durationSeconds`, else what is wrong.
QString ValidateClockChanges(const std::vector<ClockStep>& steps, const std::vector<RecordGap>& gaps,
                             int durationSeconds);

} // namespace cardgen
