#pragma once
// What plays a recording that the recording lists open (WM_USER_OPEN_RECORDING); tests put a
// stand-in here.

#include <QString>
#include <functional>

struct RecordingListLink {
    // Plays the recording from its start; false when it cannot be opened. Unset: nothing can
    // be played yet.
    std::function<bool(const QString& path)> openRecording;
};
