/*
 * Picks a name for a new user file. The time overload formats the time as the stem and hands it to
 * the stem overload. That overload tries the plain name first and then numbered variants until
 * QFileInfo finds no file with that name.
 */
#include "UniqueOutputPath.h"

#include <QDir>
#include <QFileInfo>

QString UniqueOutputPath(const QString& folder, const QDateTime& when, const QString& suffix, const QString& ext)
{
    return UniqueOutputPath(folder, when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + suffix, ext);
}

QString UniqueOutputPath(const QString& folder, const QString& stem, const QString& ext)
{
    QDir dir(folder);
    QString name = stem + ext;
    // The count starts at 2. For example, if "a.jpg" and "a (2).jpg" exist, the loop ends with "a
    // (3).jpg".
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
    return dir.filePath(name);
}
