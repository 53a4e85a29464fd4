/*
 * Take reads, without following links, the named setting file and five companion names in its
 * folder into platform::FileContent records. UnreadLines turns each record with a nonzero error
 * into a failure line: the file's full path and the system's words for that error.
 */
#include "CConfigSnapshot.h"

#include "common/core/FailureText.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

CConfigSnapshot CConfigSnapshot::Take(const QString& settingPath)
{
    CConfigSnapshot snapshot;
    const QFileInfo setting(settingPath);
    // The defaulted operator== compares these vectors element by element, so this fixed order is
    // what lets two takes be compared.
    snapshot.m_files = platform::FileContentsOf(setting.path(),
                                                {setting.fileName(), QStringLiteral("selfadj.ini"), QStringLiteral("time.ini"),
                                                 QStringLiteral("vehicleid.ini"), QStringLiteral("sdid.ini"),
                                                 QStringLiteral("master.ini")},
                                                platform::Links::Refuse);
    return snapshot;
}

QStringList CConfigSnapshot::UnreadLines(const QString& settingPath) const
{
    const QDir folder = QFileInfo(settingPath).dir();
    QStringList lines;
    for (const platform::FileContent& file : m_files) {
        if (file.error != 0)
            lines << FailureLine(folder.filePath(file.name), SystemWords(file.error));
    }
    return lines;
}
