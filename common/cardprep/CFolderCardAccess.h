#pragma once
// A card reached as a folder: its mount point.

#include "ICardAccess.h"

namespace sdcard {

class CFolderCardAccess : public ICardAccess {
public:
    explicit CFolderCardAccess(const QString& root);

    CardPathLook Look(const QString& cardPath) const override;
    bool MakeFolder(const QString& cardPath) override;
    bool CopyFromCard(const QString& cardPath, const QString& localPath, CopyFailure* failure = nullptr) override;
    bool CopyToCard(const QString& localPath, const QString& cardPath) override;

private:
    QString Full(const QString& cardPath) const;
    QString m_root;
};

// Copies `from` over `to` through a temporary file beside `to`, so a failed copy leaves the
// old file whole. On a failure, `failure` (when given) tells whether `from` could not be read.
bool CopyFileReplacing(const QString& from, const QString& to, CopyFailure* failure = nullptr);

} // namespace sdcard
