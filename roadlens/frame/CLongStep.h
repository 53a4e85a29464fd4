#pragma once
// Long steps of the interface thread (a recording's index load and rebuild) go through here.
// The step runs on the interface thread; every report of its work (Working) lets the progress
// window paint when the last chance is 25 ms or more ago, so it repaints at least every 50 ms
// while the step holds the thread. Meanwhile the thread handles no user input and no timers,
// and the frame's messages wait for the step's end (Defer), so nothing re-enters the
// recording store while it is in the middle of a load. Interface thread only.

#include "platform/MessageWindow.h"

#include <QElapsedTimer>
#include <functional>
#include <vector>

class QWidget;

class CLongStep {
public:
    static constexpr int kPaintEveryMs = 25;

    // `progress` is the window that must keep painting; `frame` receives the deferred messages.
    void Attach(QWidget* progress, platform::HWND frame);

    // Runs `step` now. A step run from inside another one is part of it.
    void Run(const std::function<void()>& step);
    bool Running() const { return m_depth > 0; }

    // The running step is still working. Any thread; only a step on the interface thread
    // lets the window paint.
    void Working();

    // While a step runs: keeps a message for its end and returns true; a message that
    // carries a pointer (it cannot wait) is refused, also with true. False when no step runs.
    bool Defer(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam, bool carriesPointer);

    // Called at each pass that let the window paint, and at each report of work (a test
    // slows the step down there, as a slow card would).
    std::function<void()> onPass;
    std::function<void()> onWorking;

private:
    struct Message {
        platform::UINT msg;
        platform::WPARAM wParam;
        platform::LPARAM lParam;
    };
    void Pass();

    QWidget* m_progress = nullptr;
    platform::HWND m_frame = 0;
    int m_depth = 0;
    bool m_inPass = false;
    QElapsedTimer m_sincePass;
    std::vector<Message> m_deferred;
};
