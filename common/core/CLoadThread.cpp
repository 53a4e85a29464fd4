/*
 * Runs posted jobs on one thread, one at a time, in the order they were posted.
 */
#include "CLoadThread.h"

CLoadThread::CLoadThread() : m_thread([this] { Run(); }) {}

CLoadThread::~CLoadThread()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    // Run drains the queue before it acts on the stop, so queued jobs still run before the join
    // returns.
    m_wake.notify_all();
    m_thread.join();
}

CLoadThread& CLoadThread::Program()
{
    static CLoadThread thread;
    return thread;
}

std::future<void> CLoadThread::Post(std::function<void()> job)
{
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(std::move(task));
    }
    m_wake.notify_one();
    return done;
}

void CLoadThread::Run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopped with nothing left
        std::packaged_task<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Unlocked during the job, so a Post from another thread, or from the job itself, does not
        // block.
        lock.unlock();
        job();
        lock.lock();
    }
}
