/*
 * Builds a real ext4 card on a loop device from files staged beforehand, with chosen folders whose
 * first directory block is overwritten and chosen files that read up to a block-aligned byte and
 * fail with EIO after it. Put, Damage and Fail only record what is wanted, so they must come
 * before Make. Make then runs CanHere, BuildImage, Attach, Mount and WriteFailing in that order,
 * then StartFailing or Check; any step that fails stores its reason through Refuse and stops the
 * chain. Failing works by cutting the image at the lowest-lying first failing byte and shrinking
 * the loop device to it. Pull detaches the mount, and the destructor unmounts, clears the loop
 * device and keeps the temporary folder while a card is still mounted on it.
 */
#include "FailingCard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path)
{
    // Converts the path to the file system's encoding for the POSIX calls.
    return QFile::encodeName(path);
}

QString Words(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString Tool(const QString& name)
{
    // PATH is searched first, then the sbin folders, which a non-root PATH may lack; the result is
    // empty if neither has the tool.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"});
    return found;
}

// Runs a tool; its output, or why it failed.
bool Run(const QString& program, const QStringList& args, QByteArray* out, QString* why)
{
    QProcess p;
    p.start(program, args);
    // Each tool gets 120 seconds. `why` is set when the tool fails to start, times out, crashes or
    // exits non-zero, and `out` is filled before the exit code is judged.
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        *why = program + QStringLiteral(" did not run: ") + p.errorString();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("%1 ended with code %2: %3")
                   .arg(program)
                   .arg(p.exitCode())
                   .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// Reads `length` bytes at `offset` into `bytes`; the errno that stopped it, or 0.
int ReadAt(int fd, qint64 offset, qint64 length, QByteArray* bytes)
{
    // Retries on EINTR and stops at end of file. The buffer is truncated to what was read, so a
    // short file gives fewer bytes and still returns 0; Check relies on this by asking for one
    // byte more than the staged size.
    bytes->resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, bytes->data() + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        done += got;
    }
    bytes->truncate(done);
    return 0;
}

// Lists a folder to its end; the errno that stopped it, or 0.
int ListToEnd(const QString& folder)
{
    DIR* dir = ::opendir(Native(folder).constData());
    if (!dir)
        return errno;
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on error; clearing errno before each call is
        // what tells them apart.
        errno = 0;
        if (!::readdir(dir)) {
            error = errno;
            break;
        }
    }
    ::closedir(dir);
    return error;
}

bool Under(const QString& relative, const QString& folder)
{
    // The slash keeps "ab" from counting as under "a", while "a/b" and "a" itself do.
    return relative == folder || relative.startsWith(folder + u'/');
}

} // namespace

FailingCard::FailingCard(qint64 imageBytes) : m_imageBytes(imageBytes)
{
    // Open to every user, as a card's mount is: tests run programs as other users on it.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
    // Put writes into this folder, and mkfs copies it into the image.
    QDir(m_dir.path()).mkpath(QStringLiteral("staging"));
}

FailingCard::~FailingCard()
{
    if (m_mounted)
        ::umount2(Native(Root()).constData(), MNT_DETACH);
    if (m_loopFd >= 0) {
        // Autoclear detaches it as well once the card is gone; this is for a card never mounted.
        ::ioctl(m_loopFd, LOOP_CLR_FD, 0);
        ::close(m_loopFd);
    }
    // Never remove the folder through a card still mounted on it.
    struct stat top {}, card {};
    // A different device at the card's root means a card is still mounted there, for example if
    // the unmount failed, so the temporary folder is kept rather than deleted through the card.
    if (::stat(Native(m_dir.path()).constData(), &top) == 0 && ::stat(Native(Root()).constData(), &card) == 0
        && top.st_dev != card.st_dev)
        m_dir.setAutoRemove(false);
}

QString FailingCard::Staging() const
{
    return m_dir.filePath(QStringLiteral("staging"));
}

QString FailingCard::Root() const
{
    return m_dir.filePath(QStringLiteral("card"));
}

QString FailingCard::Path(const QString& relative) const
{
    return Root() + u'/' + relative;
}

