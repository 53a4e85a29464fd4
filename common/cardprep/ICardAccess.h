#pragma once
// The files of a card, by paths relative to its root with '/' between the parts (empty: the
// root). The mounted folder in real use; tests also reach a FAT image through mtools.

#include "platform/PathPresence.h"

#include <QString>

namespace sdcard {

// What a look at a card path found: there and readable, not there, or there and unreadable
// (never taken for not there); `words` say why not, in the system's or the tool's words.
struct CardPathLook {
    platform::Presence presence = platform::Presence::NotThere;
    QString words;
};

// Why a copy from the card failed: the card's file could not be read (`cardSide`), or the copy
// could not be written where it goes; `words` in the system's or the tool's words.
struct CopyFailure {
    bool cardSide = false;
    QString words;
};

class ICardAccess {
public:
    virtual ~ICardAccess() = default;
    // A folder is There when it can be listed, a file when it can be opened and read.
    virtual CardPathLook Look(const QString& cardPath) const = 0;
    // True when the folder exists afterwards.
    virtual bool MakeFolder(const QString& cardPath) = 0;
    // Each copy overwrites its target; false when the copy did not complete, with why in
    // `failure` when given.
    virtual bool CopyFromCard(const QString& cardPath, const QString& localPath, CopyFailure* failure = nullptr) = 0;
    virtual bool CopyToCard(const QString& localPath, const QString& cardPath) = 0;
};

} // namespace sdcard
