#pragma once
// What the event list window needs of the player: the recording loaded for playback, the
// card's pre-event time and the seek. Interface thread.

#include "common/core/WinTypes.h"
#include "roadlens/store/QV_FrameIdx.h"

#include <QString>
#include <vector>

class IEventListHost {
public:
    virtual ~IEventListHost() = default;

    // The loaded recording's index entries in index order (empty when none is loaded).
    virtual const std::vector<QV_FrameIdx>& LoadedEntries() const = 0;
    // The recorder type of the loaded recording, which names turn events.
    virtual int RecorderType() const = 0;
    // The loaded recording's start (local ms).
    virtual qint64 RecordingStartMs() const = 0;
    // [RECORD] EVTREC_PRE of the loaded card in seconds.
    virtual qint64 EventPreRecordSeconds() const = 0;
    // The text of the recording list panel's selected normal-list item; empty when none.
    virtual QString SelectedNormalItemText() const = 0;
    // Stops playback (the search panel's stop) and goes to the local time.
    virtual void StopAndGoTo(const SYSTEMTIME& time) = 0;
};
