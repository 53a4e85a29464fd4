#pragma once
// Numbered window messages between windows, panels and workers.
//
// A receiver derives from CMessageWindow and handles every message in one dispatch function,
// OnMessage, which reads like a message map. Receivers are addressed by handle, never by
// pointer, so a message to a receiver that has gone is dropped (post) or answered with 0 (send).
//
// PostMessage queues the message on the receiver's thread and returns at once (any thread).
// SendMessage runs the handler at once when called on the receiver's thread; from another
// thread it waits for the handler's result. A thread that waits for a worker with
// WaitServingMessages (or JoinServingMessages) keeps serving messages sent to it meanwhile,
// so a worker that sends to the thread waiting for it never deadlocks. A thread that waits in
// SendMessage serves messages sent to it as well, so two threads sending to each other do not
// deadlock either. Posted messages to one receiver arrive in the order they were posted.
//
// A receiver is destroyed on its delivery thread. Posted messages need that
// thread's event loop, sent ones are served by the event loop or by any of the waits above.

#include <QtGlobal>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

class QObject;

namespace platform {

namespace detail {
class MessageReceiver;
}

using UINT = quint32;
using WPARAM = quintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;
using HWND = quint64; // 0 is no window

class CMessageWindow {
public:
    // `owner` fixes the thread the messages are delivered on (the owner's thread); it may be
    // null, and then the constructing thread is used.
    explicit CMessageWindow(QObject* owner = nullptr);
    virtual ~CMessageWindow();
    CMessageWindow(const CMessageWindow&) = delete;
    CMessageWindow& operator=(const CMessageWindow&) = delete;

    HWND Handle() const { return m_handle; }

    // The dispatch function. Runs on the receiver's thread.
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;

protected:
    // Stops delivery now. Derived classes whose OnMessage uses their own members call this
    // first thing in their destructor, so no message reaches a half-destroyed object.
    void DetachMessages();

private:
    HWND m_handle = 0;
    detail::MessageReceiver* m_receiver = nullptr;
};

// Packing two 16-bit values into one parameter, low word first.
constexpr LPARAM MAKELPARAM(quint16 low, quint16 high)
{
    return static_cast<LPARAM>(static_cast<quint32>(low) | (static_cast<quint32>(high) << 16));
}
constexpr WPARAM MAKEWPARAM(quint16 low, quint16 high)
{
    return static_cast<WPARAM>(static_cast<quint32>(low) | (static_cast<quint32>(high) << 16));
}
constexpr quint16 LOWORD(quint64 value) { return static_cast<quint16>(value & 0xFFFF); }
constexpr quint16 HIWORD(quint64 value) { return static_cast<quint16>((value >> 16) & 0xFFFF); }

bool PostMessage(HWND target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool IsWindow(HWND target);

// Waits until `done` returns true, serving messages sent to this thread meanwhile (and, on a
// thread with an event loop, its posted events too). Returns false on time-out. `done` is
// checked after every message served and at least every few milliseconds.
bool WaitServingMessages(const std::function<bool()>& done,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

// Joins a worker while serving messages sent to this thread.
void JoinServingMessages(std::thread& worker);

} // namespace platform
