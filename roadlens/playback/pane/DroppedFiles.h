#pragma once
// Files dropped on a pane: recordings to open and whether anything else came with them.

#include <QString>
#include <QStringList>
#include <functional>

// Dropped paths sorted into the recordings to open (".mdt" paths) and whether an unsupported
// file was among them.
struct DropResult {
    QStringList queued;
    bool unsupported = false;
};
DropResult ClassifyDroppedFiles(const QStringList& paths, const std::function<bool(const QString&)>& exists);
