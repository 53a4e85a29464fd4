#include "FramePlacement.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

bool Frameless(const QWidget* w)
{
    return w->windowFlags().testFlag(Qt::FramelessWindowHint) || w->windowType() == Qt::ToolTip ||
           w->windowType() == Qt::Popup;
}

bool NoWindowManager()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QMargins ShownFrame(const QWidget* w)
{
    // The offscreen platform makes up a frame no window manager draws.
    if (NoWindowManager() || !w->isVisible() || Frameless(w) || !w->windowHandle())
        return {};
    return w->windowHandle()->frameMargins();
}

// Places the window once more when its real frame becomes known after it is shown.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QRect& rect, const QMargins& used)
        : QObject(window), m_window(window), m_rect(rect), m_used(used)
    {
        setObjectName(QStringLiteral("frameWatch"));
        window->installEventFilter(this);
    }

    void Update(const QRect& rect, const QMargins& used)
    {
        m_rect = rect;
        m_used = used;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Show)
            return false;
        const QMargins real = ShownFrame(m_window);
        if (real.isNull())
            return false;
        if (real != m_used) {
            m_window->resize(ClientRectInFrame(m_rect, real).size());
            m_window->move(m_rect.topLeft());
        }
        setObjectName(QString());
        m_window->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget* m_window;
    QRect m_rect;
    QMargins m_used;
};

} // namespace

QMargins WindowFrameMargins(const QWidget* window)
{
    if (!window || Frameless(window) || NoWindowManager())
        return {};
    if (const QMargins own = ShownFrame(window); !own.isNull())
        return own;
    return FramedWindowMargins();
}

QMargins FramedWindowMargins()
{
    if (NoWindowManager())
        return {};
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (const QMargins other = ShownFrame(w); !other.isNull())
            return other;
    return QMargins(5, 30, 5, 5);
}

QRect WindowFrameRect(const QWidget* window)
{
    if (!window)
        return {};
    // Before the window is first shown Qt knows no frame: the one it will have.
    if (!window->isVisible())
        return FrameRectAround(window->geometry(), WindowFrameMargins(window));
    return FrameRectAround(window->geometry(), ShownFrame(window));
}

void PlaceWindowFrame(QWidget* window, const QRect& rect)
{
    if (!window || !rect.isValid())
        return;
    const QMargins frame = WindowFrameMargins(window);
    if (frame.isNull()) {
        window->setGeometry(rect);
        return;
    }
    window->resize(ClientRectInFrame(rect, frame).size());
    window->move(rect.topLeft());  // a window's position is its frame's
    if (!ShownFrame(window).isNull())
        return;
    // One watch per window, holding the latest rectangle.
    if (QObject* watch = window->findChild<QObject*>(QStringLiteral("frameWatch"), Qt::FindDirectChildrenOnly))
        static_cast<FrameWatch*>(watch)->Update(rect, frame);
    else
        new FrameWatch(window, rect, frame);
}