bool FailingCard::Put(const QString& relative, const QByteArray& bytes)
{
    const QString path = Staging() + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void FailingCard::Damage(const QString& folder)
{
    m_damaged << folder;
}

void FailingCard::Fail(const QString& file, const QByteArray& bytes, qint64 readableBytes)
{
    // Rounds down to a whole block, since the cut falls on a block boundary: if kBlock were 1024,
    // 2500 would become 2048.
    m_failing.append({file, bytes, readableBytes / kBlock * kBlock});
}

bool FailingCard::Refuse(const QString& why, bool notHere)
{
    // `notHere` is true at the call sites where the machine lacks something: root, loop devices,
    // tools, or mount permission.
    m_why = why;
    m_notHere = notHere;
    return false;
}

bool FailingCard::Make(When when)
{
    // The order matters: the image needs the staged files, the mount needs the loop device, and
    // the failing files are written through the mounted card.
    if (!CanHere() || !BuildImage() || !Attach() || !Mount() || !WriteFailing())
        return false;
    return when == When::Now ? StartFailing() : Check();
}

bool FailingCard::CanHere()
{
    if (::geteuid() != 0)
        return Refuse(QStringLiteral("a failing card needs root to mount it"), true);
    if (::access("/dev/loop-control", R_OK | W_OK) != 0)
        return Refuse(QStringLiteral("no loop devices here: /dev/loop-control: ") + Words(errno), true);
    for (const char* tool : {"mkfs.ext4", "e2fsck", "debugfs"})
        if (Tool(QString::fromLatin1(tool)).isEmpty())
            return Refuse(QStringLiteral("%1 is not installed (e2fsprogs)").arg(QLatin1String(tool)), true);
    return true;
}

bool FailingCard::BuildImage()
{
    for (const QString& folder : std::as_const(m_damaged))
        QDir(Staging()).mkpath(folder);
    const QString image = m_dir.filePath(QStringLiteral("card.img"));
    {
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(m_imageBytes))
            return Refuse(QStringLiteral("could not make the card's image: ") + f.errorString(), false);
    }
    QString why;
    // No journal: what is written through the card lies where the test puts it. Inode tables
    // are written whole now, so no lazy initialisation writes after the cut.
    if (!Run(Tool("mkfs.ext4"),
             {"-q", "-F", "-O", "^has_journal", "-b", QString::number(kBlock), "-E", "lazy_itable_init=0", "-d",
              Staging(), image},
             nullptr, &why))
        return Refuse(why, false);
    // Folders of more than a block indexed, as the kernel makes them: ext4 lists an unindexed
    // folder past a damaged block without an error, leaving its names out.
    QProcess fsck;
    fsck.start(Tool("e2fsck"), {"-fyD", image});
    // e2fsck exits with 1 when it corrected something, which its -D folder indexing may cause, so
    // only codes above 1 fail.
    if (!fsck.waitForFinished(120000) || fsck.exitStatus() != QProcess::NormalExit || fsck.exitCode() > 1)
        return Refuse(QStringLiteral("e2fsck could not index the card's folders: ")
                          + QString::fromLocal8Bit(fsck.readAllStandardError()).trimmed(),
                      false);

    QFile f(image);
    if (!f.open(QIODevice::ReadWrite))
        return Refuse(QStringLiteral("could not open the card's image: ") + f.errorString(), false);
    QByteArray damage;
    // Repeated text cut to exactly one block replaces a folder's first block.
    while (damage.size() < kBlock)
        damage += "a damaged directory block ";
    damage.truncate(kBlock);
    for (const QString& folder : std::as_const(m_damaged)) {
        QByteArray out;
        // debugfs bmap prints the physical block of the folder's block 0. Writing happens after
        // mkfs and e2fsck, so neither repairs it.
        if (!Run(Tool("debugfs"), {"-R", QStringLiteral("bmap \"/%1\" 0").arg(folder), image}, &out, &why))
            return Refuse(why, false);
        bool ok = false;
        const qint64 block = out.trimmed().toLongLong(&ok);
        // A folder always has a first block, so 0 or unparsable output means debugfs did not find
        // it.
        if (!ok || block <= 0)
            return Refuse(QStringLiteral("debugfs gave no block for %1: %2").arg(folder, QString::fromLocal8Bit(out)), false);
        if (!f.seek(block * kBlock) || f.write(damage) != kBlock)
            return Refuse(QStringLiteral("could not damage %1: ").arg(folder) + f.errorString(), false);
    }
    return true;
}

