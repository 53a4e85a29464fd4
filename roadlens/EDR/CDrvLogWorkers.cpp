/*
 * Keeps up to kMaxThreads threads, made on first need and then reused, that run one lent job at a
 * time. Start stores the job and how many threads should begin it, Loop runs the job outside the
 * lock, and the last thread to leave wakes Finish.
 */
#include "CDrvLogWorkers.h"

#include <algorithm>

CDrvLogWorkers::~CDrvLogWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

CDrvLogWorkers& CDrvLogWorkers::Shared()
{
    static CDrvLogWorkers workers;
    return workers;
}

bool CDrvLogWorkers::Start(std::function<void()> job, int count)
{
    count = std::clamp(count, 1, kMaxThreads);
    {
        const std::lock_guard lock(m_mutex);
        // Refused while lent, or once the destructor has begun, so one job never replaces another
        // that is still running.
        if (m_lent || m_stop)
            return false;
        while (int(m_threads.size()) < count)
            m_threads.emplace_back([this] { Loop(); });
        m_lent = true;
        m_job = std::move(job);
        m_toBegin = count;
    }
    m_wake.notify_all();
    return true;
}

void CDrvLogWorkers::Finish()
{
    std::unique_lock lock(m_mutex);
    // With the count at zero, threads that have not woken yet never begin the job.
    m_toBegin = 0;
    m_idle.wait(lock, [this] { return m_running == 0; });
    m_job = nullptr;
    m_lent = false;
}

void CDrvLogWorkers::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_toBegin > 0; });
        if (m_stop)
            return;
        --m_toBegin;
        ++m_running;
        lock.unlock();
        m_job();
        lock.lock();
        if (--m_running == 0)
            m_idle.notify_all();
    }
}
