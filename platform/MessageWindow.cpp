#include "MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait re-checks a condition nobody signals (a caller's `done` predicate).
constexpr std::chrono::milliseconds kPollSlice{5};

QEvent::Type PostedMessageType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type WakeType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class PostedMessage : public QEvent {
public:
    PostedMessage(UINT m, WPARAM w, LPARAM l) : QEvent(PostedMessageType()), msg(m), wParam(w), lParam(l) {}
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

struct ThreadState;

// One SendMessage from another thread, waiting in the receiver thread's queue.
struct SentMessage {
    HWND target = 0;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<ThreadState> sender;
    bool done = false; // guarded by sender->mutex
    LRESULT result = 0;
};

// What one thread needs to be reached by sends: its queue and something to wake it with.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<SentMessage>> pending;
    quint64 kicks = 0;         // bumped whenever a wait should look at its condition again
    bool gone = false;         // the thread has ended; nothing more will be served
    QObject* waker = nullptr;  // set while the thread waits inside its event loop
};

void Complete(const std::shared_ptr<SentMessage>& m, LRESULT result)
{
    {
        std::lock_guard lock(m->sender->mutex);
        m->done = true;
        m->result = result;
    }
    m->sender->cv.notify_all();
}

void Kick(ThreadState& ts)
{
    {
        std::lock_guard lock(ts.mutex);
        ++ts.kicks;
        if (ts.waker)
            QCoreApplication::postEvent(ts.waker, new QEvent(WakeType()));
    }
    ts.cv.notify_all();
}

} // namespace

namespace detail {

// The per-receiver object that lives on the delivery thread: posted messages and wake-ups
// for queued sends arrive here as Qt events.
class MessageReceiver : public QObject {
public:
    explicit MessageReceiver(std::shared_ptr<ThreadState> ts) : state(std::move(ts)) {}

    bool event(QEvent* e) override;

    HWND handle = 0;
    std::atomic<CMessageWindow*> window{nullptr};
    std::shared_ptr<ThreadState> state; // of the delivery thread
    int depth = 0; // > 0 while this object is delivering
};

} // namespace detail

namespace {

using detail::MessageReceiver;

// Lock order: registry before any thread state; never two thread states at once.
struct Registry {
    std::mutex mutex;
    std::unordered_map<HWND, MessageReceiver*> receivers;
    std::unordered_map<QThread*, std::shared_ptr<ThreadState>> threads;
    HWND next = 1;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry; // never destroyed: threads may outlive statics
    return *registry;
}

std::shared_ptr<ThreadState> ThreadStateFor(QThread* thread)
{
    Registry& reg = TheRegistry();
    auto state = std::make_shared<ThreadState>();
    {
        std::lock_guard lock(reg.mutex);
        auto it = reg.threads.find(thread);
        if (it != reg.threads.end())
            return it->second;
        reg.threads.emplace(thread, state);
    }
    // When the thread's object goes (for a plain std::thread: when it ends), forget it and
    // release whoever still waits for it.
    std::weak_ptr<ThreadState> weak = state;
    QObject::connect(thread, &QObject::destroyed, [thread, weak] {
        auto ts = weak.lock();
        if (!ts)
            return;
        Registry& r = TheRegistry();
        {
            std::lock_guard lock(r.mutex);
            auto it = r.threads.find(thread);
            if (it != r.threads.end() && it->second == ts)
                r.threads.erase(it);
        }
        std::deque<std::shared_ptr<SentMessage>> orphans;
        {
            std::lock_guard lock(ts->mutex);
            ts->gone = true;
            orphans.swap(ts->pending);
        }
        for (const auto& m : orphans)
            Complete(m, 0);
    });
    return state;
}

std::shared_ptr<ThreadState> CurrentThreadState()
{
    return ThreadStateFor(QThread::currentThread());
}

LRESULT Deliver(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CMessageWindow* window = nullptr;
    {
        Registry& reg = TheRegistry();
        std::lock_guard lock(reg.mutex);
        auto it = reg.receivers.find(target);
        if (it != reg.receivers.end())
            window = it->second->window.load();
    }
    return window ? window->OnMessage(msg, wParam, lParam) : 0;
}

// Serves the sends queued for this thread; the caller holds `lock` on ts.mutex, and holds
// it again on return.
void ServeLocked(ThreadState& ts, std::unique_lock<std::mutex>& lock)
{
    while (!ts.pending.empty()) {
        auto m = std::move(ts.pending.front());
        ts.pending.pop_front();
        lock.unlock();
        Complete(m, Deliver(m->target, m->msg, m->wParam, m->lParam));
        lock.lock();
    }
}

void ServeAll(ThreadState& ts)
{
    std::unique_lock lock(ts.mutex);
    ServeLocked(ts, lock);
}

Clock::time_point DeadlineAfter(std::chrono::milliseconds timeout)
{
    if (timeout.count() <= 0)
        return Clock::now();
    const auto now = Clock::now();
    if (timeout >= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now))
        return Clock::time_point::max();
    return now + timeout;
}

