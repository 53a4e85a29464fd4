#include "CCardFingerprint.h"

#include <QDirIterator>

namespace sdcard {

CCardFingerprint CCardFingerprint::Take(const QString& cardRoot)
{
    CCardFingerprint print;
    // What the preparation keeps and puts back, and the master marker a save writes beside them.
    print.m_files = platform::FileContentsOf(
        cardRoot, {QStringLiteral("config/setting.ini"), QStringLiteral("config/selfadj.ini"), QStringLiteral("config/time.ini"),
                   QStringLiteral("config/vehicleid.ini"), QStringLiteral("config/sdid.ini"), QStringLiteral("config/version.ini"),
                   QStringLiteral("config/master.ini"), QStringLiteral("driver.inf")});
    // Any file under media counts, whatever the recorder named it: the walk ends at the first.
    QDirIterator media(cardRoot + QStringLiteral("/media"), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    print.m_recordings = media.hasNext();
    return print;
}

} // namespace sdcard
