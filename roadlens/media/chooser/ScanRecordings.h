#pragma once
// The recordings of a card or folder: every "*.mdt" file (any case) exactly two folder levels
// below <root>/media/<kind> (day folders, then hour folders), as absolute paths that keep
// their case, in the order the file system lists them. A folder that could not be listed to its
// end (no permission, an I/O error, a damaged folder) is named with its error, and what it
// listed before the error is kept; a folder that is not there is no error. A <root>/media that
// cannot be read is named itself, in place of <root>/media/<kind>.

#include "roadlens/media/lists/UnreadFolders.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

struct RecordingScan {
    QStringList paths;
    std::vector<UnreadFolder> unread;
    bool cancelled = false; // the walk stopped on its cancel flag: it is not whole
};

// How a walk on a worker is followed and stopped; all may be left unset.
struct ScanControl {
    const std::atomic<bool>* cancel = nullptr; // set: the walk stops before its next folder
    std::atomic<int>* found = nullptr;         // counts the recordings as they are found
    std::function<void(const QString& folder)> beforeFolder; // before each folder is listed
};

// kind: "normal" or "event". A root without media/<kind> (the flat layout, any other
// folder) gives no recordings, as does an empty root.
RecordingScan ScanRecordings(const QString& root, const QString& kind, const ScanControl& control = {});
