#pragma once
// A read of a card run on a thread of its own, so that the window goes on while a slow or
// failing card answers. Its end reaches the window thread by a queued call, at once. Wait shows,
// after a moment, a box saying that the card is being read, with a Cancel that gives the window
// back at once. A read that is cancelled, or whose owner goes first, is dropped: its end calls
// nothing, and a thread still blocked in the card ends on its own (no thread is killed). The job
// must own what it touches, as it may outlive the caller.
//
// Made, waited on and dropped on the window thread; the job alone runs on its own thread.

#include <QString>
#include <functional>
#include <memory>
#include <thread>

class QWidget;

class CCardRead {
public:
    // Starts `job`; `ended`, when given, is called on this thread once the job has ended, unless
    // the read was dropped before.
    explicit CCardRead(std::function<void()> job, std::function<void()> ended = {});
    // Drops the read: joins a thread that has ended, leaves one still running to end on its own.
    ~CCardRead();
    CCardRead(const CCardRead&) = delete;
    CCardRead& operator=(const CCardRead&) = delete;

    bool Done() const;
    // Waits for the end while the window thread goes on. A quick read ends under the wait
    // cursor, the user's input held back; a longer one shows a box over `owner` with `text` and a
    // Cancel. True when the job ended, false when it was cancelled (then dropped). Without
    // `cancellable` (a write, which must not be left half-way) the box has no Cancel and ignores
    // Escape and its close box: the wait lasts to the job's end.
    bool Wait(QWidget* owner, const QString& text, bool cancellable = true);

    // How long a read goes before its box shows.
    static constexpr int kBoxAfterMs = 300;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
