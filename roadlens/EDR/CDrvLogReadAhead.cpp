#include "CDrvLogReadAhead.h"

#include "CDrvLogWorkers.h"
#include "CEDAData.h"

#include <algorithm>
#include <sched.h>

static_assert(CDrvLogReadAhead::kMaxWorkers <= CDrvLogWorkers::kMaxThreads);

CDrvLogReadAhead::CDrvLogReadAhead(const QStringList& paths, quint8 group, int workers, DB_DRV_FrameInfo* room,
                                   std::vector<qint64> starts)
    : m_paths(paths), m_group(group), m_window(size_t(std::clamp(workers, 0, kMaxWorkers)) + 2),
      m_room(starts.size() == size_t(paths.size()) + 1 ? room : nullptr), m_starts(std::move(starts)),
      m_read(size_t(paths.size()))
{
    const int count = std::clamp(workers, 0, kMaxWorkers);
    // The process's kept threads; threads of its own when another load has them.
    m_pooled = count > 0 && CDrvLogWorkers::Shared().Start([this] { Work(); }, count);
    for (int i = 0; i < count && !m_pooled; ++i)
        m_workers.emplace_back([this] { Work(); });
}

CDrvLogReadAhead::~CDrvLogReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_workerTurn.notify_all();
    if (m_pooled)
        CDrvLogWorkers::Shared().Finish();
    for (std::thread& t : m_workers)
        t.join();
}

int CDrvLogReadAhead::WorkersForThisProcess()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
    // The loading thread reads too when the workers fall behind; a worker more than the cores
    // beside it only takes turns with it.
    return std::clamp(cores - 1, 0, kMaxWorkers);
}

void CDrvLogReadAhead::Work()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop && m_claimed < m_read.size()) {
        if (m_claimed >= m_taken + m_window) {
            ++m_workersWaiting;
            m_workerTurn.wait(lock);
            --m_workersWaiting;
            continue;
        }
        const size_t index = m_claimed++;
        lock.unlock();
        // Decoded here, off the taking thread. Each log alone within the day's bound: the load
        // checks the logs together as it takes them.
        DrvLogRead log = Read(index, true);
        lock.lock();
        if (index >= m_taken) {
            m_read[index] = std::move(log);
            if (index == m_taken)
                m_logRead.notify_one();
        }
    }
}

DrvLogRead CDrvLogReadAhead::Next()
{
    std::unique_lock lock(m_mutex);
    const size_t index = m_taken;
    // While a worker still reads this log, this thread reads the next one nobody has begun
    // rather than wait for it: both cores stay busy when the workers fall behind the judging.
    while (!m_read[index] && m_claimed > index && !m_stop && m_claimed < m_read.size() &&
           m_claimed < m_taken + m_window) {
        const size_t later = m_claimed++;
        lock.unlock();
        DrvLogRead log = Read(later, true);
        lock.lock();
        m_read[later] = std::move(log);
    }
    // A worker that has begun it gets a short while. One the system does not run for longer
    // (the cores are busy elsewhere) is not waited for: the workers stop, the log is read here
    // and so are the rest, and a worker's copy is dropped when it comes.
    bool wake = false;
    if (!m_read[index] && m_claimed > index && !m_stop &&
        !m_logRead.wait_for(lock, kWorkerWait, [&] { return m_read[index].has_value(); })) {
        m_stop = true;
        wake = true;
    }
    ++m_taken;
    // Each wake-up costs a switch of threads: only a worker that waits for room is woken.
    wake = wake || m_workersWaiting > 0;
    if (m_read[index]) {
        DrvLogRead log = std::move(*m_read[index]);
        m_read[index].reset();
        lock.unlock();
        if (wake)
            m_workerTurn.notify_one();
        return log;
    }
    // A worker that began it may still write into its room.
    const bool begun = m_claimed > index;
    m_claimed = std::max(m_claimed, index + 1);
    lock.unlock();
    if (wake)
        m_workerTurn.notify_all();
    // Not decoded here: the load decodes it in place.
    DrvLogRead log = Read(index, false);
    if (begun)
        log.roomEnd = -1;
    return log;
}

DrvLogRead CDrvLogReadAhead::Read(size_t index, bool decode) const
{
    const QString& path = m_paths[qsizetype(index)];
    if (!m_room)
        return CEDAData::ReadDrvLog(path, CEDAData::kMaxDayRecords, decode, m_group);
    DrvLogRead log = CEDAData::ReadDrvLog(path, CEDAData::kMaxDayRecords, decode, m_group, m_room + m_starts[index],
                                          m_starts[index + 1] - m_starts[index]);
    log.roomEnd = m_starts[index + 1];
    return log;
}
