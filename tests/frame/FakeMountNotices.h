/*
 * Stands in for the mount notices. Subscribe keeps the two callbacks, and Mount or Unmount calls
 * the kept one at once with the given mount point and a fixed device and file system. Either does
 * nothing before subscribing or after Unsubscribe.
 */
#pragma once
// Mount changes as a test makes them: the subscriber hears each at once.

#include "roadlens/frame/IMountNotices.h"

class FakeMountNotices : public IMountNotices {
public:
    void Subscribe(Notice mounted, Notice unmounted) override
    {
        m_mounted = std::move(mounted);
        m_unmounted = std::move(unmounted);
        subscribed = true;
    }
    void Unsubscribe() override
    {
        m_mounted = m_unmounted = nullptr;
        subscribed = false;
    }
    void Mount(const QString& mountPoint)
    {
        if (m_mounted)
            m_mounted(platform::MountInfo{mountPoint, QStringLiteral("/dev/sdz1"), QStringLiteral("vfat")});
    }
    void Unmount(const QString& mountPoint)
    {
        if (m_unmounted)
            m_unmounted(platform::MountInfo{mountPoint, QStringLiteral("/dev/sdz1"), QStringLiteral("vfat")});
    }
    // Lets a test check whether its code is subscribed.
    bool subscribed = false;

private:
    Notice m_mounted, m_unmounted;
};
