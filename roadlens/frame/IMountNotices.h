#pragma once
// File systems mounted and unmounted while the program runs, as the main frame hears of
// them. The running program's come from the platform's mount watcher (CMountNotices); tests
// hand a fake.

#include "platform/VolumeInfo.h"

#include <functional>

class IMountNotices {
public:
    using Notice = std::function<void(const platform::MountInfo&)>;
    virtual ~IMountNotices() = default;
    // From now until Unsubscribe, each change is told on the interface thread. One
    // subscriber; a second Subscribe replaces the first.
    virtual void Subscribe(Notice mounted, Notice unmounted) = 0;
    virtual void Unsubscribe() = 0;
};
