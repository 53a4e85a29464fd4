/*
 * Runs a fingerprint walk or a job on a thread of its own, which shares a State with the CCardWalk
 * through a shared_ptr. The constructors hand the work to Start, which builds the going callback
 * (progress report, test hold and stop question) and starts the thread. When the work returns, the
 * thread sets done under the mutex, makes the WhenDone call and wakes Wait. Cancel and the
 * destructor set stop, which the work sees at its next going call, and Result reads the stored
 * fingerprint under the same mutex.
 */
#include "CCardWalk.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace sdcard {

namespace {

// Counts the threads started by Start that have not yet finished, detached ones included; Running
// reads it.
std::atomic<int> g_running{0};

} // namespace

// Shared by the walk's thread and the object: whichever goes last frees it.
struct CCardWalk::State {
    std::atomic<bool> stop{false};
    std::atomic<qint64> entries{0};
    std::mutex mutex;
    std::condition_variable endedCondition;
    bool done = false;
    std::optional<CCardFingerprint> result;
    std::function<bool(qint64)> going; // the walk's or job's report and stop question
    std::function<void()> ended;       // WhenDone's call
};

CCardWalk::CCardWalk(const QString& cardRoot, std::function<void()> first, std::function<void(qint64 entries)> hold)
    : m_state(std::make_shared<State>())
{
    Start(
        [root = cardRoot, first = std::move(first)](State& state) mutable {
            if (first)
                first();
            // Frees what first captured, on this thread, as soon as it has run.
            first = nullptr;
            CCardFingerprint print = CCardFingerprint::Take(root, state.going);
            // The store happens under the mutex, so a Cancel either comes first (stop is set and
            // nothing is stored) or comes after (and its reset drops the result): a cancelled walk
            // never leaves a fingerprint behind.
            std::lock_guard<std::mutex> lock(state.mutex);
            if (!state.stop)
                state.result = std::move(print);
        },
        std::move(hold));
}

CCardWalk::CCardWalk(Kind kind, Job job, std::function<void(qint64 entries)> hold)
    : m_kind(kind), m_state(std::make_shared<State>())
{
    Start([job = std::move(job)](State& state) mutable {
        job(state.going);
        job = nullptr;
    }, std::move(hold));
}

void CCardWalk::Start(std::function<void(State&)> work, std::function<void(qint64 entries)> hold)
{
    ++g_running;
    State& s = *m_state;
    // Captures a reference to the State; the thread's own shared_ptr keeps that State alive for as
    // long as the work can call going.
    s.going = [&s, hold = std::move(hold)](qint64 entries) {
        s.entries = entries;
        if (hold)
            hold(entries);
        return !s.stop;
    };
    m_thread = std::thread([state = m_state, work = std::move(work)]() mutable {
        work(*state);
        // Drops the work, and with it everything a job captured, before done is set: nothing the
        // work held outlives Done() or Wait().
        work = nullptr;
        {
            // Called under the lock: once WhenDone({}) or the object's end has taken the call
            // back, it is not made.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            if (state->ended)
                state->ended();
            state->ended = nullptr;
            state->going = nullptr;
        }
        state->endedCondition.notify_all();
        // What this thread holds goes before it counts as ended.
        state.reset();
        --g_running;
    });
}

void CCardWalk::WhenDone(std::function<void()> ended)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->done) {
            m_state->ended = std::move(ended);
            return;
        }
    }
    if (ended)
        ended();
}

CCardWalk::~CCardWalk()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->ended = nullptr;
    }
    m_state->stop = true;
    // An ended thread is joined. A running one is detached: it keeps the State through its own
    // shared_ptr and frees it when it ends.
    if (Done())
        m_thread.join();
    else
        m_thread.detach();
}

bool CCardWalk::Done() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->done;
}

qint64 CCardWalk::Entries() const
{
    return m_state->entries;
}

void CCardWalk::Cancel()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->stop = true;
    m_state->result.reset();
}

bool CCardWalk::Cancelled() const
{
    return m_state->stop;
}

void CCardWalk::Wait()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->endedCondition.wait(lock, [this] { return m_state->done; });
}

std::optional<CCardFingerprint> CCardWalk::Result() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->done || m_state->stop)
        return std::nullopt;
    return m_state->result;
}

int CCardWalk::Running()
{
    return g_running;
}

} // namespace sdcard
