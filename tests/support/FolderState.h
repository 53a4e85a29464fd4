#pragma once
// What a folder's files are, a line each (name, inode, size, modification time): equal before
// and after, nothing in it was written, replaced, added or removed.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sys/stat.h>

namespace testenv {

inline QStringList FolderState(const QString& folder)
{
    QStringList lines;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat st {};
        ::stat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &st);
        lines << QStringLiteral("%1 %2 %3 %4.%5").arg(name).arg(st.st_ino).arg(st.st_size).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    }
    return lines;
}

} // namespace testenv
