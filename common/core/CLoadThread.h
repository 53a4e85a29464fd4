#pragma once
// One thread for the program's library loads, and for the device opens that load plugins, run
// one after another. glibc loads one library at a time and holds the start of every new thread
// while it does: a thread made for each load would only wait, and so would any thread the
// window makes meanwhile. This one is made once, before the first load.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

class CLoadThread {
public:
    CLoadThread();
    // Runs what is queued, then ends.
    ~CLoadThread();
    CLoadThread(const CLoadThread&) = delete;
    CLoadThread& operator=(const CLoadThread&) = delete;

    // The program's own, made on first use. Any thread.
    static CLoadThread& Program();

    // Queues `job` behind the earlier ones; the future is ready once it has run. Any thread.
    std::future<void> Post(std::function<void()> job);

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once the rest is made
};
