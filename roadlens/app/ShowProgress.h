#pragma once
// The shared progress window, reachable from every library. The main frame puts its window
// behind these calls; without one they do nothing. Safe from any thread and never blocking: the
// window is changed later, on the interface thread, in the order the calls were made.

#include <QString>

// show non-zero: shows the window centred on the main window with the text, or with the
// [GUI] LOADING text when the text is empty, and the bar at 0. show 0: hides it.
void ShowProgress(int show, const QString& text = QString());

// Moves the bar to the percentage (clamped to 0..100).
void SetProgressPos(int percent);

// What the window's owner provides.
class IProgressDisplay {
public:
    virtual ~IProgressDisplay() = default;
    virtual void QueueShow(const QString& text) = 0;
    virtual void QueueHide() = 0;
    virtual void QueuePos(int percent) = 0;
};

// Installs the display (null removes it). Returns once no call is still using the previous one.
void SetProgressDisplay(IProgressDisplay* display);
