#pragma once
// What Roadlens takes from its command line: the debug switch and a recording to open.

#include <QString>
#include <QStringList>

struct CommandLine {
    bool debug = false;     // an argument "debug" or "/debug", any case
    QString recordingPath;  // absolute path of the data file to open; empty when none was named
};

// Arguments without the program's own name. The first argument whose extension is ".mdt" or
// ".mdd" (any case) names the recording: quotes around it are removed, it is made absolute
// against `currentFolder` and keeps its case, and ".mdd" becomes ".mdt". A path through a folder
// named "debug" is a path, not the switch.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder);
