#include "CConfigSaveSet.h"

#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/core/LeftoverTemporaries.h"
#include "platform/OutputFiles.h"
#include "platform/PathPresence.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

// Why the INI file `path` may not be replaced (a link, a folder, a pipe, no rights to read it):
// the file and the system's words.
QString UnusableReason(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return FailureLine(path, platform::LinkWords());
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return FailureLine(path, SystemWords(errno));
    const bool stated = ::fstat(fd, &st) == 0;
    const int statError = errno;
    ::close(fd);
    if (!stated)
        return FailureLine(path, SystemWords(statError));
    if (S_ISDIR(st.st_mode))
        return FailureLine(path, SystemWords(EISDIR));
    if (!S_ISREG(st.st_mode))
        return FailureLine(path, platform::NotRegularFileWords());
    return FailureLine(path, QString());
}

bool IsLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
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
    // One file the commit changes. A file written goes under its temporary name, locked until it
    // is renamed over `target`, the file itself (never a file a link leads to). A file removed is
    // renamed aside under a temporary name. Either way the old file stays under `kept` until the
    // whole set is in place, to be put back should a later step fail.
    struct Change {
        QString path;
        QString target;
        QString temporary; // the new bytes; none for a removal
        int fd = -1;
        QString kept;      // the old file; none for a file the save makes
        int keptFd = -1;
        bool removal = false;
        bool done = false; // renamed into place, or removed
    };

    QString folder;
    QString settingPath;
    QString failure;
    Outcome outcome = Outcome::Open;
    std::function<void(Step)> onStep;
    int folderLock = -1;
    std::unique_ptr<platform::CProfileBatch> setting;
    std::vector<Companion> companions;
    std::vector<Change> changes;
    QStringList newFiles, removedFiles, oldFiles, putBackFailures;

    void Notify(Step step) const
    {
        if (onStep)
            onStep(step);
    }

    // Holds the config folder for this save, waiting up to `waitMs` for another save; false
    // when that one still holds it. A folder that cannot be opened or locked is saved unlocked:
    // the writes that follow say what is wrong with it.
    bool LockFolder(int waitMs)
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return true;
        QDeadlineTimer deadline(waitMs); // a monotonic clock
        bool waiting = false;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                ::close(fd); // no locks on this file system
                return true;
            }
            if (deadline.hasExpired()) {
                ::close(fd);
                return false;
            }
            if (!waiting) {
                waiting = true;
                Notify(Step::WaitingForFolder);
            }
            QThread::msleep(20);
        }
        folderLock = fd;
        return true;
    }

    void UnlockFolder()
    {
        if (folderLock >= 0)
            ::close(folderLock);
        folderLock = -1;
    }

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
        // Nothing is written through a link: it may lead off the card.
        if (IsLink(path))
            return Fail(FailureLine(path, platform::LinkWords()));
        const QString target = QFileInfo(path).absoluteFilePath();
        if (platform::FileHolds(target, bytes))
            return true; // unchanged: the file keeps its bytes and its name
        if (IsFolder(target))
            return Fail(target, EISDIR);
        Change c;
        c.path = path;
        c.target = target;
        c.fd = platform::WriteLockedTemporary(target, bytes, &c.temporary);
        if (c.fd < 0)
            return Fail(target, errno);
        changes.push_back(std::move(c));
        return true;
    }

    // A copy of the file a change replaces, to put back; none for a file the save makes.
    bool Keep(Change& c)
    {
        if (c.removal || !Exists(c.target))
            return true;
        if (platform::KeepLockedCopy(c.target, &c.kept, &c.keptFd))
            return true;
        return errno == EINVAL ? Fail(UnusableReason(c.target)) : Fail(c.target, errno);
    }

    // Puts a change in place: the temporary renamed over the file, or the file renamed aside.
    bool Apply(Change& c)
    {
        if (c.removal) {
            // Renamed over a placeholder of the temporaries' form: a free name, made ours.
            int placeholder = platform::CreateLockedTemporary(c.path, 0600, &c.kept);
            if (placeholder < 0)
                return Fail(c.path, errno);
            const bool moved = ::rename(QFile::encodeName(c.path).constData(), QFile::encodeName(c.kept).constData()) == 0;
            const int error = errno;
            if (!moved)
                ::unlink(QFile::encodeName(c.kept).constData());
            ::close(placeholder);
            if (!moved) {
                c.kept.clear();
                return Fail(c.path, error);
            }
            c.done = true;
            return true;
        }
        if (::rename(QFile::encodeName(c.temporary).constData(), QFile::encodeName(c.target).constData()) != 0)
            return Fail(c.target, errno);
        ::close(c.fd);
        c.fd = -1;
        c.temporary.clear();
        c.done = true;
        return true;
    }

    // Undoes a change in place: the kept file renamed back, or the new one removed.
    bool PutBack(Change& c)
    {
        const QString& name = c.removal ? c.path : c.target;
        const bool ok = c.kept.isEmpty()
                            ? ::unlink(QFile::encodeName(name).constData()) == 0 || errno == ENOENT
                            : ::rename(QFile::encodeName(c.kept).constData(), QFile::encodeName(name).constData()) == 0;
        if (!ok) {
            const QString words = SystemWords(errno);
            putBackFailures << (c.kept.isEmpty() ? FailureLine(name, words)
                                                 : GetLangString(LangKey{"Message", "SAVECONFIGNOTPUTBACK"})
                                                       .arg(QDir::toNativeSeparators(name), QDir::toNativeSeparators(c.kept), words));
            return false;
        }
        c.kept.clear();
        c.done = false;
        return true;
    }

    // Closes what the changes hold and removes their temporaries and kept copies; a kept copy of
    // a file that could not be put back stays, as the only one of that file.
    void Release()
    {
        for (Change& c : changes) {
            if (!c.temporary.isEmpty())
                ::unlink(QFile::encodeName(c.temporary).constData());
            if (!c.kept.isEmpty() && (!c.done || outcome == Outcome::Saved)) {
                ::unlink(QFile::encodeName(c.kept).constData());
                c.kept.clear();
            }
            for (int* fd : {&c.fd, &c.keptFd}) {
                if (*fd >= 0)
                    ::close(*fd);
                *fd = -1;
            }
            c.temporary.clear();
        }
    }

    // The folders whose entries the renames changed: the config folder and those of link targets.
    void SyncFolders()
    {
        QStringList folders{folder};
        for (const Change& c : changes) {
            const QString of = FolderOf(c.target);
            if (!folders.contains(of))
                folders << of;
        }
        for (const QString& f : folders)
            SyncFolder(f);
    }

    bool Finish(Outcome result)
    {
        outcome = result;
        Release();
        UnlockFolder();
        return result == Outcome::Saved;
    }

    // A step failed after `applied` changes went in place: they are put back, the last first.
    bool Undo(size_t applied)
    {
        if (applied == 0)
            return Finish(Outcome::NothingChanged);
        bool whole = true;
        for (size_t i = applied; i-- > 0;)
            whole = PutBack(changes[i]) && whole;
        if (!whole) {
            for (const Change& c : changes) {
                const QString name = c.removal ? c.path : c.target;
                if (!c.done) {
                    if (Exists(name))
                        oldFiles << name;
                    continue;
                }
                // The previous file, where it was kept, is named: the next save removes it.
                const QString line = c.kept.isEmpty() || !Exists(c.kept)
                                         ? name
                                         : name + QStringLiteral(" (") +
                                               GetLangString(LangKey{"Message", "SAVECONFIGKEPTAS"}).arg(QDir::toNativeSeparators(c.kept)) +
                                               QLatin1Char(')');
                (c.removal ? removedFiles : newFiles) << line;
            }
        }
        SyncFolders();
        return Finish(whole ? Outcome::NothingChanged : Outcome::Mixed);
    }
};

