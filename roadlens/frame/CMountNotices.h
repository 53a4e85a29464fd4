#pragma once
// The running system's mount changes, from the platform's mount watcher.

#include "IMountNotices.h"

#include <QMetaObject>
#include <memory>

namespace platform {
class CMountWatcher;
}

class CMountNotices : public IMountNotices {
public:
    CMountNotices();
    ~CMountNotices() override;

    void Subscribe(Notice mounted, Notice unmounted) override;
    void Unsubscribe() override;

private:
    std::unique_ptr<platform::CMountWatcher> m_watcher;
    QMetaObject::Connection m_mounted, m_unmounted;
};
