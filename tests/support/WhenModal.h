#pragma once
// Answering a modal window from a widget test: call before what opens the window.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testenv {

// Once a modal window of type T is active, `act` works on it; whatever `act` leaves open is
// cancelled.
template <class T>
void WhenModal(std::function<void(T&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        T* window = nullptr;
        for (int i = 0; i < 500 && !window; ++i) {
            window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!window)
                QTest::qWait(10);
        }
        if (!window) {
            qWarning("no %s showed", T::staticMetaObject.className());
            return;
        }
        // The offscreen platform does not always tell a window shown over others that it is
        // active; the choosers build their contents then, once.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window, 500);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
        act(*window);
        if (window->isVisible())
            window->reject();
    });
}

} // namespace testenv
