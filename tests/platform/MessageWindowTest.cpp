/*
 * Tests CMessageWindow handles and the PostMessage and SendMessage calls across Qt and plain std
 * threads. A Recorder subclass logs each message, with the thread that ran it, under a mutex and
 * answers through an optional handler; Flag is a one-shot event with a bounded wait. The tests
 * rely on JoinServingMessages and WaitServingMessages delivering messages addressed to the calling
 * thread while they wait. That is what lets a thread joining a sender answer it, and it covers
 * threads without an event loop. Ordering, direct versus queued delivery, nested sends, destroyed
 * receivers and receivers owned on another event-loop thread are each checked.
 */
#include "platform/MessageWindow.h"
#include "platform/UserMessages.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

// Checked at compile time: packing 2024 and 7 with MAKELPARAM returns 2024 from LOWORD and 7 from
// HIWORD.
static_assert(LOWORD(MAKELPARAM(2024, 7)) == 2024 && HIWORD(MAKELPARAM(2024, 7)) == 7);

namespace {

// One logged delivery. The thread field holds the QThread that ran OnMessage, so tests can check
// which thread a message was delivered on.
struct Delivery {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    QThread* thread;
};

// Records every message it gets; answers through an optional handler.
class Recorder : public CMessageWindow {
public:
    using Handler = std::function<LRESULT(UINT, WPARAM, LPARAM)>;
    // With no handler, OnMessage answers 0.
    explicit Recorder(QObject* owner = nullptr, Handler handler = {})
        : CMessageWindow(owner), m_handler(std::move(handler)) {}
    // Called here, while m_handler and m_log still exist, rather than left to the base destructor,
    // which runs after these members are gone.
    ~Recorder() override { DetachMessages(); }

    // The lock covers only the log append and is released before the handler runs. A handler that
    // sleeps or sends again therefore never holds m_mutex while Count is polled from another
    // thread.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_log.push_back({msg, wParam, lParam, QThread::currentThread()});
        }
        return m_handler ? m_handler(msg, wParam, lParam) : 0;
    }

    // Returns a copy taken under the lock, so the caller can read it while further deliveries keep
    // appending.
    std::vector<Delivery> Log() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    size_t Count() const
    {
        std::lock_guard lock(m_mutex);
        return m_log.size();
    }

private:
    Handler m_handler;
    // mutable so the const Log and Count can still lock it.
    mutable std::mutex m_mutex;
    std::vector<Delivery> m_log;
};

// A one-shot flag threads can wait on with a bound.
class Flag {
public:
    // The flag is written under the mutex before notifying, so a waiter cannot check it, miss the
    // change and then sleep through the notification.
    void Set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_cv.notify_all();
    }
    // The predicate form rechecks m_set after spurious wakeups. Returns false only when the
    // timeout passes without Set.
    bool Wait(std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_set; });
    }
    bool IsSet()
    {
        std::lock_guard lock(m_mutex);
        return m_set;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};

// Needs a QCoreApplication instance to exist, since the main thread is taken from it.
QThread* MainThread() { return QCoreApplication::instance()->thread(); }

} // namespace

// A plain std::thread posts 2000 messages. Every post must be accepted, and each message must
// arrive in sending order with wParam i and lParam -i intact, running on the main thread.
TEST(MessageWindow, PostsFromWorkerArriveInOrderOnTheMainThread)
{
    Recorder receiver;
    const HWND target = receiver.Handle();
    ASSERT_TRUE(IsWindow(target));
    constexpr int kCount = 2000;
    std::atomic<int> accepted{0};
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i)
            accepted += PostMessage(target, WM_USER_INFO_UPDATE, static_cast<WPARAM>(i), -i) ? 1 : 0;
    });
    // Serves the main thread's messages until all 2000 are logged or 20 s pass. The join
    // afterwards also serves, in case the worker is still returning from its last post.
    EXPECT_TRUE(WaitServingMessages([&] { return receiver.Count() == kCount; }, 20s));
    JoinServingMessages(worker);
    EXPECT_EQ(accepted.load(), kCount);
    const auto log = receiver.Log();
    ASSERT_EQ(log.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(log[i].wParam, WPARAM(i));
        ASSERT_EQ(log[i].lParam, LPARAM(-i));
        ASSERT_EQ(log[i].msg, WM_USER_INFO_UPDATE);
        ASSERT_EQ(log[i].thread, MainThread());
    }
}