bool FailingCard::Attach()
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0)
        return Refuse(QStringLiteral("no loop devices here: /dev/loop-control: ") + Words(errno), true);
    const int image = ::open(Native(m_dir.filePath(QStringLiteral("card.img"))).constData(), O_RDWR | O_CLOEXEC);
    if (image < 0) {
        ::close(control);
        return Refuse(QStringLiteral("could not open the card's image: ") + Words(errno), false);
    }
    int error = 0;
    // Another test may take the free device between the look and the attach: try the next.
    for (int attempt = 0; attempt < 20 && m_loopFd < 0; ++attempt) {
        const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (n < 0) {
            error = errno;
            break;
        }
        m_device = QStringLiteral("/dev/loop%1").arg(n);
        int fd = ::open(Native(m_device).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            // A /dev without the new node (a container): make one of our own.
            m_device = m_dir.filePath(QStringLiteral("loop%1").arg(n));
            // 7 is the loop devices' major number, so the made node reaches loop device `n`.
            if (::mknod(Native(m_device).constData(), S_IFBLK | 0600, makedev(7, n)) == 0)
                fd = ::open(Native(m_device).constData(), O_RDWR | O_CLOEXEC);
        }
        if (fd < 0) {
            error = errno;
            break;
        }
        loop_config config{};
        config.fd = unsigned(image);
        // Device blocks match the file system's blocks, so the cut and the failing reads fall on
        // block boundaries.
        config.block_size = kBlock;
        // Detached by itself once unmounted and closed, even if this process dies.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
            m_loopFd = fd;
        } else {
            error = errno;
            ::close(fd);
            if (error != EBUSY)
                break;
        }
    }
    ::close(image);
    ::close(control);
    if (m_loopFd < 0)
        return Refuse(QStringLiteral("could not attach a loop device: ") + Words(error), true);
    return true;
}

bool FailingCard::Mount()
{
    QDir().mkpath(Root());
    // errors=continue: an error met on the card must not turn it read-only for the rest of the test.
    if (::mount(Native(m_device).constData(), Native(Root()).constData(), "ext4", 0, "errors=continue,noinit_itable")
        != 0) {
        const int error = errno;
        // Permission and missing ext4 support count as the machine being unable, like the other
        // not-here refusals.
        return Refuse(QStringLiteral("could not mount the card: ") + Words(error), error == EPERM || error == EACCES
                                                                                       || error == ENODEV);
    }
    m_mounted = true;
    return true;
}

