/*
 * Names, recognises and deletes the rebuilt frame indexes kept in a temporary folder.
 * TempIndexFileName hashes the absolute path and, when one is found, the data file's identity, so
 * the name changes whenever that file is replaced or rewritten. IsTempIndexFileName accepts
 * exactly that form. DeleteTempIndexFiles removes only the files that match it.
 */
#include "TempIndexFiles.h"

#include "common/card/RecordingNames.h"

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
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QFileInfo(dataPath).absoluteFilePath().toUtf8());
    if (const std::optional<platform::FileIdentity> id = DataFileIdentity(dataPath)) {
        // The five identity values are hashed as their raw in-memory bytes, in the host's byte
        // order.
        const qint64 fields[] = {qint64(id->device), qint64(id->inode), id->size, id->modifiedSeconds,
                                 id->modifiedNanoseconds};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
    }
    return kPrefix + QString::fromLatin1(hash.result().toHex()) + kSuffix;
}

std::optional<platform::FileIdentity> DataFileIdentity(const QString& dataPath)
{
    if (std::optional<platform::FileIdentity> id = platform::FileIdentityOf(dataPath))
        return id;
    const QString found = FindDataFile(dataPath);
    // A second lookup runs only when FindDataFile returns a different name, because the lookup on
    // the same name has already failed.
    return found.isEmpty() || found == dataPath ? std::nullopt : platform::FileIdentityOf(found);
}

bool IsTempIndexFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^rlidx-[0-9a-f]{40}\\.mdx$"));
    return pattern.match(name).hasMatch();
}

int DeleteTempIndexFiles(const QString& folder)
{
    // An empty folder name counts as nothing to delete.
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
