#pragma once
// The logs of a load read and decoded on worker threads ahead of the thread that takes them in
// list order, so that reading the later logs overlaps judging the earlier ones. The taking
// thread reads a log itself when no worker has begun it, and, while a worker still reads the log
// it takes next, the next one nobody has begun; when that worker is not done within a short
// while (the cores are busy elsewhere), the workers stop and the taking thread reads the rest
// itself. At most a few logs wait read. The workers stop on a flag and are joined (or handed
// back to the threads the process keeps for loads, CDrvLogWorkers) when the object goes.
// Nothing else is shared with them but the room the load may share with them
// (CEDAData::ShareRoomForLogs), into which each log that fits its own room is decoded.

#include "DrvLogRead.h"

#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CDrvLogReadAhead {
public:
    static constexpr int kMaxWorkers = 3;
    // How long the taking thread waits for a log a worker has begun (a log takes about 50 us)
    // before it reads it and the rest itself.
    static constexpr std::chrono::microseconds kWorkerWait{150};

    // `group`: the check group of the load the records go to. `workers` threads (0 .. kMaxWorkers)
    // beside the taking one. `room` and `starts`: the load's shared room, as
    // CEDAData::ShareRoomForLogs gives them; null when there is none.
    CDrvLogReadAhead(const QStringList& paths, quint8 group, int workers, DB_DRV_FrameInfo* room = nullptr,
                     std::vector<qint64> starts = {});
    ~CDrvLogReadAhead();
    CDrvLogReadAhead(const CDrvLogReadAhead&) = delete;
    CDrvLogReadAhead& operator=(const CDrvLogReadAhead&) = delete;

    // The next log in list order, as CEDAData::ReadDrvLog reads it (decoded when a worker read
    // it, then into its room when it fits), with the end of its room when no worker may still
    // write into that room; the calling thread only. Called at most once for each path.
    DrvLogRead Next();

    // The workers worth starting beside the taking thread on the cores this process may run on.
    static int WorkersForThisProcess();

private:
    void Work();
    // Reads log `index` (the calling thread owns it): decoded into its room when it fits.
    DrvLogRead Read(size_t index, bool decode) const;

    const QStringList m_paths;
    const quint8 m_group;
    const size_t m_window; // logs begun but not taken, at most
    DB_DRV_FrameInfo* const m_room;
    const std::vector<qint64> m_starts;

    std::mutex m_mutex;
    std::condition_variable m_logRead;    // the log taken next is read
    std::condition_variable m_workerTurn; // room to read one more, or stop
    std::vector<std::optional<DrvLogRead>> m_read; // guarded by m_mutex
    size_t m_claimed = 0;                          // logs before it are begun
    size_t m_taken = 0;                            // logs before it are handed out
    int m_workersWaiting = 0;
    bool m_stop = false;
    bool m_pooled = false; // the workers are CDrvLogWorkers::Shared()'s
    std::vector<std::thread> m_workers;
};
