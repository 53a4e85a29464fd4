#include "CCardFingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sdcard {

namespace {

// What an entry is, as fed to the hash.
enum class Kind : char { File = 'f', Folder = 'd', Other = 'o', Error = 'e' };

// One entry in a fixed form: its path on the card (bytes as the file system gives them, ended by
// a NUL that no name holds), what it is, its size and time for a file or a link, its error for
// what could not be read. Folder times are left out: they change with what is in them, which
// the entries below already tell.
void Feed(QCryptographicHash& hash, const QByteArray& path, Kind kind, qint64 size, qint64 timeNs, int error)
{
    hash.addData(path);
    const char kindByte[2] = {'\0', static_cast<char>(kind)};
    hash.addData(QByteArrayView(kindByte, 2));
    qint64 numbers[3] = {size, timeNs, error};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(numbers), sizeof numbers));
}

qint64 TimeNs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Enough to name what failed; a card failing all over counts the rest.
constexpr size_t kUnreadKept = 256;

// Why a configuration file that was not read whole failed: the error of its look or of its
// read; 0 for something that is not a regular file (what it is, not a failure to read it).
int FileReadError(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return 0;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno;
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
    }
    ::close(fd);
    return error;
}

} // namespace

CCardFingerprint CCardFingerprint::Take(const QString& cardRoot, const std::function<bool(qint64 entries)>& going)
{
    CCardFingerprint print;
    const auto goOn = [&going, &print] { return !going || going(print.m_entries); };
    if (!goOn())
        return print;
    // What the preparation keeps and puts back, and the master marker a save writes beside them:
    // by their bytes too, as a copy's configuration can differ at the same size and time.
    print.m_files = platform::FileContentsOf(
        cardRoot, {QStringLiteral("config/setting.ini"), QStringLiteral("config/selfadj.ini"), QStringLiteral("config/time.ini"),
                   QStringLiteral("config/vehicleid.ini"), QStringLiteral("config/sdid.ini"), QStringLiteral("config/version.ini"),
                   QStringLiteral("config/master.ini"), QStringLiteral("driver.inf")});

    // Every entry on the card, whatever the recorder or the user named it. Each folder's names
    // are sorted, so the order does not depend on how the file system lists them.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray root = QFile::encodeName(cardRoot);
    struct stat rootSt {};
    const auto unread = [&print](const QByteArray& path, int error) {
        ++print.m_unreadable;
        if (print.m_unread.size() < kUnreadKept)
            print.m_unread.push_back({path, error});
    };
    for (const platform::FileContent& file : print.m_files) {
        if (file.state != 2)
            continue;
        if (const int error = FileReadError(root + '/' + QFile::encodeName(file.name)); error != 0 && print.m_unread.size() < kUnreadKept)
            print.m_unread.push_back({QFile::encodeName(file.name), error});
    }
    if (::stat(root.constData(), &rootSt) != 0) {
        const int error = errno;
        Feed(hash, QByteArray(), Kind::Error, 0, 0, error);
        unread(QByteArray(), error);
        print.m_tree = hash.result();
        return print;
    }
    // Folders already walked, so that a bind mount of a folder inside itself ends.
    std::set<std::pair<dev_t, ino_t>> walked{{rootSt.st_dev, rootSt.st_ino}};
    std::vector<QByteArray> pending{QByteArray()}; // folders to walk, relative to the card
    while (!pending.empty()) {
        const QByteArray folder = std::move(pending.back());
        pending.pop_back();
        if (!goOn())
            break;
        DIR* dir = ::opendir((folder.isEmpty() ? root : root + '/' + folder).constData());
        if (!dir) {
            const int error = errno;
            Feed(hash, folder, Kind::Error, 0, 0, error);
            unread(folder, error);
            continue;
        }
        std::vector<QByteArray> names;
        int readError = 0;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                readError = errno;
                break;
            }
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        std::vector<QByteArray> folders;
        for (const QByteArray& name : names) {
            const QByteArray path = folder.isEmpty() ? name : folder + '/' + name;
            if (!goOn())
                break;
            struct stat st {};
            ++print.m_entries;
            if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                const int error = errno;
                Feed(hash, path, Kind::Error, 0, 0, error);
                unread(path, error);
            } else if (S_ISDIR(st.st_mode)) {
                Feed(hash, path, Kind::Folder, 0, 0, 0);
                // Another file system mounted inside the card is not the card's.
                if (st.st_dev == rootSt.st_dev && walked.insert({st.st_dev, st.st_ino}).second)
                    folders.push_back(path);
            } else {
                Feed(hash, path, S_ISREG(st.st_mode) ? Kind::File : Kind::Other, st.st_size, TimeNs(st), 0);
            }
        }
        // A listing cut short by a read error counts as what was listed and the error.
        if (readError != 0) {
            Feed(hash, folder, Kind::Error, 0, 0, readError);
            unread(folder, readError);
        }
        ::closedir(dir);
        // Depth first, in name order.
        pending.insert(pending.end(), std::make_move_iterator(folders.rbegin()), std::make_move_iterator(folders.rend()));
    }
    print.m_tree = hash.result();
    return print;
}

std::vector<CardReadError> CCardFingerprint::ReadErrorsBetween(const CCardFingerprint& earlier, const CCardFingerprint& later)
{
    std::vector<CardReadError> errors;
    const auto onlyIn = [&errors](const CCardFingerprint& one, const CCardFingerprint& other, bool isEarlier) {
        for (const Unread& u : one.m_unread) {
            if (std::find(other.m_unread.begin(), other.m_unread.end(), u) == other.m_unread.end())
                errors.push_back({QFile::decodeName(u.path), u.error, isEarlier});
        }
    };
    onlyIn(later, earlier, false);
    onlyIn(earlier, later, true);
    return errors;
}

} // namespace sdcard
