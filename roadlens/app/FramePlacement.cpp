#include "FramePlacement.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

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

QRect ClientFor(const QWidget* window, const QRect& rect, const QMargins& frame);

// Places the window once more when its real frame becomes known after it is shown.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QRect& rect, const QMargins& used, std::function<void(const QRect&)> placed)
        : QObject(window), m_window(window), m_rect(rect), m_used(used), m_placed(std::move(placed))
    {
        setObjectName(QStringLiteral("frameWatch"));
        window->installEventFilter(this);
    }

    void Update(const QRect& rect, const QMargins& used, std::function<void(const QRect&)> placed)
    {
        m_rect = rect;
        m_used = used;
        m_placed = std::move(placed);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A window manager that frames a window where its client already stands moves and
        // resizes nothing: the frame is first known when the window is painted or activated, or,
        // for one shown without activation whose children paint all of it, exposed.
        const QEvent::Type t = event->type();
        if (t == QEvent::Show && m_window->windowHandle() && !m_exposed) {
            m_exposed = m_window->windowHandle();
            m_exposed->installEventFilter(this);
        }
        if (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Show && t != QEvent::Paint
            && t != QEvent::WindowActivate && t != QEvent::Expose)
            return false;
        const QMargins real = ShownFrame(m_window);
        if (real.isNull())
            return false;
        const QRect client = ClientFor(m_window, m_rect, real);
        // Done before the window moves: the move's own events come back here at once, while the
        // window manager has not yet answered it.
        setObjectName(QString());
        m_window->removeEventFilter(this);
        if (m_exposed)
            m_exposed->removeEventFilter(this);
        deleteLater();
        if (real != m_used) {
            m_window->setGeometry(client);
        }
        if (m_placed)
            m_placed(FrameRectAround(client, real));
        return false;
    }

private:
    QWidget* m_window;
    QPointer<QWindow> m_exposed;
    QRect m_rect;
    QMargins m_used;
    std::function<void(const QRect&)> m_placed;
};

// The client rectangle for a frame filling `rect`; where the window cannot be that small, it
// keeps the rectangle's bottom and left edges and grows up and to the right.
QRect ClientFor(const QWidget* window, const QRect& rect, const QMargins& frame)
{
    QRect client = ClientRectInFrame(rect, frame);
    const QSize least = window->minimumSize().expandedTo(QSize(0, 0));
    if (client.height() < least.height())
        client.setTop(client.bottom() - least.height() + 1);
    if (client.width() < least.width())
        client.setWidth(least.width());
    return client;
}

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
    // Known once a framed window has been shown: before that (or with no window manager) none,
    // and a window placed then is placed again when its frame is told.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (const QMargins other = ShownFrame(w); !other.isNull())
            return other;
    return {};
}

QMargins LikelyFrameMargins()
{
    if (NoWindowManager())
        return {};
    if (const QMargins known = FramedWindowMargins(); !known.isNull())
        return known;
    // A title bar and borders with a little to spare.
    return QMargins(6, 32, 6, 6);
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

void PlaceWindowFrame(QWidget* window, const QRect& rect, std::function<void(const QRect&)> placed)
{
    if (!window || !rect.isValid())
        return;
    const QMargins frame = WindowFrameMargins(window);
    QRect whole = rect;
    if (frame.isNull()) {
        window->setGeometry(rect);
    } else {
        const QRect client = ClientFor(window, rect, frame);
        // By its client rectangle: a move by the frame's position counts a frame Qt may not have
        // been told yet, and a window placed again while the window manager reconfigures it
        // would land a frame's width off.
        window->setGeometry(client);
        whole = FrameRectAround(client, frame);
    }
    if (NoWindowManager() || Frameless(window) || !ShownFrame(window).isNull()) {
        if (placed)
            placed(whole);
        return;
    }
    // One watch per window, holding the latest rectangle.
    if (QObject* watch = window->findChild<QObject*>(QStringLiteral("frameWatch"), Qt::FindDirectChildrenOnly))
        static_cast<FrameWatch*>(watch)->Update(rect, frame, std::move(placed));
    else
        new FrameWatch(window, rect, frame, std::move(placed));
}
