#pragma once
// Fuzz targets that read a file by its name: the input written as that file. The profile engine
// keeps what it parsed by the file's identity and modification time, and one input follows the
// next within the clock's grain, so each write is stamped with a time of its own.

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzzfile {

inline bool Write(const QString& path, const uint8_t* data, size_t size)
{
    static long stamp = 1000000000;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ++stamp;
    ok = ::futimens(fd, times) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

} // namespace fuzzfile
