/*
 * Builds "<time><suffix><ext>" in the folder. When that file exists it tries " (2)", " (3)" and so
 * on until a name is free.
 */
#include "PaneLogic.h"

#include <QDir>
#include <QFileInfo>

QString UniqueOutputPath(const QString& folder, const QDateTime& when, const QString& suffix, const QString& ext)
{
    const QString stem = when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + suffix;
    QDir dir(folder);
    QString name = stem + ext;
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
    return dir.filePath(name);
}