// On the receiver's own thread, SendMessage runs the handler directly: 20 * 2 + 2 = 42. The post
// is only queued, so the count stays 1 until WaitServingMessages runs the loop.
TEST(MessageWindow, SendOnTheReceiverThreadRunsAtOnceAndPostWaitsForTheLoop)
{
    Recorder receiver(nullptr, [](UINT, WPARAM w, LPARAM l) { return LRESULT(w * 2 + l); });
    EXPECT_EQ(SendMessage(receiver.Handle(), WM_USER_GRAPH_CURSOR, 20, 2), 42);
    EXPECT_EQ(receiver.Count(), 1u);

    EXPECT_TRUE(PostMessage(receiver.Handle(), WM_USER_PLAY_SPEED, 3));
    EXPECT_EQ(receiver.Count(), 1u); // queued, not run
    EXPECT_TRUE(WaitServingMessages([&] { return receiver.Count() == 2; }, 10s));
    EXPECT_EQ(receiver.Log()[1].msg, WM_USER_PLAY_SPEED);
}

// The worker sends to the main thread while the main thread waits for that worker to end.
TEST(MessageWindow, SendFromWorkerWaitsForTheHandlerOfAThreadJoiningIt)
{
    // The handler sleeps 30 ms before setting handlerFinished, and the worker reads that flag only
    // after SendMessage returns. A true value shows the send waited for the handler while the main
    // thread was inside JoinServingMessages; the result is 2 + 1 = 3.
    std::atomic<bool> handlerFinished{false};
    Recorder receiver(nullptr, [&](UINT, WPARAM w, LPARAM) {
        std::this_thread::sleep_for(30ms);
        handlerFinished = true;
        return LRESULT(w + 1);
    });
    LRESULT result = 0;
    bool finishedBeforeReturn = false;
    std::thread worker([&] {
        result = SendMessage(receiver.Handle(), WM_USER_BACKUP_DONE, 2);
        finishedBeforeReturn = handlerFinished.load();
    });
    JoinServingMessages(worker);
    EXPECT_FALSE(worker.joinable());
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(finishedBeforeReturn);
    ASSERT_EQ(receiver.Count(), 1u);
    EXPECT_EQ(receiver.Log()[0].thread, MainThread());
}

// The same on a thread without an event loop, and a time-out there.
TEST(MessageWindow, WorkerWithoutEventLoopServesSendsWhileJoining)
{
    // outer is a std::thread with no Qt event loop, and the receiver is created on it. inner sends
    // 7, and outer's JoinServingMessages must run the handler on outer: 7 * 10 = 70, and served
    // equals waiter. A condition that never becomes true must then make WaitServingMessages return
    // false after 20 ms.
    LRESULT result = 0;
    QThread* served = nullptr;
    QThread* waiter = nullptr;
    bool timedOut = false;
    std::thread outer([&] {
        waiter = QThread::currentThread();
        Recorder receiver(nullptr, [](UINT, WPARAM w, LPARAM) { return LRESULT(w * 10); });
        std::thread inner([&, h = receiver.Handle()] { result = SendMessage(h, WM_USER_FORMAT_RESULT, 7); });
        JoinServingMessages(inner);
        if (receiver.Count() == 1)
            served = receiver.Log()[0].thread;
        timedOut = !WaitServingMessages([] { return false; }, 20ms);
    });
    outer.join();
    EXPECT_EQ(result, 70);
    EXPECT_EQ(served, waiter);
    EXPECT_TRUE(timedOut);
}

// A thread waiting in SendMessage serves sends addressed to it: main's handler sends back to
// the worker that is waiting for main.
TEST(MessageWindow, NestedSendsBetweenTwoThreadsDoNotDeadlock)
{
    // Main's handler receives 4 and sends 5 to the worker, whose handler doubles it to 10; adding
    // 100 gives 110. The worker is then still blocked in its own SendMessage, so that wait must
    // run sends addressed to the worker.
    std::atomic<HWND> workerHandle{0};
    Flag workerReady;
    LRESULT workerGot = 0;
    Recorder mainReceiver(nullptr, [&](UINT, WPARAM w, LPARAM) {
        return SendMessage(workerHandle.load(), WM_USER_ZOOM_READOUT, w + 1) + 100;
    });
    std::thread worker([&] {
        Recorder workerReceiver(nullptr, [](UINT, WPARAM w, LPARAM) { return LRESULT(w * 2); });
        workerHandle = workerReceiver.Handle();
        workerReady.Set();
        workerGot = SendMessage(mainReceiver.Handle(), WM_USER_GRAPH_CURSOR, 4);
    });
    // The main thread serves nothing while in Wait, so the worker's send stays queued until
    // JoinServingMessages. Waiting here makes sure workerHandle is stored before main's handler
    // can read it.
    ASSERT_TRUE(workerReady.Wait());
    JoinServingMessages(worker);
    EXPECT_EQ(workerGot, (4 + 1) * 2 + 100);
}

