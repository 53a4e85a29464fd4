/*
 * Installs an application-wide event filter that watches the paint events of one window's widgets.
 * The first paint that passes the optional filter queues a call that prints the label and the peak
 * resident size, then ends the process without any shutdown.
 */
#include "FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class Watcher : public QObject {
public:
    Watcher(QWidget* window, const char* what, std::function<bool(QWidget*)> accept)
        : m_window(window), m_what(what), m_accept(std::move(accept))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Child widgets count as well as the window itself, since each is matched by its top-level
        // window.
        if (event->type() != QEvent::Paint || !widget || widget->window() != m_window)
            return false;
        if (m_accept && !m_accept(widget))
            return false;
        // After the paint has been handled: let it finish first.
        QMetaObject::invokeMethod(qApp, [what = m_what] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%s %ld\n", what, usage.ru_maxrss);
            std::fflush(stdout);
            std::_Exit(0);
        }, Qt::QueuedConnection);
        // Removed at once so that later paints queue no second report before the queued exit runs.
        qApp->removeEventFilter(this);
        return false;
    }

private:
    QWidget* m_window;
    const char* m_what;
    std::function<bool(QWidget*)> m_accept;
};

} // namespace

void ReportFirstPaint(QWidget* window, const char* what, std::function<bool(QWidget*)> accept)
{
    qApp->installEventFilter(new Watcher(window, what, std::move(accept)));
}
