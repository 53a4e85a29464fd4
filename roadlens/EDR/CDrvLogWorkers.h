#pragma once
// Threads kept between the driving-log loads of a process: starting and joining a thread costs
// about as much as reading a few of a day's logs. A load lends them one job at a time; they
// wait for the next one when it returns. They stop on a flag and are joined when the process
// ends.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CDrvLogWorkers {
public:
    static constexpr int kMaxThreads = 3;

    CDrvLogWorkers() = default;
    ~CDrvLogWorkers();
    CDrvLogWorkers(const CDrvLogWorkers&) = delete;
    CDrvLogWorkers& operator=(const CDrvLogWorkers&) = delete;

    // The threads of this process's loads.
    static CDrvLogWorkers& Shared();

    // Runs `job` on `count` (1 .. kMaxThreads) threads at once; false, with nothing run, while
    // another load has them.
    bool Start(std::function<void()> job, int count);
    // Once `job` can no longer find work: returns when no thread runs it any more (a thread
    // that has not begun it by then never does) and frees the threads for the next Start.
    void Finish();

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job to begin, or stop
    std::condition_variable m_idle; // the last thread left the job
    std::vector<std::thread> m_threads;
    std::function<void()> m_job;
    int m_toBegin = 0; // threads still to begin the job
    int m_running = 0; // threads in the job
    bool m_lent = false;
    bool m_stop = false;
};
