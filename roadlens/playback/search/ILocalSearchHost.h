#pragma once
// What the local search manager needs of the main frame: the ids of the opened recording, the
// shared progress window, a message box and the event search's results. Called on the
// interface thread.
#include <QString>
#include <functional>

class ILocalSearchHost {
public:
    virtual ~ILocalSearchHost() = default;
    // Vehicle and driver ids of the opened recording; two empty texts when it is closed.
    virtual void SetRecordIDs(const QString& vehicleId, const QString& driverId) = 0;
    virtual void HideProgress() = 0;
    // Runs a long step (a recording's load) so that the progress window keeps painting and
    // nothing else reaches the recording store meanwhile; returns when the step has ended.
    virtual void RunLongStep(const std::function<void()>& step) { step(); }
    // A modal message box with an OK button and the application's title.
    virtual void ShowMessage(const QString& text) = 0;
    // Frees what the event search loaded and empties its results.
    virtual void ClearEventSearchResults() = 0;
};
