#pragma once
// What the frame index needs of the main frame and its views. A load runs on any thread and
// touches no window itself: it reports through this interface, and the real host forwards to
// its windows on the interface thread. Tests plug in fakes.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class ILoadedIndexSink;

class IFrameIndexHost {
public:
    virtual ~IFrameIndexHost() = default;

    // Shows the shared progress window with the text (empty: its loading text), or hides it.
    virtual void ShowProgress(bool show, const QString& text) = 0;
    // Progress of the running load or rebuild, 0..100.
    virtual void SetProgress(int percent) = 0;
    // The load is still working: called on the loading thread at short intervals of its work
    // (a few milliseconds at most), whether or not the percentage moved. A host whose loads
    // hold its interface thread lets its windows paint here.
    virtual void Working() {}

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

    // Where every playback load hands the loaded index (the views' feed); null when none.
    // Called on the loading thread.
    virtual ILoadedIndexSink* LoadedIndexSink() { return nullptr; }
};
