#include "BackupSets.h"

#include "BackupNames.h"

#include "common/card/RecordingNames.h"
#include "common/core/FailureText.h"
#include "common/core/LeftoverTemporaries.h"
#include "common/core/PathUtils.h"
#include "common/core/TimeBase.h"
#include "common/core/UniqueOutputPath.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"
#include "platform/OutputFiles.h"
#include "platform/PathPresence.h"
#include "platform/RegularFile.h"
#include "roadlens/media/lists/BackupMemo.h"
#include "roadlens/store/MemoText.h"
#include "roadlens/store/RecordStartTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QLatin1String kMemoExt(".txt");

// The file of that path in any case of its extension; the path itself when none exists.
QString ExistingSpelling(const QString& path, const QString& ext)
{
    const QString found = FindRecordingFile(path, ext);
    return found.isEmpty() ? path : found;
}

QString ErrnoText(int error) { return SystemWords(error); }

// A copy of one file of a set while it is written: its temporary stays locked while `fd` is open.
struct PendingCopy {
    QString path;      // the final name
    QString temporary; // the name while written
    int fd = -1;
};

// Copies `from` into a new locked temporary beside `to`, whole and on disk; the copy stays
// under that name for the caller to rename. Only a regular file is read: a link to a pipe or a
// device would block or never end. The reason it failed, naming the file, or empty, with the
// system's words in `words`; a copy that fails removes its temporary.
QString CopyToTemporary(const QString& from, const QString& to, PendingCopy& copy, QString& words)
{
    QString error;
    const int in = platform::OpenRegularFile(from, &error);
    if (in < 0) {
        const QString prefix = QStringLiteral("Cannot open %1: ").arg(from);
        words = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
        return error;
    }
    QString temp;
    const int out = platform::CreateLockedTemporary(to, platform::OutputFileMode(), &temp);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        words = ErrnoText(e);
        return QStringLiteral("Cannot create %1: %2").arg(to, words);
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            words = ErrnoText(errno);
            error = QStringLiteral("Cannot read %1: %2").arg(from, words);
        }
        if (n <= 0)
            break;
        for (ssize_t done = 0; error.isEmpty() && done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                words = ErrnoText(w < 0 ? errno : EIO);
                error = QStringLiteral("Cannot write %1: %2").arg(temp, words);
            }
            done += std::max<ssize_t>(w, 0);
        }
        if (!error.isEmpty())
            break;
    }
    ::close(in);
    // On disk before it takes its name: a name never stands for bytes that are not there.
    if (error.isEmpty() && ::fdatasync(out) != 0) {
        words = ErrnoText(errno);
        error = QStringLiteral("Cannot write %1: %2").arg(temp, words);
    }
    if (!error.isEmpty()) {
        ::unlink(QFile::encodeName(temp).constData());
        ::close(out);
        return error;
    }
    copy = {to, temp, out};
    return {};
}

// The copies' temporaries go, then their locks.
void DropCopies(std::vector<PendingCopy>& copies)
{
    for (const PendingCopy& copy : copies) {
        ::unlink(QFile::encodeName(copy.temporary).constData());
        ::close(copy.fd);
    }
    copies.clear();
}

// Each temporary under its final name (never over a file), the memo, which makes the browser
// list the set, last; then the locks go. The reason it failed, naming the file, or empty, with
// the name of the file that could not take its name and the system's words in `name` and
// `words`; then none of the copies stays.
QString FinishCopies(std::vector<PendingCopy>& copies, QString& name, QString& words)
{
    std::stable_partition(copies.begin(), copies.end(),
                          [](const PendingCopy& c) { return !c.path.endsWith(kMemoExt, Qt::CaseInsensitive); });
    for (size_t i = 0; i < copies.size(); ++i) {
        if (platform::RenameNoReplace(copies[i].temporary, copies[i].path))
            continue;
        words = ErrnoText(errno);
        name = QFileInfo(copies[i].path).fileName();
        const QString error = QStringLiteral("Cannot write %1: %2").arg(copies[i].path, words);
        for (size_t named = 0; named < i; ++named)
            QFile::remove(copies[named].path);
        DropCopies(copies);
        return error;
    }
    for (const PendingCopy& copy : copies)
        ::close(copy.fd);
    copies.clear();
    return {};
}

// Trace lines of the export: the program's log of why a copy failed.
void Trace(const QString& line)
{
    TraceLog(LogLocation(__LINE__, __FILE_NAME__), "%s", qUtf8Printable(line));
}

// Removes the temporaries that exports killed on the way left in the "EXPORT_*" folders of
// `target` (those a running export holds locked stay), and the folders that leaves empty.
void RemoveUnfinishedExports(const QString& target)
{
    const QDir::Filters dirs = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    const QDir root(target);
    for (const QString& name : root.entryList({QStringLiteral("EXPORT_*")}, dirs | QDir::CaseSensitive)) {
        const QDir exported(root.filePath(name));
        bool emptied = false;
        for (const QString& category : exported.entryList(dirs | QDir::Hidden)) {
            if (RemoveLeftoverTemporaries(exported.filePath(category), IsBackupFileName) > 0 &&
                exported.rmdir(category))
                emptied = true;
        }
        if (emptied)
            root.rmdir(name);
    }
}

