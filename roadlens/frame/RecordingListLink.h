#pragma once
// Playback's link to the recording lists, which are built later: the recording files
// queued to open (by the command line or a drop), and what plays one of them.

#include <QString>
#include <QStringList>
#include <functional>

struct RecordingListLink {
    // Paths queued for WM_USER_OPEN_FILES, in order.
    QStringList filePaths;
    // Plays the recording from its start; false when it cannot be opened. Unset: nothing can
    // be played yet.
    std::function<bool(const QString& path)> openRecording;
};
