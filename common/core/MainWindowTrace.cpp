#include "MainWindowTrace.h"

#include "TraceLog.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>

namespace {

class ShownWatcher : public QObject {
public:
    ShownWatcher(const char* className, QObject* parent) : QObject(parent), m_className(className) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt Core alone: the class named is a top-level window, so its show event is the one.
        if (!m_done && event->type() == QEvent::Show && watched->isWidgetType()
            && watched->inherits(m_className.constData())) {
            TraceLog(LogLocation(__LINE__, "MainWindowTrace.cpp"), "%s shown", m_className.constData());
            m_done = true;
            deleteLater();  // once is enough; the filter goes with the object
        }
        return false;
    }

private:
    QByteArray m_className;
    bool m_done = false;
};

} // namespace

void TraceWhenMainWindowShown(const char* className)
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(new ShownWatcher(className, app));
}
