/*
 * Passes a mount watcher's mount and unmount signals to one pair of callbacks at a time; each new
 * subscription replaces the last, and destruction ends it.
 */
#include "CMountNotices.h"

#include "platform/CMountWatcher.h"

CMountNotices::CMountNotices() : m_watcher(std::make_unique<platform::CMountWatcher>()) {}

CMountNotices::~CMountNotices()
{
    Unsubscribe();
}

void CMountNotices::Subscribe(Notice mounted, Notice unmounted)
{
    // Drops the previous pair first, so calling Subscribe again never leaves old callbacks firing
    // beside the new ones.
    Unsubscribe();
    // The watcher is also the context object, so Qt removes these connections when the watcher is
    // destroyed.
    m_mounted = QObject::connect(m_watcher.get(), &platform::CMountWatcher::Mounted, m_watcher.get(), std::move(mounted));
    m_unmounted =
        QObject::connect(m_watcher.get(), &platform::CMountWatcher::Unmounted, m_watcher.get(), std::move(unmounted));
}

void CMountNotices::Unsubscribe()
{
    QObject::disconnect(m_mounted);
    QObject::disconnect(m_unmounted);
}
