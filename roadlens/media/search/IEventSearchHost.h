#pragma once
// What the event search panel needs of the rest of the program: the recording lists, the
// event list window, playback of the recording at a hit, the recorder's type and the card's
// titles, and the settings and host of its index loads. The main frame implements it.
// Interface thread only, except IndexHost's object, which the loads call from the worker.

#include "common/core/WinTypes.h"
#include "roadlens/store/FrameIndexOptions.h"
#include "roadlens/store/PicturePlace.h"

#include <QString>
#include <array>

class CRecordingLists;
class IFrameIndexHost;

class IEventSearchHost {
public:
    virtual ~IEventSearchHost() = default;

    // The recording list panel's lists; null when there are none.
    virtual CRecordingLists* RecordingLists() = 0;
    virtual void HideEventList() = 0;
    virtual void StopPlayback() = 0;
    // The local search manager's source mode, the recording it opens in list mode, and its
    // go-to: plays that recording from the time, loading it afresh when `reload` is set.
    virtual int SourceMode() const = 0;
    virtual QString ListPath() const = 0;
    // The recording on screen; empty where nothing is.
    virtual QString ShownPath() const = 0;
    virtual void SetListPath(const QString& path) = 0;
    // `hit`, when set, is the picture of that recording to show from (a search's hit): the
    // picture a second before it in the recording's order, whatever other picture bears its time.
    virtual bool GotoVideo(int reload, const SYSTEMTIME& time, const PicturePlace& hit) = 0;
    // The type byte of the recorder of the recording last loaded for playback.
    virtual int DeviceKind() const = 0;
    // The loaded card's titles of alarm inputs 1..4 and signals 1..4.
    virtual std::array<QString, 4> AlarmTitles() const = 0;
    virtual std::array<QString, 4> SignalTitles() const = 0;
    // The settings of an index load as they are now, and the host that asks for passwords.
    virtual FrameIndexOptions IndexOptions() const = 0;
    virtual IFrameIndexHost* IndexHost() = 0;
};
