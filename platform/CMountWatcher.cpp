#include "CMountWatcher.h"

#include "MountTable.h"

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool SameMount(const MountInfo& a, const MountInfo& b)
{
    return a.mountPoint == b.mountPoint && a.device == b.device && a.fsType == b.fsType;
}

std::vector<MountInfo> ReadMounts(const QString& mountInfo, const QString& sysRoot)
{
    const std::vector<MountEntry> table = ReadMountTable(mountInfo);
    std::vector<MountInfo> mounts;
    mounts.reserve(table.size());
    for (const MountEntry& e : table)
        mounts.push_back(ClassifyMount(e, table, sysRoot));
    return mounts;
}

// Removes and returns the mounts of `from` that `other` lacks; each mount matched once, so a
// second mount of the same device on the same point counts too.
std::vector<MountInfo> Missing(const std::vector<MountInfo>& from, std::vector<MountInfo> other)
{
    std::vector<MountInfo> missing;
    for (const MountInfo& m : from) {
        const auto it = std::find_if(other.begin(), other.end(), [&](const MountInfo& o) { return SameMount(m, o); });
        if (it == other.end())
            missing.push_back(m);
        else
            other.erase(it);
    }
    return missing;
}

} // namespace

CMountWatcher::CMountWatcher(const QString& mountInfo, const QString& sysRoot, QObject* parent)
    : QObject(parent),
      m_mountInfo(mountInfo.isEmpty() ? QString::fromLatin1(kMountInfoPath) : mountInfo),
      m_sysRoot(sysRoot.isEmpty() ? QString::fromLatin1(kSysRoot) : sysRoot)
{
    m_mounts = ReadMounts(m_mountInfo, m_sysRoot);
    m_fd = ::open(QFile::encodeName(m_mountInfo).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0) {
        // The kernel raises POLLPRI on the open table whenever a mount comes or goes.
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Exception);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
            // The notice stays raised until the file is read again from its start.
            char buffer[4096];
            ::lseek(m_fd, 0, SEEK_SET);
            while (::read(m_fd, buffer, sizeof buffer) > 0) {
            }
            Rescan();
        });
    }
}

CMountWatcher::~CMountWatcher()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CMountWatcher::IsWatching() const
{
    return m_fd >= 0;
}

void CMountWatcher::Rescan()
{
    std::vector<MountInfo> now = ReadMounts(m_mountInfo, m_sysRoot);
    const std::vector<MountInfo> gone = Missing(m_mounts, now);
    const std::vector<MountInfo> added = Missing(now, m_mounts);
    m_mounts = std::move(now);
    for (const MountInfo& m : gone)
        emit Unmounted(m);
    for (const MountInfo& m : added)
        emit Mounted(m);
}

} // namespace platform
