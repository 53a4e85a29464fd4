#pragma once
// A card held in a FAT image file, reached through mtools (mattrib, mmd, mcopy) run from
// argument vectors: the card of the tests, where no FAT file system can be mounted.
//
// mtools matches wildcards in the paths it looks up; names are escaped for that, and a name
// that FAT cannot hold, or that mtools would read another way, is refused (the call fails).

#include "ICardAccess.h"

#include <QStringList>

namespace sdcard {

class CMtoolsCardAccess : public ICardAccess {
public:
    explicit CMtoolsCardAccess(const QString& image);

    bool Exists(const QString& cardPath) const override;
    bool MakeFolder(const QString& cardPath) override;
    bool CopyFromCard(const QString& cardPath, const QString& localPath) override;
    bool CopyToCard(const QString& localPath, const QString& cardPath) override;

private:
    bool Run(const QString& program, QStringList args) const;
    QString m_image;
};

} // namespace sdcard