// Posts queued before the receiver is destroyed are dropped. A stale handle and 0 both fail
// IsWindow; posting to them returns false and sending returns 0.
TEST(MessageWindow, MessagesToAGoneReceiverAreDroppedOrAnsweredWithZero)
{
    HWND gone = 0;
    {
        Recorder receiver(nullptr, [](UINT, WPARAM, LPARAM) { return LRESULT(5); });
        gone = receiver.Handle();
        // Posted but not yet delivered when the receiver goes: dropped, no crash.
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(PostMessage(gone, WM_USER_RELOAD_TEXT));
    }
    // Gives the ten posts made before destruction a chance to be processed now that their receiver
    // is gone; the test requires only that this does not crash.
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(PostMessage(gone, WM_USER_RELOAD_TEXT));
    EXPECT_EQ(SendMessage(gone, WM_USER_RELOAD_TEXT), 0);

    // No thread serves this worker, so its SendMessage to the stale handle must return 0 on its
    // own. The loop polls for up to 1000 × 5 ms = 5 s before checking.
    std::atomic<bool> returned{false};
    LRESULT fromWorker = -1;
    std::thread worker([&] {
        fromWorker = SendMessage(gone, WM_USER_RELOAD_TEXT);
        returned = true;
    });
    // Nothing serves the worker here; it must come back on its own.
    for (int i = 0; i < 1000 && !returned; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(returned.load());
    worker.join();
    EXPECT_EQ(fromWorker, 0);
}

// The receiver's thread does not serve while the sender waits, then destroys the receiver:
// the sender is released with 0 and the handler never runs.
TEST(MessageWindow, ReceiverDestroyedWhileASenderWaitsReleasesIt)
{
    // Shared with the sender, which is left behind (detached) should it never be released.
    struct Shared {
        // Held through a shared_ptr that the sender captures by value, so a detached sender still
        // has valid state after the test returns. The owner thread captures locals by reference,
        // but it is always joined.
        Flag ready, sending, senderDone;
        std::atomic<HWND> target{0};
        std::atomic<LRESULT> result{-1};
    };
    auto shared = std::make_shared<Shared>();
    size_t delivered = 99;
    bool released = false;
    std::thread owner([&] {
        auto receiver = std::make_unique<Recorder>(nullptr, [](UINT, WPARAM, LPARAM) { return LRESULT(9); });
        shared->target = receiver->Handle();
        shared->ready.Set();
        shared->sending.Wait();
        // The owner thread never serves messages, so delivered must be 0. Resetting the receiver
        // while the send is pending must release the sender with 0 within 10 s.
        std::this_thread::sleep_for(50ms); // let the send queue up; nothing serves it here
        delivered = receiver->Count();
        receiver.reset();
        released = shared->senderDone.Wait(10s);
    });
    std::thread sender([shared] {
        shared->ready.Wait();
        shared->sending.Set();
        shared->result = SendMessage(shared->target.load(), WM_USER_SAVEAVI_DONE, 4);
        shared->senderDone.Set();
    });
    owner.join();
    // An unreleased sender would block join forever, and destroying a joinable std::thread calls
    // std::terminate. It is detached before FAIL() returns from the test.
    if (!released) {
        sender.detach();
        FAIL() << "the sender was not released";
    }
    sender.join();
    EXPECT_EQ(shared->result.load(), 0);
    EXPECT_EQ(delivered, 0u);
}

// A receiver whose owner lives on a thread with its own event loop gets posted and sent
// messages there.
TEST(MessageWindow, OwnerThreadWithEventLoopReceivesPostsAndSends)
{
    // The owner object is moved to a started QThread, and the receiver is its child, so it lives
    // on that thread. Fifty posts are followed by one send from the main thread.
    QThread thread;
    thread.start();
    QObject owner;
    owner.moveToThread(&thread);
    auto* receiver = new Recorder(&owner, [](UINT, WPARAM w, LPARAM) { return LRESULT(w + 1000); });
    const HWND h = receiver->Handle();

    for (WPARAM i = 0; i < 50; ++i)
        EXPECT_TRUE(PostMessage(h, WM_USER_UPDATE_SENSOR, i));
    // The send is answered with 2 + 1000. Its log entry comes after all 50 posts, so the send does
    // not overtake queued posts; all 51 run on the owner's thread.
    EXPECT_EQ(SendMessage(h, WM_USER_SOURCE_MODE, 2), 1002);
    EXPECT_TRUE(WaitServingMessages([&] { return receiver->Count() == 51; }, 10s));

    const auto log = receiver->Log();
    ASSERT_EQ(log.size(), 51u);
    for (WPARAM i = 0; i < 50; ++i) {
        EXPECT_EQ(log[i].wParam, i);
        EXPECT_EQ(log[i].thread, &thread);
    }
    EXPECT_EQ(log[50].msg, WM_USER_SOURCE_MODE);
    EXPECT_EQ(log[50].thread, &thread);

    // The receiver is deleted on its own thread. BlockingQueuedConnection makes this call return
    // only after the delete, so the handle is already invalid on the next line.
    QMetaObject::invokeMethod(&owner, [receiver] { delete receiver; }, Qt::BlockingQueuedConnection);
    EXPECT_FALSE(IsWindow(h));
    // Quit comes after the deletion, because the blocking invoke needs the thread's event loop to
    // still be running.
    thread.quit();
    thread.wait();
}
