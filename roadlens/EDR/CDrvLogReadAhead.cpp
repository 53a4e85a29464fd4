#include "CDrvLogReadAhead.h"

#include "CEDAData.h"

#include <algorithm>
#include <sched.h>

CDrvLogReadAhead::CDrvLogReadAhead(const QStringList& paths, quint8 group, int workers)
    : m_paths(paths), m_group(group), m_window(size_t(std::clamp(workers, 0, kMaxWorkers)) + 2),
      m_read(size_t(paths.size()))
{
    for (int i = 0; i < std::clamp(workers, 0, kMaxWorkers); ++i)
        m_workers.emplace_back([this] { Work(); });
}

CDrvLogReadAhead::~CDrvLogReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

int CDrvLogReadAhead::WorkersForThisProcess()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
    // One core: no workers, the logs are read in turn. Else as many workers as cores: the
    // taking thread mostly judges and waits, and the workers stop when far enough ahead.
    return cores < 2 ? 0 : std::min(cores, kMaxWorkers);
}

std::optional<size_t> CDrvLogReadAhead::ClaimLocked()
{
    if (m_stop || m_claimed >= m_read.size() || m_claimed >= m_taken + m_window)
        return std::nullopt;
    return m_claimed++;
}

void CDrvLogReadAhead::ReadClaimed(std::unique_lock<std::mutex>& lock, size_t index)
{
    lock.unlock();
    // Decoded here, off the taking thread. Each log alone within the day's bound: the load
    // checks the logs together as it takes them.
    DrvLogRead log = CEDAData::ReadDrvLog(m_paths[qsizetype(index)], CEDAData::kMaxDayRecords, true, m_group);
    lock.lock();
    m_read[index] = std::move(log);
    m_changed.notify_all();
}

void CDrvLogReadAhead::Work()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop && m_claimed < m_read.size()) {
        if (const std::optional<size_t> index = ClaimLocked())
            ReadClaimed(lock, *index);
        else
            m_changed.wait(lock);
    }
}

DrvLogRead CDrvLogReadAhead::Next()
{
    std::unique_lock lock(m_mutex);
    const size_t index = m_taken;
    if (!m_read[index] && m_claimed == index) {
        // No worker has begun it: read here, and leave the decoding to the load, which decodes
        // in place.
        ++m_claimed;
        lock.unlock();
        m_changed.notify_all();
        DrvLogRead log = CEDAData::ReadDrvLog(m_paths[qsizetype(index)], CEDAData::kMaxDayRecords, false, m_group);
        lock.lock();
        ++m_taken;
        lock.unlock();
        m_changed.notify_all();
        return log;
    }
    m_changed.wait(lock, [&] { return m_read[index].has_value(); });
    DrvLogRead log = std::move(*m_read[index]);
    m_read[index].reset();
    ++m_taken;
    lock.unlock();
    m_changed.notify_all();
    return log;
}
