#include "CConfigSnapshot.h"

#include <QFileInfo>

CConfigSnapshot CConfigSnapshot::Take(const QString& settingPath)
{
    CConfigSnapshot snapshot;
    const QFileInfo setting(settingPath);
    // Through a link, as the pages read and the save writes.
    snapshot.m_files = platform::FileContentsOf(setting.path(), {setting.fileName(), QStringLiteral("selfadj.ini"),
                                                                 QStringLiteral("time.ini"), QStringLiteral("vehicleid.ini"),
                                                                 QStringLiteral("sdid.ini"), QStringLiteral("master.ini")});
    return snapshot;
}
