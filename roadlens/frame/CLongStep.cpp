#include "CLongStep.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <utility>

using namespace platform;

namespace {

// Input that reaches the event loop as a posted event rather than from the window system is
// dropped while a pass runs.
class InputSwallower : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void CLongStep::Attach(QWidget* progress, HWND frame)
{
    m_progress = progress;
    m_frame = frame;
}

void CLongStep::Run(const std::function<void()>& step)
{
    if (m_depth++ == 0)
        m_sincePass.start();
    step();
    if (--m_depth > 0)
        return;
    // The step is over: what waited for it arrives now, in its order.
    for (const Message& m : std::exchange(m_deferred, {}))
        PostMessage(m_frame, m.msg, m.wParam, m.lParam);
}

void CLongStep::Working()
{
    if (m_depth == 0 || m_inPass || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    if (onWorking)
        onWorking();
    if (m_sincePass.elapsed() >= kPaintEveryMs)
        Pass();
}

void CLongStep::Pass()
{
    m_inPass = true;
    // Queued shows, hides and positions, paints and window-system events; input and timers
    // stay queued until the step has ended.
    InputSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    QCoreApplication::instance()->removeEventFilter(&swallower);
    if (m_depth > 0 && m_progress && m_progress->isVisible())
        m_progress->repaint();
    m_inPass = false;
    m_sincePass.start();
    if (m_depth > 0 && onPass)
        onPass();
}

bool CLongStep::Defer(UINT msg, WPARAM wParam, LPARAM lParam, bool carriesPointer)
{
    if (m_depth == 0)
        return false;
    if (!carriesPointer)
        m_deferred.push_back({msg, wParam, lParam});
    return true;
}
