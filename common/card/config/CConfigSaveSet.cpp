#include "CConfigSaveSet.h"

#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/core/LeftoverTemporaries.h"
#include "platform/OutputFiles.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

thread_local QList<CConfigSaveSet*> t_open;

QString FolderOf(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A folder under a file's name: no rename or delete of a file can take its place.
bool IsFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why the INI file `path` may not be replaced (a link loop, a folder, a pipe, no rights to
// read it): the file and the system's words.
QString UnusableReason(const QString& path)
{
    int error = 0;
    const QString target = platform::FileBehindLink(path, &error);
    if (error)
        return FailureLine(path, SystemWords(error));
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FailureLine(target, SystemWords(errno));
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    const int statError = errno;
    ::close(fd);
    if (!stated)
        return FailureLine(target, SystemWords(statError));
    if (S_ISDIR(st.st_mode))
        return FailureLine(target, SystemWords(EISDIR));
    if (!S_ISREG(st.st_mode))
        return FailureLine(target, GetLangString(LangKey{"Message", "CONFIGNOTAFILE"}));
    return FailureLine(target, QString());
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

struct CConfigSaveSet::Impl {
    struct Companion {
        QString path;
        std::optional<QByteArray> bytes;                 // none: removed
        std::unique_ptr<platform::CProfileBatch> profile; // an INI companion's keys
    };
    // A file of the set written under its temporary name, locked until it is renamed. A file
    // that is a link is written through it: the temporary goes beside the file it leads to,
    // `target`, and replaces that one, so the link stays.
    struct Written {
        QString path;
        QString target;
        QString temporary;
        int fd = -1;
    };

    QString folder;
    QString settingPath;
    QString failure;
    std::unique_ptr<platform::CProfileBatch> setting;
    std::vector<Companion> companions;
    std::vector<Written> written;

    Companion& Of(const QString& path)
    {
        for (Companion& c : companions) {
            if (c.path == path)
                return c;
        }
        companions.push_back({path, QByteArray(), nullptr});
        return companions.back();
    }

    // Keeps the first failure of the save; false.
    bool Fail(const QString& line)
    {
        if (failure.isEmpty())
            failure = line;
        return false;
    }
    bool Fail(const QString& file, int error) { return Fail(FailureLine(file, SystemWords(error))); }

    bool Write(const QString& path, const QByteArray& bytes)
    {
        int loop = 0;
        const QString target = platform::FileBehindLink(path, &loop);
        if (loop)
            return Fail(path, loop);
        if (platform::FileHolds(target, bytes))
            return true; // unchanged: the file keeps its bytes and its name
        if (IsFolder(target))
            return Fail(target, EISDIR);
        Written w{path, target, {}, -1};
        w.fd = platform::WriteLockedTemporary(target, bytes, &w.temporary);
        if (w.fd < 0)
            return Fail(target, errno);
        written.push_back(w);
        return true;
    }

    // Renames the temporary of `path` into place; true when there was none.
    bool Rename(const QString& path)
    {
        for (Written& w : written) {
            if (w.path != path || w.fd < 0)
                continue;
            const bool ok = ::rename(QFile::encodeName(w.temporary).constData(), QFile::encodeName(w.target).constData()) == 0;
            if (!ok)
                Fail(w.target, errno);
            Drop(w);
            return ok;
        }
        return true;
    }

    void Drop(Written& w)
    {
        if (w.fd < 0)
            return;
        ::unlink(QFile::encodeName(w.temporary).constData()); // gone already after a rename
        ::close(w.fd);
        w.fd = -1;
    }

    void DropAll()
    {
        for (Written& w : written)
            Drop(w);
    }

    // The folders whose entries the renames changed: the config folder and those of link targets.
    void SyncFolders()
    {
        QStringList folders{folder};
        for (const Written& w : written) {
            const QString of = FolderOf(w.target);
            if (!folders.contains(of))
                folders << of;
        }
        for (const QString& f : folders)
            SyncFolder(f);
    }
};

CConfigSaveSet::CConfigSaveSet(const QString& settingPath, bool fresh) : d(std::make_unique<Impl>())
{
    d->folder = FolderOf(settingPath);
    d->settingPath = settingPath;
    d->setting = std::make_unique<platform::CProfileBatch>(
        settingPath, fresh ? platform::CProfileBatch::Collect::Empty : platform::CProfileBatch::Collect::File);
    t_open.append(this);
}

CConfigSaveSet::~CConfigSaveSet()
{
    t_open.removeAll(this);
    d->DropAll();
}

CConfigSaveSet* CConfigSaveSet::Holding(const QString& path)
{
    const QString folder = FolderOf(path);
    for (CConfigSaveSet* set : t_open) {
        if (set->d->folder == folder)
            return set;
    }
    return nullptr;
}

void CConfigSaveSet::Hold(const QString& path, std::optional<QByteArray> bytes)
{
    Impl::Companion& c = d->Of(path);
    c.bytes = std::move(bytes);
    c.profile.reset();
}

void CConfigSaveSet::HoldProfile(const QString& path)
{
    Impl::Companion& c = d->Of(path);
    if (!c.profile) {
        // A removal held before is undone by the write, which then starts from the file.
        c.bytes = QByteArray();
        c.profile = std::make_unique<platform::CProfileBatch>(path, platform::CProfileBatch::Collect::File);
    }
}

bool CConfigSaveSet::Commit()
{
    t_open.removeAll(this);
    const std::optional<QByteArray> setting = d->setting->Collected();
    bool ok = setting ? d->Write(d->settingPath, *setting) : d->Fail(UnusableReason(d->settingPath));
    std::vector<QString> removed;
    for (Impl::Companion& c : d->companions) {
        if (!ok)
            break;
        if (c.profile)
            c.bytes = c.profile->Collected();
        if (!c.bytes && c.profile)
            ok = d->Fail(UnusableReason(c.path)); // an INI companion that may not be replaced
        else if (!c.bytes && IsFolder(c.path))
            ok = d->Fail(c.path, EISDIR);
        else if (!c.bytes)
            removed.push_back(c.path);
        else
            ok = d->Write(c.path, *c.bytes);
    }
    if (!ok) {
        d->DropAll();
        return false;
    }
    if (onStep)
        onStep(Step::TemporariesWritten);
    if (!d->Rename(d->settingPath)) {
        d->DropAll();
        return false;
    }
    if (onStep)
        onStep(Step::SettingRenamed);
    for (const Impl::Companion& c : d->companions) {
        if (c.bytes)
            ok = d->Rename(c.path) && ok;
    }
    for (const QString& path : removed) {
        if (Exists(path) && ::unlink(QFile::encodeName(path).constData()) != 0)
            ok = d->Fail(path, errno);
    }
    d->DropAll();
    d->SyncFolders();
    return ok;
}

const QString& CConfigSaveSet::Failure() const
{
    return d->failure;
}

namespace {

// The files a save writes into the config folder.
bool IsSetFileName(const QString& name)
{
    for (const char* file : {"setting.ini", "selfadj.ini", "time.ini", "vehicleid.ini", "sdid.ini"}) {
        if (name.compare(QLatin1String(file), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool CConfigSaveSet::IsTemporaryName(const QString& name)
{
    return IsSetFileName(platform::TemporaryFinalName(name));
}

void CConfigSaveSet::RemoveLeftovers(const QString& folder)
{
    RemoveLeftoverTemporaries(folder, IsSetFileName);
    // A file of the set that is a link was saved beside the file it leads to: the temporaries
    // of that file's name go there too.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!IsSetFileName(name))
            continue;
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isSymLink())
            continue;
        const QString target = platform::FileBehindLink(path);
        const QString targetName = QFileInfo(target).fileName();
        if (target != QFileInfo(path).absoluteFilePath())
            RemoveLeftoverTemporaries(FolderOf(target), [&targetName](const QString& finalName) { return finalName == targetName; });
    }
}

bool WriteCompanionFile(const QString& path, const QByteArray& bytes)
{
    if (CConfigSaveSet* set = CConfigSaveSet::Holding(path)) {
        set->Hold(path, bytes);
        return true;
    }
    return platform::ReplaceFileWhole(platform::FileBehindLink(path), bytes);
}

bool RemoveCompanionFile(const QString& path)
{
    if (CConfigSaveSet* set = CConfigSaveSet::Holding(path)) {
        set->Hold(path, std::nullopt);
        return true;
    }
    return !Exists(path) || QFile::remove(path);
}

bool WriteCompanionProfileString(const QString& section, const QString& key, const QString& value, const QString& path)
{
    if (CConfigSaveSet* set = CConfigSaveSet::Holding(path))
        set->HoldProfile(path);
    if (platform::WritePrivateProfileString(section, key, value, path))
        return true;
    // A companion file that cannot take the value says why, as setting.ini does.
    NoteRefusedWrite(path, section, key, value);
    return false;
}

void NoteRefusedWrite(const QString& path, const QString& section, const QString& key, const QString& value)
{
    CConfigSaveSet* set = CConfigSaveSet::Holding(path);
    if (!set)
        return;
    if (HasLineBreak(value))
        set->d->Fail(FailureLine(path, GetLangString(LangKey{"Message", "CONFIGLINEBREAK"}).arg(section, key)));
    else
        set->d->Fail(UnusableReason(path));
}
