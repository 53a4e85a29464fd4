#pragma once
// The event search's range for the recordings of a source, as the lists show them: from the
// start of the earliest to the end of the latest. Reads recordings (the last few of each list),
// so a card's load works it out on the walk's worker; no window.

#include "roadlens/media/lists/RecordingListText.h"
#include "roadlens/store/FrameIndexOptions.h"

#include <QStringList>
#include <atomic>
#include <vector>

struct SearchRange {
    qint64 fromSeconds = 0; // 0: no recording with a time, nothing to set
    qint64 toMs = 0;        // 0: the end is not known (the start alone is set)
};

// A list's recordings in its order, with the lines read ahead for them (may be empty).
struct SearchRangeList {
    QStringList paths;
    const RecordingListEntries* read = nullptr;
};

// The range in the time the lists show: "from" at the start of the earliest recording, "to" at
// the last picture of the latest one whose pictures can be read, or at its day's end when they
// cannot be read without a password; the lists are each in time order. Stops when `cancel`
// (may be null) is set, with what it has.
SearchRange FindSearchRange(const std::vector<SearchRangeList>& lists, const FrameIndexOptions& options,
                            const std::atomic<bool>* cancel = nullptr);
