#pragma once
// What the record-time table needs from the windows around it: the day the calendar chose and
// the chosen-recording pair, both kept by the main frame; the recorded segments of an hour
// table, read by the local search manager; and the duplicate chooser, a modal dialog.

#include "common/core/WinTypes.h"
#include "roadlens/store/QV_RttSegment.h"

#include <array>
#include <functional>

class IRecTimeTableHost {
public:
    virtual ~IRecTimeTableHost() = default;
    // The calendar's chosen day: year, month and day are used.
    virtual SYSTEMTIME CalendarDate() const = 0;
    // The first two words of the chosen segment (its sequence number first); 0, 0 for a minute
    // with one recording or when nothing was chosen.
    virtual void SetChosenRecording(qint32 first, qint32 second) = 0;
};

// Up to 10 segments around a local time; the result is how many were written (0..10).
using RecordSegments = std::array<QV_RttSegment, 10>;
using FindRecordSegmentsFn = std::function<int(const SYSTEMTIME& time, RecordSegments& out)>;

// Shows the candidates (`count` of them) modally and writes the row the user chose; true
// when the user confirmed with OK.
using ChooseDuplicateFn = std::function<bool(int count, const RecordSegments& segments, int& chosen)>;