// Names read from `folder` in name order; what stopped the listing goes to `unread` as a failure
// box's line.
QStringList ListedNames(const QString& folder, QStringList* unread)
{
    platform::FolderListing listing = platform::ListFolder(folder);
    if (listing.presence == platform::Presence::Unreadable && unread)
        *unread << FailureLine(folder, SystemWords(listing.error));
    std::sort(listing.names.begin(), listing.names.end());
    return listing.names;
}

// A regular file at `path`, or one that could not be looked at (its open names why). A pipe or a
// device, or a link to one, would block a read or never end it.
bool FileOrUnread(const QString& path)
{
    const platform::PathLook look = platform::LookAtPath(path);
    return look.regularFile || look.presence == platform::Presence::Unreadable;
}

// The data file of the memo title among a folder's names (`byCase`: the names by their lower
// case): "<title>.mdt", "<title>.MDT", then the extension in any case; empty when none is a file.
QString DataFileAmong(const QMultiHash<QString, QString>& byCase, const QString& folder, const QString& title)
{
    const QString lower = title + QStringLiteral(".mdt");
    QStringList candidates = byCase.values(lower.toLower());
    candidates.removeIf([&](const QString& name) { return !name.startsWith(title); });
    std::sort(candidates.begin(), candidates.end(), [&](const QString& a, const QString& b) {
        const auto rank = [&](const QString& name) { return name == lower ? 0 : name == title + QStringLiteral(".MDT") ? 1 : 2; };
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    for (const QString& name : candidates)
        if (FileOrUnread(platform::JoinPath(folder, name)))
            return platform::JoinPath(folder, name);
    return {};
}

bool ExistsOrLinked(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

BackupNameFields ParseBackupMemoName(const QString& fileName)
{
    BackupNameFields fields;
    const qsizetype at = fileName.indexOf(QLatin1Char('@'));
    fields.title = at < 0 ? fileName : fileName.left(at);
    QString base = fileName;
    if (base.endsWith(kMemoExt, Qt::CaseInsensitive))
        base.chop(kMemoExt.size());
    const QStringList parts = base.split(QLatin1Char('@'));
    fields.vehicle = parts.value(1);
    fields.driver = parts.value(2);
    return fields;
}

QStringList ListBackupCategories(const QString& backupFolder, QStringList* unread)
{
    if (backupFolder.isEmpty())
        return {};
    QStringList categories;
    for (const QString& name : ListedNames(backupFolder, unread)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // One that cannot be looked at is listed: choosing it names why.
        const platform::PathLook look = platform::LookAtPath(platform::JoinPath(backupFolder, name));
        if (look.folder || look.presence == platform::Presence::Unreadable)
            categories << name;
    }
    std::stable_sort(categories.begin(), categories.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return categories;
}

QList<BackupSet> ListBackupSets(const QString& categoryFolder, int displayTime, QStringList* unread,
                                const std::function<bool(qint64 listed)>& going)
{
    QList<BackupSet> sets;
    if (categoryFolder.isEmpty())
        return sets;
    platform::FolderListing listing = platform::ListFolder(categoryFolder);
    // Listed as a category a moment ago: one that is gone now is not an empty one.
    if (listing.presence != platform::Presence::There && unread)
        *unread << FailureLine(categoryFolder, SystemWords(listing.error));
    std::sort(listing.names.begin(), listing.names.end());
    const QStringList& names = listing.names;
    QMultiHash<QString, QString> byCase;
    for (const QString& name : names)
        byCase.insert(name.toLower(), name);
    for (const QString& name : names) {
        if (!name.endsWith(kMemoExt, Qt::CaseInsensitive))
            continue;
        if (going && !going(sets.size()))
            break;
        const BackupNameFields fields = ParseBackupMemoName(name);
        const QString memo = platform::JoinPath(categoryFolder, name);
        const QString data = DataFileAmong(byCase, categoryFolder, fields.title);
        if (data.isEmpty() || !FileOrUnread(memo))
            continue;
        BackupSet set;
        set.dataPath = data;
        set.memoPath = memo;
        set.start = displayTime == 1 ? UtcToLocalSystemTime(ReadRecordStartTime(data)) : FileNameToSystemTime(data);
        set.vehicle = fields.vehicle;
        set.driver = fields.driver;
        const std::optional<MemoText> text = ReadMemoFile(set.memoPath);
        if (text) {
            set.memoTitle = text->title;
            set.memoText = (QStringList{text->title} + text->lines).join(QLatin1Char('\n'));
        }
        // A memo that could not be read is named, never shown as an empty one.
        if (unread && (!text || set.memoText.isEmpty())) {
            const platform::PathLook look = platform::LookAtFileContent(set.memoPath);
            if (look.presence != platform::Presence::There)
                *unread << FailureLine(set.memoPath, platform::LookWords(look));
        }
        sets << set;
    }
    return sets;
}

QStringList BackupSetFiles(const BackupSet& set)
{
    return {set.dataPath, ExistingSpelling(IndexPathForDataFile(set.dataPath), QStringLiteral("mdx")), set.memoPath,
            MemoSettingsPath(set.memoPath)};
}

void SortBackupSetsByTime(QList<BackupSet>& sets)
{
    std::stable_sort(sets.begin(), sets.end(), [](const BackupSet& a, const BackupSet& b) {
        return MakeTimeKeyFromName(QFileInfo(a.dataPath).fileName()).compare(
                   MakeTimeKeyFromName(QFileInfo(b.dataPath).fileName()), Qt::CaseInsensitive) < 0;
    });
}

BackupExportResult ExportBackupSets(const QList<BackupSet>& sets, const QString& target, const QDateTime& now,
                                    const std::function<void(int percent)>& percent)
{
    BackupExportResult result;
    RemoveUnfinishedExports(target);
    const QString stem = QStringLiteral("EXPORT_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // A folder taken between the look and the make is passed over.
    QString words;
    for (int attempt = 0; attempt < 100 && result.folder.isEmpty(); ++attempt) {
        const QString folder = UniqueOutputPath(target, stem, QString());
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0) {
            result.folder = folder;
        } else if (errno != EEXIST) {
            words = ErrnoText(errno);
            break;
        }
    }
    if (result.folder.isEmpty()) {
        if (words.isEmpty())
            words = ErrnoText(EEXIST); // every free name was taken
        result.folderFailure = FailureLine(platform::JoinPath(target, stem), words);
        Trace(QStringLiteral("Cannot create a folder %1 in %2: %3").arg(stem, target, words));
    }
    QStringList madeFolders; // the category folders this export made, in the new export folder
    for (qsizetype k = 0; k < sets.size(); ++k) {
        if (percent)
            percent(int(100 * (k + 1) / sets.size()));
        const QStringList files = BackupSetFiles(sets[k]);
        QString category;
        if (!result.folder.isEmpty()) {
            category = QDir(result.folder).filePath(QFileInfo(sets[k].dataPath).dir().dirName());
            if (!madeFolders.contains(category) && !QFileInfo(category).isDir())
                madeFolders << category;
            if (!QDir().mkpath(category)) {
                const QString why = ErrnoText(errno);
                Trace(QStringLiteral("Cannot create the folder %1: %2").arg(category, why));
                category.clear();
                if (result.folderFailure.isEmpty())
                    result.folderFailure = FailureLine(QDir(result.folder).filePath(QFileInfo(sets[k].dataPath).dir().dirName()), why);
            }
        }
        // A set is copied whole: each file under a temporary name, and all take their names only
        // when every copy is whole; when one breaks off (a full disk, a file that cannot be
        // read), the set's copies go again, so that nothing half-copied looks like a backup. A
        // file the set lacks is named and the others are still copied.
        std::vector<PendingCopy> copies;
        const qsizetype setFailedFrom = result.failed.size();
        bool broken = false;
        QString brokenAt, brokenWords; // the file that broke the set's copy, and why
        for (const QString& file : files) {
            const QString copy = category.isEmpty() ? QString() : QDir(category).filePath(QFileInfo(file).fileName());
            PendingCopy pending;
            QString words;
            const QString error = copy.isEmpty() || file.isEmpty() ? QString() : CopyToTemporary(file, copy, pending, words);
            if (pending.fd >= 0) {
                copies.push_back(pending);
                continue;
            }
            result.failed << file;
            result.reasons << words;
            if (!error.isEmpty())
                Trace(error);
            if (copy.isEmpty() || !ExistsOrLinked(file))
                continue;
            broken = true;
            brokenAt = file;
            brokenWords = words;
            break;
        }
        QString unnamed;
        const QString error = broken ? QString() : FinishCopies(copies, unnamed, brokenWords);
        if (broken || !error.isEmpty()) {
            if (!error.isEmpty())
                Trace(error);
            DropCopies(copies);
            result.failed.erase(result.failed.begin() + setFailedFrom, result.failed.end());
            result.reasons.erase(result.reasons.begin() + setFailedFrom, result.reasons.end());
            // The file whose copy broke the set, or could not take its name, says why.
            for (const QString& file : files) {
                result.failed << file;
                const bool broke = file == brokenAt || (!unnamed.isEmpty() && QFileInfo(file).fileName() == unnamed);
                result.reasons << (broke ? brokenWords : QString());
            }
        }
    }
    // The folders it made and nothing was copied into go again; rmdir takes only empty ones.
    if (!result.folder.isEmpty()) {
        for (const QString& folder : madeFolders)
            QDir().rmdir(folder);
        if (QDir().rmdir(result.folder))
            Trace(QStringLiteral("Nothing was copied: the folder %1 is removed again").arg(result.folder));
    }
    return result;
}

QStringList DeleteBackupSets(const QList<BackupSet>& sets, QStringList* reasons)
{
    QStringList failed;
    for (const BackupSet& set : sets)
        for (const QString& file : BackupSetFiles(set)) {
            const QFileInfo info(file);
            QFile f(file);
            if ((info.exists() || info.isSymLink()) && !f.remove()) {
                failed << file;
                if (reasons)
                    *reasons << f.errorString();
            }
        }
    return failed;
}