bool FailingCard::WriteFailing()
{
    // A file whose head reads goes first: the cut at its first failing block leaves its head
    // before it and the other failing files after. So only one such file can keep its head.
    std::stable_sort(m_failing.begin(), m_failing.end(),
                     [](const Failing& a, const Failing& b) { return a.readable > 0 && b.readable == 0; });
    for (const Failing& file : std::as_const(m_failing)) {
        const QString path = Path(file.relative);
        // O_EXCL refuses a name already on the card, such as a staged file, instead of replacing
        // it.
        const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return Refuse(QStringLiteral("could not write %1 on the card: %2").arg(file.relative, Words(errno)), false);
        qint64 done = 0;
        while (done < file.bytes.size()) {
            const ssize_t put = ::write(fd, file.bytes.constData() + done, size_t(file.bytes.size() - done));
            if (put <= 0)
                break;
            done += put;
        }
        const bool whole = done == file.bytes.size() && ::fsync(fd) == 0;
        ::close(fd);
        // A short write, a failed fsync, or a failing point at or past the file's end is refused,
        // since nothing would fail.
        if (!whole || file.readable >= file.bytes.size())
            return Refuse(QStringLiteral("%1 holds no bytes to fail at %2").arg(file.relative).arg(file.readable), false);
    }
    // syncfs forces allocation of every written block, so FIEMAP can report physical places that
    // are final.
    const int root = ::open(Native(Root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root >= 0) {
        ::syncfs(root);
        ::close(root);
    }
    return true;
}

bool FailingCard::StartFailing()
{
    // A card with damaged folders only is checked too, which tells DamageError().
    if (m_failing.isEmpty())
        return Check();
    // The cut starts at the image's size and falls to the lowest first failing byte of any file.
    qint64 cut = m_imageBytes;
    for (const Failing& file : std::as_const(m_failing)) {
        const int fd = ::open(Native(Path(file.relative)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Refuse(QStringLiteral("%1 does not open: %2").arg(file.relative, Words(errno)), false);
        // One extent: the one holding the first failing byte.
        alignas(fiemap) char space[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
        auto* map = reinterpret_cast<fiemap*>(space);
        const fiemap_extent& extent = map->fm_extents[0];
        map->fm_start = quint64(file.readable);
        map->fm_length = kBlock;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = 1;
        // Requires one extent with a known, allocated place that starts at or before the failing
        // byte, so the physical offset below is meaningful.
        const bool mapped = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents == 1
            && !(extent.fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC))
            && extent.fe_logical <= quint64(file.readable);
        // Its pages must come from the card from now on, not from memory.
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        if (!mapped)
            return Refuse(QStringLiteral("could not find where %1 lies on the card").arg(file.relative), false);
        // Physical byte = extent start + distance into the extent. For example, physical 1048576,
        // logical 0 and readable 8192 cut at 1056768.
        cut = std::min(cut, qint64(extent.fe_physical + (quint64(file.readable) - extent.fe_logical)));
    }
    // The image ends where the first failing byte lay; the loop device shrinks to it and every
    // read past its end fails with EIO.
    if (::truncate(Native(m_dir.filePath(QStringLiteral("card.img"))).constData(), cut) != 0)
        return Refuse(QStringLiteral("could not cut the card's image: ") + Words(errno), false);
    // LOOP_SET_CAPACITY makes the device re-read the shortened image's size; without it reads past
    // the cut would not fail.
    if (::ioctl(m_loopFd, LOOP_SET_CAPACITY, 0) != 0)
        return Refuse(QStringLiteral("could not shrink the loop device: ") + Words(errno), false);
    m_failingNow = true;
    return Check();
}

bool FailingCard::Check()
{
    // Everything staged reads as it was staged, but in and under a damaged folder.
    QDirIterator it(Staging(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // Starts with the empty relative path so the card's root folder is listed too.
    QStringList folders{QString()};
    while (it.hasNext()) {
        const QString staged = it.next();
        const QString relative = QDir(Staging()).relativeFilePath(staged);
        // Entries in or under a damaged folder are skipped, since they are not expected to be
        // reachable.
        if (std::any_of(m_damaged.cbegin(), m_damaged.cend(), [&](const QString& d) { return Under(relative, d); }))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isDir() && !info.isSymLink()) {
            folders << relative;
        } else if (info.isFile() && !info.isSymLink()) {
            const int fd = ::open(Native(Path(relative)).constData(), O_RDONLY | O_CLOEXEC);
            QByteArray bytes;
            // Asking for one byte more than the staged size makes a longer file on the card
            // compare unequal.
            const int error = fd < 0 ? errno : ReadAt(fd, 0, info.size() + 1, &bytes);
            if (fd >= 0)
                ::close(fd);
            if (error != 0)
                return Refuse(QStringLiteral("%1 should read but gives: %2").arg(relative, Words(error)), false);
            QFile f(staged);
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
                return Refuse(QStringLiteral("%1 does not read as it was staged").arg(relative), false);
        }
    }
    for (const QString& folder : std::as_const(folders))
        if (const int error = ListToEnd(Path(folder)))
            return Refuse(QStringLiteral("the folder /%1 should list but gives: %2").arg(folder, Words(error)), false);
    for (const QString& folder : std::as_const(m_damaged)) {
        const int error = ListToEnd(Path(folder));
        // ext4 reports a corrupt folder block with EBADMSG or EUCLEAN. Listing with no error, or
        // with any other error, means the damage did not take.
        if (error != EBADMSG && error != EUCLEAN)
            return Refuse(QStringLiteral("the damaged folder %1 lists with: %2")
                              .arg(folder, error ? Words(error) : QStringLiteral("no error")),
                          false);
        // Holds the error of the last damaged folder checked, which DamageError gives.
        m_damageError = error;
    }
    for (const Failing& file : std::as_const(m_failing)) {
        const int fd = ::open(Native(Path(file.relative)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Refuse(QStringLiteral("%1 does not open: %2").arg(file.relative, Words(errno)), false);
        QByteArray bytes;
        const int before = ReadAt(fd, 0, file.readable, &bytes);
        const bool headWhole = before == 0 && bytes == file.bytes.left(file.readable);
        // Before StartFailing the block after the readable head must read cleanly; after it, that
        // block must give EIO.
        const int after = ReadAt(fd, file.readable, kBlock, &bytes);
        ::close(fd);
        if (!headWhole)
            return Refuse(QStringLiteral("the first %1 bytes of %2 do not read").arg(file.readable).arg(file.relative),
                          false);
        if (m_failingNow ? after != EIO : after != 0)
            return Refuse(QStringLiteral("%1 at byte %2 gives: %3")
                              .arg(file.relative)
                              .arg(file.readable)
                              .arg(after ? Words(after) : QStringLiteral("its bytes")),
                          false);
    }
    return true;
}

bool FailingCard::Pull()
{
    // Returns false when no card is mounted or the unmount fails, leaving `m_mounted` as it was.
    if (!m_mounted)
        return false;
    if (::umount2(Native(Root()).constData(), MNT_DETACH) != 0)
        return false;
    m_mounted = false;
    return true;
}
