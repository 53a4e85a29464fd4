#pragma once
// What the frame index needs of the main frame and its views. A load runs on any thread and
// touches no window itself: it reports through this interface, and the real host forwards to
// its windows on the interface thread. Tests plug in fakes.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class IRouteSink;
class ISensorSink;
class ITimeRangeSink;

class IFrameIndexHost {
public:
    virtual ~IFrameIndexHost() = default;

    // Shows the shared progress window with the text (empty: its loading text), or hides it.
    virtual void ShowProgress(bool show, const QString& text) = 0;
    // Progress of the running load or rebuild, 0..100.
    virtual void SetProgress(int percent) = 0;

    // Asks the user for a recording's password. `check` tells whether a typed number is the
    // recording's, so the prompt can refuse a wrong one and stay open. Returns the accepted
    // number, or nothing when the user cancelled. May be called from any thread; blocks until
    // the interface thread has an answer.
    virtual std::optional<int> AskRecordingPassword(const std::function<bool(int)>& check) = 0;

    // Vehicle and driver ids of the opened recording (two empty texts on close).
    virtual void SetRecordIDs(const QString& vehicleId, const QString& driverId) = 0;
    // Recorder type byte of the first record of the index loaded for playback.
    virtual void SetRecorderType(quint8 type) = 0;
    // Empties the current external-device record (type and data).
    virtual void ClearExternalRecord() = 0;
    // Clears the picture of the channel's video pane (a seek found no picture for it).
    virtual void ClearPanePicture(int channel) { Q_UNUSED(channel); }

    // The views a playback load hands its results to; null when there is none.
    virtual IRouteSink* RouteSink() { return nullptr; }
    virtual ISensorSink* SensorSink() { return nullptr; }
    virtual ITimeRangeSink* TimeRangeSink() { return nullptr; }

    // The host of the running program, set once the main frame exists; null before. Frame
    // indexes constructed without a host of their own use it.
    static IFrameIndexHost* Current();
    static void SetCurrent(IFrameIndexHost* host);
};
