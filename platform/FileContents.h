#pragma once
// What a few small files hold at a moment: each by its size, modification time and a hash of
// its bytes, or that it is missing or not a regular file. Two takes of the same names compare
// equal only while every file is as it was: what tells a card's configuration changed since it
// was read, or a copy of a card from the card.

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
    bool operator==(const FileContent& other) const = default;
};

// The files `names` under `folder` as they are now (symbolic links followed), in the order given.
std::vector<FileContent> FileContentsOf(const QString& folder, const QStringList& names);

} // namespace platform
