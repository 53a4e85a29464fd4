#pragma once
// The files of a card, by paths relative to its root with '/' between the parts. The mounted
// folder in real use; tests also reach a FAT image through mtools.

#include <QString>

namespace sdcard {

class ICardAccess {
public:
    virtual ~ICardAccess() = default;
    virtual bool Exists(const QString& cardPath) const = 0;
    // True when the folder exists afterwards.
    virtual bool MakeFolder(const QString& cardPath) = 0;
    // Each copy overwrites its target; false when the copy did not complete.
    virtual bool CopyFromCard(const QString& cardPath, const QString& localPath) = 0;
    virtual bool CopyToCard(const QString& localPath, const QString& cardPath) = 0;
};

} // namespace sdcard
