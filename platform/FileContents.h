#pragma once
// What a few small files hold at a moment: each by its size, modification time and a hash of
// its bytes, or that it is missing or not a regular file. Two takes of the same names compare
// equal only while every file is as it was: what tells a card's configuration changed since it
// was read, or a copy of a card from the card.

#include "PathPresence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

struct FileContent {
    QString name; // as given, relative to the folder
    int state = 0; // 0 not there, 1 a regular file (size, time, hash), 2 something else or unreadable
    qint64 size = 0;
    qint64 modifiedNs = 0;
    QByteArray hash; // SHA-256; empty for a file above 16 MiB, known by size and time alone
    // State 2 from a look or read that failed: its errno (EACCES, EIO); 0 for a file of another
    // kind, or a link not followed. Not compared: the caller asks it, as what could not be read
    // is neither the same nor changed.
    int error = 0;
    bool operator==(const FileContent& other) const
    {
        return name == other.name && state == other.state && size == other.size && modifiedNs == other.modifiedNs &&
               hash == other.hash;
    }
};

// The files `names` under `folder` as they are now, in the order given; symbolic links followed,
// or with Links::Refuse known as state 2 unread.
std::vector<FileContent> FileContentsOf(const QString& folder, const QStringList& names, Links links = Links::Follow);

} // namespace platform