CConfigSaveSet::CConfigSaveSet(const QString& settingPath, bool fresh, int folderWaitMs, std::function<void(Step)> onStep,
                               const std::function<bool()>& asChosen)
    : d(std::make_unique<Impl>())
{
    d->folder = FolderOf(settingPath);
    d->settingPath = settingPath;
    d->onStep = std::move(onStep);
    // Held before setting.ini is read, so the lines this save keeps are those another save left.
    if (!d->LockFolder(folderWaitMs)) {
        d->outcome = Outcome::Busy;
        d->Fail(FailureLine(d->folder, GetLangString(LangKey{"Message", "CONFIGFOLDERBUSY"})));
    } else if (asChosen && !asChosen()) {
        d->outcome = Outcome::NotAsChosen;
        d->UnlockFolder();
    } else {
        // What killed saves left goes first; a save still running holds its own.
        RemoveLeftovers(d->folder);
        // Looked at once held: another save may have written them meanwhile.
        const QStringList unread = UnreadFiles(settingPath);
        if (!unread.isEmpty()) {
            d->outcome = Outcome::NothingChanged;
            d->Fail(UnreadDetail(unread));
            d->UnlockFolder();
        }
    }
    d->setting = std::make_unique<platform::CProfileBatch>(
        settingPath, fresh ? platform::CProfileBatch::Collect::Empty : platform::CProfileBatch::Collect::File);
    t_open.append(this);
}

