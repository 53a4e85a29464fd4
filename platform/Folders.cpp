#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString WritableFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return path;
}

// Makes `path` a folder only we can use, or says it cannot be. A folder someone else planted
// there (or a symbolic link to one) is refused, never followed or taken over.
bool MakePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 07777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

QString UserTag()
{
    return QString::number(::geteuid());
}

} // namespace

QString AppDataFolder()
{
    return WritableFolder(QStandardPaths::AppDataLocation);
}

QString DocumentsFolder()
{
    return WritableFolder(QStandardPaths::DocumentsLocation);
}

QString PrivateTempFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty())
        return {};
    const QString path = JoinPath(base, QStringLiteral("roadlens-") + UserTag());
    if (MakePrivateFolder(path))
        return path;

    // The usual name is taken by something that is not ours: use a fresh folder of our own
    // for the rest of this run.
    static std::mutex mutex;
    static QString fallback;
    std::lock_guard lock(mutex);
    if (!fallback.isEmpty() && MakePrivateFolder(fallback))
        return fallback;
    QByteArray pattern = QFile::encodeName(path + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return {};
    fallback = QFile::decodeName(pattern);
    return MakePrivateFolder(fallback) ? fallback : QString();
}

QString PrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QFileInfo info(runtime);
        const bool othersWrite = info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther);
        if (info.isAbsolute() && info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid()
            && !othersWrite) {
            const QString path = JoinPath(runtime, QStringLiteral("roadlens"));
            if (MakePrivateFolder(path))
                return path;
        }
    }
    return PrivateTempFolder();
}

QString ProgramFolderFor(const QString& executableFolder)
{
    // Decided by what is there, never by a built-in prefix: the same executable runs from the
    // build folder, an installed prefix or an unpacked portable archive.
    const QString installed = QDir::cleanPath(executableFolder + QStringLiteral("/../share/roadlens"));
    if (QFileInfo(JoinPath(installed, QStringLiteral("roadlenslang_en.ini"))).isFile())
        return installed;
    return executableFolder;
}

QString ProgramFolder()
{
    static const QString folder = ProgramFolderFor(ExecutableFolder());
    return folder;
}

QString ExecutableFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                        : QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString ModulePathFor(const QString& executableFolder, const QString& fileName)
{
    const QString installed = QDir::cleanPath(executableFolder + QStringLiteral("/../lib/roadlens/") + fileName);
    if (QFileInfo(installed).isFile())
        return installed;
    return JoinPath(executableFolder, fileName);
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    const bool folderEnds = folder.endsWith(QLatin1Char('/'));
    const bool nameStarts = name.startsWith(QLatin1Char('/'));
    if (folderEnds && nameStarts)
        return folder + name.mid(1);
    if (folderEnds || nameStarts)
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace platform
