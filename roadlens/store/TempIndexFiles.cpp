#include "TempIndexFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kPrefix = QStringLiteral("rlidx-");
const QString kSuffix = QStringLiteral(".mdx");
} // namespace

QString TempIndexFileName(const QString& dataPath)
{
    const QByteArray full = QFileInfo(dataPath).absoluteFilePath().toUtf8();
    return kPrefix + QString::fromLatin1(QCryptographicHash::hash(full, QCryptographicHash::Sha1).toHex()) + kSuffix;
}

bool IsTempIndexFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^rlidx-[0-9a-f]{40}\\.mdx$"));
    return pattern.match(name).hasMatch();
}

int DeleteTempIndexFiles(const QString& folder)
{
    if (folder.isEmpty())
        return 1;
    // The names are matched here rather than by a name filter, which would build its pattern
    // anew for every frame index made.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        if (!IsTempIndexFileName(it.fileName()))
            continue;
        if (!QFile::remove(it.filePath()))
            return 0;
    }
    return 1;
}