CConfigSaveSet::~CConfigSaveSet()
{
    t_open.removeAll(this);
    if (d->outcome == Outcome::Open)
        d->Finish(Outcome::NothingChanged);
    d->Release();
    d->UnlockFolder();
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
    if (d->outcome != Outcome::Open)
        return d->Finish(d->outcome); // another save held the folder, or left it otherwise
    bool ok = setting ? d->Write(d->settingPath, *setting) : d->Fail(UnusableReason(d->settingPath));
    std::vector<Impl::Change> removals;
    for (Impl::Companion& c : d->companions) {
        if (!ok)
            break;
        if (c.profile)
            c.bytes = c.profile->Collected();
        if (!c.bytes && c.profile)
            ok = d->Fail(UnusableReason(c.path)); // an INI companion that may not be replaced
        else if (!c.bytes && IsFolder(c.path))
            ok = d->Fail(c.path, EISDIR);
        else if (!c.bytes && Exists(c.path))
            removals.push_back({c.path, c.path, {}, -1, {}, -1, true, false});
        else if (c.bytes)
            ok = d->Write(c.path, *c.bytes);
    }
    if (!ok)
        return d->Finish(Outcome::NothingChanged);
    // setting.ini goes first (written before the companions), the removals last.
    for (Impl::Change& r : removals)
        d->changes.push_back(std::move(r));
    d->Notify(Step::TemporariesWritten);
    for (Impl::Change& c : d->changes) {
        if (!d->Keep(c))
            return d->Finish(Outcome::NothingChanged);
    }
    size_t applied = 0;
    if (!d->changes.empty() && d->changes.front().path == d->settingPath) {
        if (!d->Apply(d->changes.front()))
            return d->Undo(0);
        applied = 1;
    }
    d->Notify(Step::SettingRenamed);
    for (; applied < d->changes.size(); ++applied) {
        if (!d->Apply(d->changes[applied]))
            return d->Undo(applied);
    }
    d->SyncFolders();
    return d->Finish(Outcome::Saved);
}

CConfigSaveSet::Outcome CConfigSaveSet::Result() const
{
    return d->outcome;
}

const QStringList& CConfigSaveSet::NewFiles() const
{
    return d->newFiles;
}

const QStringList& CConfigSaveSet::RemovedFiles() const
{
    return d->removedFiles;
}

const QStringList& CConfigSaveSet::OldFiles() const
{
    return d->oldFiles;
}

const QStringList& CConfigSaveSet::PutBackFailures() const
{
    return d->putBackFailures;
}

const QString& CConfigSaveSet::Failure() const
{
    return d->failure;
}

namespace {

// The files a save writes into the config folder, setting.ini first.
const char* const kSetFiles[] = {"setting.ini", "selfadj.ini", "time.ini", "vehicleid.ini", "sdid.ini"};

bool IsSetFileName(const QString& name)
{
    for (const char* file : kSetFiles) {
        if (name.compare(QLatin1String(file), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString CConfigSaveSet::UnreadLine(const QString& path, bool asProfile)
{
    // Read now, and never through a link: what a link leads to is not the card's.
    const platform::PathLook look = asProfile ? platform::ProfileFileLook(path, platform::Links::Refuse)
                                              : platform::LookAtFileContent(path, platform::Links::Refuse);
    if (look.presence != platform::Presence::Unreadable)
        return {};
    const QString words = asProfile && look.error == EFBIG && !look.link
                              ? GetLangString(LangKey{"Message", "CONFIGTOOLARGEREASON"})
                              : platform::LookWords(look);
    return FailureLine(path, words);
}

QString CConfigSaveSet::LinkedFolderLine(const QString& settingPath)
{
    const QString folder = QFileInfo(settingPath).path();
    return platform::LookAtPathUnfollowed(folder).link ? FailureLine(folder, platform::LinkWords()) : QString();
}

QStringList CConfigSaveSet::UnreadFiles(const QString& settingPath)
{
    // A config folder that is a link is no folder of the card: nothing in it is read.
    const QString linked = LinkedFolderLine(settingPath);
    if (!linked.isEmpty())
        return {linked};
    const QDir folder = QFileInfo(settingPath).dir();
    QStringList lines;
    for (const char* name : kSetFiles) {
        const bool setting = qstrcmp(name, "setting.ini") == 0;
        const QString path = setting ? settingPath : folder.filePath(QLatin1String(name));
        // As the pages read them, also where the save would replace them whole or remove them.
        const bool asProfile = setting || qstrcmp(name, "time.ini") == 0;
        const QString line = UnreadLine(path, asProfile);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString CConfigSaveSet::UnreadDetail(const QStringList& lines)
{
    return GetLangString(LangKey{"Message", "CONFIGUNREADTOSAVE"}) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

bool CConfigSaveSet::IsTemporaryName(const QString& name)
{
    return IsSetFileName(platform::TemporaryFinalName(name));
}

void CConfigSaveSet::RemoveLeftovers(const QString& folder)
{
    RemoveLeftoverTemporaries(folder, IsSetFileName);
}

bool WriteCompanionFile(const QString& path, const QByteArray& bytes)
{
    if (CConfigSaveSet* set = CConfigSaveSet::Holding(path)) {
        set->Hold(path, bytes);
        return true;
    }
    if (IsLink(path)) {
        errno = ELOOP;
        return false;
    }
    return platform::ReplaceFileWhole(path, bytes);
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
    else if (IsLink(path))
        return false; // the INI engine would write through it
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
