// A slow card stand-in for measurements: a FUSE file system that passes a folder through and
// delays every read-like operation (lookup and attributes, opening, listing, reading) by a
// given number of milliseconds, one operation at a time, as a slow or failing card reader
// answers. Writes pass through undelayed. See README.md beside it.
//
//     slowcard [--delay MS] SOURCE MOUNTPOINT [FUSE options]
//
// SOURCE may be MOUNTPOINT itself: the folder is opened before the mount covers it.
#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

int g_root = -1;
long g_delayMs = 0;

void Delay()
{
    timespec left{g_delayMs / 1000, (g_delayMs % 1000) * 1000000L};
    while (g_delayMs > 0 && ::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Paths come as "/a/b"; every call works relative to the source folder.
const char* Rel(const char* path)
{
    return path[1] ? path + 1 : ".";
}

int Result(int r)
{
    return r < 0 ? -errno : 0;
}

struct Dir {
    DIR* dir = nullptr;
    dirent* pending = nullptr; // read, but did not fit the kernel's last buffer
    off_t offset = 0;
};

void* Init(fuse_conn_info*, fuse_config* config)
{
    // The source's inode numbers: the programs know a card by its files' identities.
    config->use_ino = 1;
    return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*)
{
    Delay();
    return Result(::fstatat(g_root, Rel(path), st, AT_SYMLINK_NOFOLLOW));
}

int ReadLink(const char* path, char* buf, size_t size)
{
    Delay();
    const ssize_t n = ::readlinkat(g_root, Rel(path), buf, size - 1);
    if (n < 0)
        return -errno;
    buf[n] = '\0';
    return 0;
}

int OpenDir(const char* path, fuse_file_info* fi)
{
    Delay();
    const int fd = ::openat(g_root, Rel(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    auto* d = new Dir;
    d->dir = ::fdopendir(fd);
    if (!d->dir) {
        const int error = errno;
        ::close(fd);
        delete d;
        return -error;
    }
    fi->fh = reinterpret_cast<uint64_t>(d);
    // Listed once, a folder stays in the kernel's cache, as a card's folder blocks do.
    fi->cache_readdir = 1;
    fi->keep_cache = 1;
    return 0;
}

// Each call answers one of the kernel's listing requests (a buffer of entries), delayed as a
// block read of the folder is.
int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t offset, fuse_file_info* fi, fuse_readdir_flags)
{
    Delay();
    auto* d = reinterpret_cast<Dir*>(fi->fh);
    if (offset != d->offset) {
        ::seekdir(d->dir, offset);
        d->pending = nullptr;
        d->offset = offset;
    }
    for (;;) {
        if (!d->pending) {
            errno = 0;
            d->pending = ::readdir(d->dir);
            if (!d->pending)
                return errno ? -errno : 0;
        }
        struct stat st {};
        st.st_ino = d->pending->d_ino;
        st.st_mode = DTTOIF(d->pending->d_type);
        const off_t next = ::telldir(d->dir);
        if (fill(buf, d->pending->d_name, &st, next, fuse_fill_dir_flags(0)))
            return 0;
        d->pending = nullptr;
        d->offset = next;
    }
}

int ReleaseDir(const char*, fuse_file_info* fi)
{
    auto* d = reinterpret_cast<Dir*>(fi->fh);
    ::closedir(d->dir);
    delete d;
    return 0;
}

int Open(const char* path, fuse_file_info* fi)
{
    Delay();
    const int fd = ::openat(g_root, Rel(path), fi->flags | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    // What was read once stays cached, as a card's file pages do.
    fi->keep_cache = 1;
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* fi)
{
    const int fd = ::openat(g_root, Rel(path), fi->flags | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi)
{
    Delay();
    const ssize_t n = ::pread(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int Write(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi)
{
    const ssize_t n = ::pwrite(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int Release(const char*, fuse_file_info* fi)
{
    ::close(int(fi->fh));
    return 0;
}

int Fsync(const char*, int dataOnly, fuse_file_info* fi)
{
    return Result(dataOnly ? ::fdatasync(int(fi->fh)) : ::fsync(int(fi->fh)));
}

int Truncate(const char* path, off_t size, fuse_file_info* fi)
{
    if (fi)
        return Result(::ftruncate(int(fi->fh), size));
    const int fd = ::openat(g_root, Rel(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int r = Result(::ftruncate(fd, size));
    ::close(fd);
    return r;
}

int StatFs(const char*, struct statvfs* st)
{
    return Result(::fstatvfs(g_root, st));
}

int MkDir(const char* path, mode_t mode)
{
    return Result(::mkdirat(g_root, Rel(path), mode));
}

int Unlink(const char* path)
{
    return Result(::unlinkat(g_root, Rel(path), 0));
}

int RmDir(const char* path)
{
    return Result(::unlinkat(g_root, Rel(path), AT_REMOVEDIR));
}

int Rename(const char* from, const char* to, unsigned int flags)
{
    return Result(::renameat2(g_root, Rel(from), g_root, Rel(to), flags));
}

int Chmod(const char* path, mode_t mode, fuse_file_info*)
{
    return Result(::fchmodat(g_root, Rel(path), mode, 0));
}

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info*)
{
    return Result(::fchownat(g_root, Rel(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info*)
{
    return Result(::utimensat(g_root, Rel(path), times, AT_SYMLINK_NOFOLLOW));
}

int Usage(const char* self)
{
    std::fprintf(stderr,
                 "usage: %s [--delay MS] SOURCE MOUNTPOINT [FUSE options]\n"
                 "Passes SOURCE through at MOUNTPOINT, each read-like operation delayed by MS milliseconds.\n"
                 "Unmount with: fusermount3 -u MOUNTPOINT\n",
                 self);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args{argv[0]};
    const char* source = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc) {
            char* end = nullptr;
            g_delayMs = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || g_delayMs < 0)
                return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return Usage(argv[0]);
        } else if (!source && argv[i][0] != '-') {
            source = argv[i];
        } else {
            args.push_back(argv[i]);
        }
    }
    if (!source || args.size() < 2)
        return Usage(argv[0]);
    g_root = ::open(source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_root < 0) {
        std::fprintf(stderr, "slowcard: %s: %s\n", source, std::strerror(errno));
        return 1;
    }
    // One operation at a time, as one card reader answers. Names and attributes stay cached as
    // a mounted card's do (a later -o overrides); only their first look waits. Run as root,
    // other users may use it, with the files' own permissions.
    static char serial[] = "-s";
    static char opt[] = "-o";
    static char cache[] = "entry_timeout=86400,attr_timeout=86400,negative_timeout=86400";
    static char others[] = "allow_other,default_permissions";
    args.insert(args.begin() + 1, {serial, opt, cache});
    if (::geteuid() == 0)
        args.insert(args.begin() + 4, {opt, others});

    fuse_operations ops{};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.readlink = ReadLink;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.releasedir = ReleaseDir;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.release = Release;
    ops.fsync = Fsync;
    ops.truncate = Truncate;
    ops.statfs = StatFs;
    ops.mkdir = MkDir;
    ops.unlink = Unlink;
    ops.rmdir = RmDir;
    ops.rename = Rename;
    ops.chmod = Chmod;
    ops.chown = Chown;
    ops.utimens = Utimens;
    return fuse_main(int(args.size()), args.data(), &ops, nullptr);
}
