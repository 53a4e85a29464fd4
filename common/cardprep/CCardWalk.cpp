#include "CCardWalk.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace sdcard {

namespace {

std::atomic<int> g_running{0};

} // namespace

// Shared by the walk's thread and the object: whichever goes last frees it.
struct CCardWalk::State {
    std::atomic<bool> stop{false};
    std::atomic<qint64> entries{0};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::optional<CCardFingerprint> result;
};

CCardWalk::CCardWalk(const QString& cardRoot, std::function<void()> first, std::function<void(qint64 entries)> hold)
    : m_state(std::make_shared<State>())
{
    ++g_running;
    m_thread = std::thread([state = m_state, root = cardRoot, first = std::move(first), hold = std::move(hold)]() mutable {
        if (first)
            first();
        CCardFingerprint print = CCardFingerprint::Take(root, [&state, &hold](qint64 entries) {
            state->entries = entries;
            if (hold)
                hold(entries);
            return !state->stop;
        });
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->stop)
                state->result = std::move(print);
            state->done = true;
        }
        state->ended.notify_all();
        // What this thread holds goes before it counts as ended.
        state.reset();
        first = nullptr;
        hold = nullptr;
        --g_running;
    });
}

CCardWalk::~CCardWalk()
{
    m_state->stop = true;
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
    m_state->ended.wait(lock, [this] { return m_state->done; });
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
