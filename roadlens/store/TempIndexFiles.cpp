#include "TempIndexFiles.h"

#include <QCryptographicHash>
#include <QDir>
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
    const QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files | QDir::System | QDir::Hidden | QDir::CaseSensitive);
    for (const QFileInfo& f : files) {
        if (!IsTempIndexFileName(f.fileName()))
            continue;
        if (!QFile::remove(f.absoluteFilePath()))
            return 0;
    }
    return 1;
}
