#pragma once
// The folders of a card that could not be listed to their end (no permission, an I/O error, a
// damaged folder), with the error; the recordings in them are not listed. What the card scan
// finds, the lists keep and the load and the event search name.

#include <QString>
#include <QStringList>
#include <vector>

struct UnreadFolder {
    QString path;
    int error = 0;
    bool operator==(const UnreadFolder&) const = default;
};

// "<folder>: <the system's words>" for the first `named` folders, then a line saying how many
// more there are.
QStringList UnreadFolderLines(const std::vector<UnreadFolder>& folders, int named);
