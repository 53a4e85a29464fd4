/*
 * Gives access to a card through the folder it is mounted on, and refuses any card path that
 * passes through a symbolic link. Look, MakeFolder and both copies first ask LinkOnTheWay, then
 * act on the full path. Both copies go through CopyFileReplacing, which writes through a
 * QSaveFile, so the target is replaced only once the whole file has been written.
 */
#include "CFolderCardAccess.h"

#include "common/core/FailureText.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QSaveFile>
#include <sys/stat.h>

namespace sdcard {

namespace {

// Records which side failed and the reason, when asked, and returns false so a caller can return
// it at once; the flag is true for the side read from.
bool Fail(CopyFailure* failure, bool cardSide, const QString& words)
{
    if (failure)
        *failure = {cardSide, words};
    return false;
}

bool IsLink(const QString& path)
{
    struct stat st {};
    // lstat does not follow the link; a path that cannot be looked at counts as no link.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString LinkWords()
{
    return QStringLiteral("a symbolic link, which is not followed");
}

} // namespace

QString CFolderCardAccess::LinkOnTheWay(const QString& cardPath) const
{
    // The card's own folders and file only: a link among them may lead off the card.
    QString at = m_root;
    // Each prefix is checked in turn, so for pcsw/a.ini it checks root/pcsw and then
    // root/pcsw/a.ini. The first link found is returned, and the root itself is not checked.
    for (const QString& part : cardPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        if (IsLink(at))
            return at;
    }
    return {};
}

CFolderCardAccess::CFolderCardAccess(const QString& root) : m_root(root) {}

QString CFolderCardAccess::Full(const QString& cardPath) const
{
    // An empty card path stands for the card's root.
    return cardPath.isEmpty() ? m_root : m_root + QLatin1Char('/') + cardPath;
}

CardPathLook CFolderCardAccess::Look(const QString& cardPath) const
{
    if (const QString link = LinkOnTheWay(cardPath); !link.isEmpty())
        return {platform::Presence::Unreadable, link == Full(cardPath) ? LinkWords() : FailureLine(link, LinkWords())};
    const QString full = Full(cardPath);
    const platform::PathLook at = platform::LookAtPath(full);
    if (at.presence != platform::Presence::There)
        return {at.presence, platform::LookWords(at)};
    if (at.folder) {
        // A folder is read by listing it: a damaged one fails here, not at its own look.
        const platform::FolderListing listing = platform::ListFolder(full);
        return {listing.presence, listing.error == 0 ? QString() : SystemWords(listing.error)};
    }
    const platform::PathLook content = platform::LookAtFileContent(full);
    return {content.presence, platform::LookWords(content)};
}

bool CFolderCardAccess::MakeFolder(const QString& cardPath)
{
    return LinkOnTheWay(cardPath).isEmpty() && QDir().mkpath(Full(cardPath));
}

bool CFolderCardAccess::CopyFromCard(const QString& cardPath, const QString& localPath, CopyFailure* failure)
{
    if (const QString link = LinkOnTheWay(cardPath); !link.isEmpty())
        return Fail(failure, true, link == Full(cardPath) ? LinkWords() : FailureLine(link, LinkWords()));
    return CopyFileReplacing(Full(cardPath), localPath, failure);
}

bool CFolderCardAccess::CopyToCard(const QString& localPath, const QString& cardPath)
{
    return LinkOnTheWay(cardPath).isEmpty() && CopyFileReplacing(localPath, Full(cardPath));
}

bool CopyFileReplacing(const QString& from, const QString& to, CopyFailure* failure)
{
    // Looked at first by the shared rule, for the system's words when it cannot be read.
    const platform::PathLook look = platform::LookAtFileContent(from);
    if (look.presence != platform::Presence::There)
        return Fail(failure, true, platform::LookWords(look));
    QFile in;
    QString error;
    if (!platform::OpenRegularFile(in, from, &error))
        return Fail(failure, true, error);
    // A link where the copy goes would be written through (QSaveFile writes to its target).
    if (IsLink(to))
        return Fail(failure, false, LinkWords());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(failure, false, out.errorString());
    char buffer[65536];
    // Copies in 64 KiB pieces. A failed read is charged to the source side and a short write to
    // the target side, and cancelWriting leaves the old target as it was.
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return Fail(failure, true, in.errorString());
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            const QString words = out.errorString();
            out.cancelWriting();
            return Fail(failure, false, words);
        }
    }
    // commit() puts the written file in place of the target; when it fails, Fail records why and
    // the result is false.
    return out.commit() || Fail(failure, false, out.errorString());
}

} // namespace sdcard
