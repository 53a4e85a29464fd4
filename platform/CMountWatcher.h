#pragma once
// Tells subscribers when a file system is mounted or unmounted. The kernel flags the mount
// table as changed (an exceptional condition on the open mountinfo file); the watcher then
// rereads it and compares it with the table it held before. Lives on, and signals on, the
// thread that created it (the interface thread), through its event loop.

#include "VolumeInfo.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform {

class CMountWatcher : public QObject {
    Q_OBJECT
public:
    // Empty paths: the process's own mount table and /sys.
    explicit CMountWatcher(const QString& mountInfo = QString(), const QString& sysRoot = QString(),
                           QObject* parent = nullptr);
    ~CMountWatcher() override;

    // Whether the table could be opened for watching.
    bool IsWatching() const;

    // Rereads the table and signals each difference to the last reading. The kernel's change
    // notice calls it; a table without notices (a test's file) is compared when asked.
    void Rescan();

signals:
    void Mounted(const platform::MountInfo& mount);
    void Unmounted(const platform::MountInfo& mount);

private:
    QString m_mountInfo;
    QString m_sysRoot;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<MountInfo> m_mounts;
};

} // namespace platform