// Waits on a thread without an event loop: sleeps on the condition variable, woken by sends
// and kicks.
bool WaitOnConditionVariable(ThreadState& ts, const std::function<bool()>& done,
                             Clock::time_point deadline, bool poll)
{
    std::unique_lock lock(ts.mutex);
    for (;;) {
        ServeLocked(ts, lock);
        const quint64 seen = ts.kicks;
        lock.unlock();
        if (done())
            return true;
        lock.lock();
        if (!ts.pending.empty() || ts.kicks != seen)
            continue;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        const auto woken = [&] { return !ts.pending.empty() || ts.kicks != seen; };
        if (poll)
            ts.cv.wait_until(lock, std::min(deadline, now + kPollSlice), woken);
        else if (deadline == Clock::time_point::max())
            ts.cv.wait(lock, woken);
        else
            ts.cv.wait_until(lock, deadline, woken);
    }
}

// Waits inside the thread's event loop: posted events are delivered too; sends wake the loop
// through their receiver, kicks through a waker object, and a timer bounds each round.
bool WaitInEventLoop(ThreadState& ts, const std::function<bool()>& done,
                     Clock::time_point deadline, bool poll)
{
    QObject waker;
    QObject* outerWaker = nullptr;
    quint64 seen = 0;
    {
        std::lock_guard lock(ts.mutex);
        outerWaker = ts.waker;
        ts.waker = &waker;
        seen = ts.kicks;
    }
    QTimer tick;
    bool result = false;
    for (;;) {
        ServeAll(ts);
        if (done()) {
            result = true;
            break;
        }
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        {
            std::lock_guard lock(ts.mutex);
            if (ts.kicks != seen || !ts.pending.empty()) {
                seen = ts.kicks;
                continue;
            }
        }
        auto slice = deadline == Clock::time_point::max()
            ? std::chrono::milliseconds::max()
            : std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (poll)
            slice = std::min(slice, kPollSlice);
        if (slice < std::chrono::hours(1))
            tick.start(static_cast<int>(slice.count()));
        else
            tick.stop();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    {
        std::lock_guard lock(ts.mutex);
        ts.waker = outerWaker;
    }
    return result;
}

bool WaitServing(const std::function<bool()>& done, Clock::time_point deadline, bool poll)
{
    auto self = CurrentThreadState();
    if (QThread::currentThread()->eventDispatcher())
        return WaitInEventLoop(*self, done, deadline, poll);
    return WaitOnConditionVariable(*self, done, deadline, poll);
}

} // namespace

bool detail::MessageReceiver::event(QEvent* e)
{
    if (e->type() == PostedMessageType()) {
        auto* pm = static_cast<PostedMessage*>(e);
        if (CMessageWindow* w = window.load()) {
            ++depth;
            w->OnMessage(pm->msg, pm->wParam, pm->lParam);
            --depth;
        }
        return true;
    }
    if (e->type() == WakeType()) {
        ++depth;
        ServeAll(*state);
        --depth;
        return true;
    }
    return QObject::event(e);
}

