#pragma once
// What a file on disk is at a moment: its device and inode, its length and its modification
// time. What the program makes from a file and keeps (an index rebuilt from a recording, the
// event search's loaded indexes) is used only while the file still has the identity it was
// made from: a file replaced, written to or moved away since has another, or none.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (symbolic links followed); none when there is no such
// file or it cannot be looked at.
std::optional<FileIdentity> FileIdentityOf(const QString& path);

} // namespace platform
