#include "ScanRecordings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

enum class Want { Folder, File };

bool IsKind(int dirFd, const dirent* e, Want want)
{
    unsigned char type = e->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
        // A link counts as what it points to.
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, 0) != 0)
            return false;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    return want == Want::Folder ? type == DT_DIR : type == DT_REG;
}

bool IsDots(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool IsRecordingName(const char* name)
{
    const size_t n = std::char_traits<char>::length(name);
    if (n < 4 || name[n - 4] != '.')
        return false;
    auto is = [](char c, char lower) { return c == lower || c == lower - 'a' + 'A'; };
    return is(name[n - 3], 'm') && is(name[n - 2], 'd') && is(name[n - 1], 't');
}

// Calls `each` with the name of every entry of `path` of the wanted kind.
template <typename Each>
void ForEntries(const std::string& path, Want want, Each each)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsDots(e->d_name) && IsKind(fd, e, want))
            each(e->d_name);
    }
    ::closedir(dir);
}

} // namespace

QStringList ScanRecordings(const QString& root, const QString& kind)
{
    QStringList paths;
    if (root.isEmpty() || kind.isEmpty())
        return paths;
    const QString base = QDir::cleanPath(QFileInfo(root + QStringLiteral("/media/") + kind).absoluteFilePath());
    const std::string folder = QFile::encodeName(base).toStdString();
    ForEntries(folder, Want::Folder, [&](const char* day) {
        const std::string dayPath = folder + '/' + day;
        ForEntries(dayPath, Want::Folder, [&](const char* hour) {
            const std::string hourPath = dayPath + '/' + hour;
            ForEntries(hourPath, Want::File, [&](const char* file) {
                if (IsRecordingName(file))
                    paths << QFile::decodeName(QByteArray::fromStdString(hourPath + '/' + file));
            });
        });
    });
    return paths;
}
