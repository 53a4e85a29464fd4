#include "CFolderCardAccess.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sdcard {

CFolderCardAccess::CFolderCardAccess(const QString& root) : m_root(root) {}

QString CFolderCardAccess::Full(const QString& cardPath) const
{
    return m_root + QLatin1Char('/') + cardPath;
}

bool CFolderCardAccess::Exists(const QString& cardPath) const
{
    return QFileInfo::exists(Full(cardPath));
}

bool CFolderCardAccess::MakeFolder(const QString& cardPath)
{
    return QDir().mkpath(Full(cardPath));
}

bool CFolderCardAccess::CopyFromCard(const QString& cardPath, const QString& localPath)
{
    return CopyFileReplacing(Full(cardPath), localPath);
}

bool CFolderCardAccess::CopyToCard(const QString& localPath, const QString& cardPath)
{
    return CopyFileReplacing(localPath, Full(cardPath));
}

bool CopyFileReplacing(const QString& from, const QString& to)
{
    QFile in;
    if (!platform::OpenRegularFile(in, from, nullptr))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace sdcard
