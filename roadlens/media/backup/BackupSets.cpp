#include "BackupSets.h"

#include "common/card/RecordingNames.h"
#include "common/core/PathUtils.h"
#include "common/core/TimeBase.h"
#include "common/core/UniqueOutputPath.h"
#include "platform/RegularFile.h"
#include "roadlens/media/lists/BackupMemo.h"
#include "roadlens/store/MemoText.h"
#include "roadlens/store/RecordStartTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QLatin1String kMemoExt(".txt");

QString TimeText(const SYSTEMTIME& t)
{
    if (t.wYear == 0)
        return {};
    return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
}

// The file of that path in any case of its extension; the path itself when none exists.
QString ExistingSpelling(const QString& path, const QString& ext)
{
    const QString found = FindRecordingFile(path, ext);
    return found.isEmpty() ? path : found;
}

// Copies `from` to the new file `to`, which gets the user's usual mode. Only a regular file is
// read: a link to a pipe or a device would block or never end. A copy that fails removes `to`.
bool CopyToNewFile(const QString& from, const QString& to)
{
    const int in = platform::OpenRegularFile(from, nullptr);
    if (in < 0)
        return false;
    const QByteArray target = QFile::encodeName(to);
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += std::max<ssize_t>(w, 0);
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlink(target.constData());
    return ok;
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

QStringList ListBackupCategories(const QString& backupFolder)
{
    if (backupFolder.isEmpty())
        return {};
    return QDir(backupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QList<BackupSet> ListBackupSets(const QString& categoryFolder, int displayTime)
{
    QList<BackupSet> sets;
    if (categoryFolder.isEmpty())
        return sets;
    const QDir dir(categoryFolder);
    // Name filters ignore case unless told otherwise.
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const BackupNameFields fields = ParseBackupMemoName(name);
        const QString data = FindRecordingFile(dir.filePath(fields.title + QStringLiteral(".mdt")), QStringLiteral("mdt"));
        // Links to pipes and devices are no backups: reading them would block or never end.
        if (data.isEmpty() || !platform::IsRegularFile(data) || !platform::IsRegularFile(dir.filePath(name)))
            continue;
        BackupSet set;
        set.dataPath = data;
        set.memoPath = dir.filePath(name);
        set.time = TimeText(displayTime == 1 ? UtcToLocalSystemTime(ReadRecordStartTime(data)) : FileNameToSystemTime(data));
        set.vehicle = fields.vehicle;
        set.driver = fields.driver;
        if (const std::optional<MemoText> memo = ReadMemoFile(set.memoPath)) {
            set.memoTitle = memo->title;
            set.memoText = (QStringList{memo->title} + memo->lines).join(QLatin1Char('\n'));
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
    const QString stem = QStringLiteral("EXPORT_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // A folder taken between the look and the make is passed over.
    for (int attempt = 0; attempt < 100 && result.folder.isEmpty(); ++attempt) {
        const QString folder = UniqueOutputPath(target, stem, QString());
        if (QDir().mkdir(folder))
            result.folder = folder;
        else if (!QFileInfo::exists(folder))
            break;
    }
    for (qsizetype k = 0; k < sets.size(); ++k) {
        if (percent)
            percent(int(100 * (k + 1) / sets.size()));
        const QStringList files = BackupSetFiles(sets[k]);
        QString category;
        if (!result.folder.isEmpty()) {
            category = QDir(result.folder).filePath(QFileInfo(sets[k].dataPath).dir().dirName());
            if (!QDir().mkpath(category))
                category.clear();
        }
        // A set is copied whole: when a copy breaks off (a full disk, a file that cannot be
        // read), the set's copies made so far go again, so that nothing half-copied looks like a
        // backup. A file the set lacks is named and the others are still copied.
        QStringList made;
        const qsizetype setFailedFrom = result.failed.size();
        for (qsizetype f = 0; f < files.size(); ++f) {
            const QString& file = files[f];
            const QString copy = category.isEmpty() ? QString() : QDir(category).filePath(QFileInfo(file).fileName());
            if (!copy.isEmpty() && !file.isEmpty() && CopyToNewFile(file, copy)) {
                made << copy;
                continue;
            }
            result.failed << file;
            if (copy.isEmpty() || !ExistsOrLinked(file))
                continue;
            for (const QString& m : std::as_const(made))
                QFile::remove(m);
            made.clear();
            result.failed.erase(result.failed.begin() + setFailedFrom, result.failed.end());
            result.failed << files;
            break;
        }
    }
    return result;
}

QStringList DeleteBackupSets(const QList<BackupSet>& sets)
{
    QStringList failed;
    for (const BackupSet& set : sets)
        for (const QString& file : BackupSetFiles(set)) {
            const QFileInfo info(file);
            if ((info.exists() || info.isSymLink()) && !QFile::remove(file))
                failed << file;
        }
    return failed;
}
