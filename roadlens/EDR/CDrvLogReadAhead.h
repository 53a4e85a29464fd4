#pragma once
// The logs of a load read and decoded on worker threads ahead of the thread that takes them in
// list order, so that reading the later logs overlaps judging the earlier ones. The taking
// thread reads a log itself when no worker has begun it, and reads the next free one while it
// waits for a worker. At most a few logs wait read. The workers stop on a flag and are joined
// when the object goes; nothing else is shared with them.

#include "DrvLogRead.h"

#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CDrvLogReadAhead {
public:
    static constexpr int kMaxWorkers = 3;

    // `group`: the check group of the load the records go to. `workers` threads (0 .. kMaxWorkers)
    // beside the taking one.
    CDrvLogReadAhead(const QStringList& paths, quint8 group, int workers);
    ~CDrvLogReadAhead();
    CDrvLogReadAhead(const CDrvLogReadAhead&) = delete;
    CDrvLogReadAhead& operator=(const CDrvLogReadAhead&) = delete;

    // The next log in list order, read as CEDAData::ReadDrvLog reads it on its own (decoded when
    // whole); the calling thread only. Called at most once for each path.
    DrvLogRead Next();

    // The workers worth starting beside one thread on the cores this process may run on.
    static int WorkersForThisProcess();

private:
    // The next log no thread has begun, when it is near enough the one taken next.
    std::optional<size_t> ClaimLocked();
    void ReadClaimed(std::unique_lock<std::mutex>& lock, size_t index);
    void Work();

    const QStringList m_paths;
    const quint8 m_group;
    const size_t m_window; // logs begun but not taken, at most

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<DrvLogRead>> m_read; // guarded by m_mutex
    size_t m_claimed = 0;                          // logs before it are begun
    size_t m_taken = 0;                            // logs before it are handed out
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
