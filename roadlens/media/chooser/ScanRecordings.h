#pragma once
// The recordings of a card or folder: every "*.mdt" file (any case) exactly two folder levels
// below <root>/media/<kind> (day folders, then hour folders), as absolute paths that keep
// their case, in the order the file system lists them.

#include <QString>
#include <QStringList>

// kind: "normal" or "event". A root without media/<kind> (the flat layout, any other
// folder) gives an empty list, as does an empty root.
QStringList ScanRecordings(const QString& root, const QString& kind);
