#pragma once
// Root reads every file and folder whatever its mode: this takes that power from the calling
// thread while it lives (and gives it back), so that a file or folder without permission cannot
// be read here either, as it cannot by a user or on a damaged file system. Capabilities belong
// to a thread: a thread started while this lives inherits the lowered set; one started before
// keeps root's power.

#include <QFile>
#include <QString>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutReadOverride {
public:
    WithoutReadOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_saved, sizeof lowered);
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutReadOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // Whether `folder`, without permission, cannot be listed now.
    static bool Unreadable(const QString& folder)
    {
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (dir)
            ::closedir(dir);
        return dir == nullptr;
    }
    // Whether the file `path`, without permission, cannot be opened now.
    static bool UnreadableFile(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};
