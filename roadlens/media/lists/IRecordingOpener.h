#pragma once
// How the recording lists open a recording: as a selection in the list does, the main frame
// stops playback and plays the recording (WM_USER_OPEN_RECORDING, then the local search
// manager's GotoVideo). Interface thread.

#include <QString>

class IRecordingOpener {
public:
    virtual ~IRecordingOpener() = default;

    // Opens the recording from its start; `withMask` non-zero when the caller has loaded the
    // recording's backup privacy mask itself. False when it could not be opened.
    virtual bool OpenRecording(const QString& path, int withMask) = 0;
    // After opening the previous recording for backward play: the index cursors on its last
    // records and the play position at its last picture (GotoVideoOffset with its end time).
    virtual void GoToRecordingEnd() = 0;
};
