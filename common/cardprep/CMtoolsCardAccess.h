#pragma once
// A card held in a FAT image file, reached through mtools (mattrib, mmd, mcopy) run from
// argument vectors: the card of the tests, where no FAT file system can be mounted.
//
// mtools matches wildcards in the paths it looks up; names are escaped for that, and a name
// that FAT cannot hold, or that mtools would read another way, is refused (the call fails).

#include "ICardAccess.h"
#include "platform/Process.h"

#include <QStringList>

namespace sdcard {

class CMtoolsCardAccess : public ICardAccess {
public:
    explicit CMtoolsCardAccess(const QString& image);

    // There where mattrib finds it, NotThere on mtools' own "not found", else Unreadable in
    // mtools' words (an image that cannot be opened or read).
    CardPathLook Look(const QString& cardPath) const override;
    bool MakeFolder(const QString& cardPath) override;
    bool CopyFromCard(const QString& cardPath, const QString& localPath, CopyFailure* failure = nullptr) override;
    bool CopyToCard(const QString& localPath, const QString& cardPath) override;

private:
    platform::ProcessResult Run(const QString& program, QStringList args) const;
    QString m_image;
};

} // namespace sdcard
