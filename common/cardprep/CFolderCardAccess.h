#pragma once
// A card reached as a folder: its mount point.

#include "ICardAccess.h"

namespace sdcard {

// No symbolic link on the card is followed, in a look, a copy or a folder made: one may lead off
// the card (a file system other than FAT can hold them). A kept file that is a link, or lies
// under one, cannot be read (named as such); nothing is written where one is on the way.
class CFolderCardAccess : public ICardAccess {
public:
    explicit CFolderCardAccess(const QString& root);

    CardPathLook Look(const QString& cardPath) const override;
    bool MakeFolder(const QString& cardPath) override;
    bool CopyFromCard(const QString& cardPath, const QString& localPath, CopyFailure* failure = nullptr) override;
    bool CopyToCard(const QString& localPath, const QString& cardPath) override;

private:
    QString Full(const QString& cardPath) const;
    // The first of the path's parts that is a symbolic link, as a full path; empty when none.
    QString LinkOnTheWay(const QString& cardPath) const;
    QString m_root;
};

// Copies `from` over `to` through a temporary file beside `to`, so a failed copy leaves the
// old file whole; a link at `to` is refused, never written through. On a failure, `failure` (when given) tells whether `from` could not be read.
bool CopyFileReplacing(const QString& from, const QString& to, CopyFailure* failure = nullptr);

} // namespace sdcard