CMessageWindow::CMessageWindow(QObject* owner)
{
    QThread* thread = owner && owner->thread() ? owner->thread() : QThread::currentThread();
    m_receiver = new detail::MessageReceiver(ThreadStateFor(thread));
    if (thread != QThread::currentThread())
        m_receiver->moveToThread(thread);
    m_receiver->window = this;
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    m_handle = reg.next++;
    m_receiver->handle = m_handle;
    reg.receivers.emplace(m_handle, m_receiver);
}

CMessageWindow::~CMessageWindow()
{
    DetachMessages();
    // Deleting the receiver from inside its own delivery would pull it from under Qt.
    if (m_receiver->depth == 0 && m_receiver->thread() == QThread::currentThread())
        delete m_receiver;
    else
        m_receiver->deleteLater();
    m_receiver = nullptr;
}

void CMessageWindow::DetachMessages()
{
    if (!m_receiver || !m_receiver->window.load())
        return;
    {
        Registry& reg = TheRegistry();
        std::lock_guard lock(reg.mutex);
        reg.receivers.erase(m_handle);
        m_receiver->window = nullptr;
    }
    // Senders still waiting for this receiver get 0 now.
    std::vector<std::shared_ptr<SentMessage>> orphans;
    {
        ThreadState& ts = *m_receiver->state;
        std::lock_guard lock(ts.mutex);
        for (auto it = ts.pending.begin(); it != ts.pending.end();) {
            if ((*it)->target == m_handle) {
                orphans.push_back(std::move(*it));
                it = ts.pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& m : orphans)
        Complete(m, 0);
}

bool PostMessage(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.receivers.find(target);
    if (it == reg.receivers.end())
        return false;
    // Posted under the registry lock, so the receiver cannot be deleted meanwhile.
    QCoreApplication::postEvent(it->second, new PostedMessage(msg, wParam, lParam));
    return true;
}

LRESULT SendMessage(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto self = CurrentThreadState();
    auto m = std::make_shared<SentMessage>();
    {
        Registry& reg = TheRegistry();
        std::unique_lock lock(reg.mutex);
        auto it = reg.receivers.find(target);
        if (it == reg.receivers.end())
            return 0;
        MessageReceiver* receiver = it->second;
        if (receiver->state == self) {
            CMessageWindow* window = receiver->window.load();
            lock.unlock();
            return window ? window->OnMessage(msg, wParam, lParam) : 0;
        }
        m->target = target;
        m->msg = msg;
        m->wParam = wParam;
        m->lParam = lParam;
        m->sender = self;
        ThreadState& ts = *receiver->state;
        {
            // Queued under the registry lock: a receiver detaching now either sees this
            // message or is already gone from the registry.
            std::lock_guard tsLock(ts.mutex);
            if (ts.gone)
                return 0;
            ts.pending.push_back(m);
        }
        ts.cv.notify_all();
        QCoreApplication::postEvent(receiver, new QEvent(WakeType()));
    }

    // Wait for the answer, serving what others send to this thread meanwhile.
    std::unique_lock lock(self->mutex);
    for (;;) {
        if (m->done)
            return m->result;
        if (!self->pending.empty()) {
            ServeLocked(*self, lock);
            continue;
        }
        self->cv.wait(lock, [&] { return m->done || !self->pending.empty(); });
    }
}

bool IsWindow(HWND target)
{
    if (target == 0)
        return false;
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    return reg.receivers.count(target) != 0;
}

bool WaitServingMessages(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return WaitServing(done, DeadlineAfter(timeout), true);
}

void JoinServingMessages(std::thread& worker)
{
    if (!worker.joinable() || worker.get_id() == std::this_thread::get_id())
        return;
    // A helper does the blocking join and wakes this thread when the worker has ended, so the
    // wait needs no polling.
    auto self = CurrentThreadState();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread joiner([&worker, self, ended] {
        worker.join();
        ended->store(true);
        Kick(*self);
    });
    WaitServing([&] { return ended->load(); }, Clock::time_point::max(), false);
    joiner.join();
}

} // namespace platform
