#pragma once
// Answering a modal window from a widget test: call before what opens the window.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testenv {

// Once a modal window of type T is active, `act` works on it; whatever `act` leaves open is
// cancelled. The window is looked for from a timer rather than a wait: a long step that lets
// posted events through before its window opens must not find the test waiting inside it.
template <class T>
void WhenModal(std::function<void(T&)> act)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    const QDeadlineTimer deadline(30000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            if (deadline.hasExpired()) {
                qWarning("no %s showed", T::staticMetaObject.className());
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        // The offscreen platform does not always tell a window shown over others that it is
        // active; the choosers build their contents then, once.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window, 500);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
        // A chooser that reads its list on a worker is acted on once the list shows.
        if constexpr (requires(T& t) { t.CardsListed(); })
            if (!QTest::qWaitFor([window] { return window->CardsListed(); }, 30000))
                qWarning("the list of %s was not read", T::staticMetaObject.className());
        act(*window);
        if (window->isVisible())
            window->reject();
        poll->deleteLater();
    });
    poll->start();
}

} // namespace testenv
