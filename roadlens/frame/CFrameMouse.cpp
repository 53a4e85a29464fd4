#include "CFrameMouse.h"

#include "FrameBorder.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

CFrameMouse::CFrameMouse(QWidget& frame) : m_frame(frame)
{
    startSystemResize = [this](Qt::Edges edges) {
        if (m_frame.windowHandle())
            m_frame.windowHandle()->startSystemResize(edges);
    };
    startSystemMove = [this] {
        if (m_frame.windowHandle())
            m_frame.windowHandle()->startSystemMove();
    };
}

void CFrameMouse::Watch(QWidget* mainPanel, QWidget* toolStrip, QWidget* searchPanel, QWidget* panePanel)
{
    m_toolStrip = toolStrip;
    m_searchPanel = searchPanel;
    for (QWidget* widget : {mainPanel, toolStrip, panePanel, searchPanel})
        WatchOne(widget);
}

void CFrameMouse::WatchOne(QWidget* widget)
{
    if (!widget)
        return;
    widget->installEventFilter(this);
    widget->setMouseTracking(true);
}

void CFrameMouse::Press(QPoint framePoint)
{
    const int band = BorderBand(m_frame.rect(), framePoint, m_frame.isMaximized());
    if (band != 0)
        startSystemResize(EdgesOfBand(band));
}

bool CFrameMouse::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress
                    && event->type() != QEvent::MouseButtonRelease))
        return false;

    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint local = mouse->position().toPoint();
    const QPoint client = widget->mapTo(&m_frame, local);
    const int band = BorderBand(m_frame.rect(), client, m_frame.isMaximized());
    const bool toolStrip = m_toolStrip && widget == m_toolStrip;

    if (event->type() == QEvent::MouseButtonRelease) {
        m_dragArmed = false;
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        if (band != 0)
            widget->setCursor(CursorOfBand(band));
        else
            widget->unsetCursor();
        // One move of the window per press: the window manager moves it until the button comes
        // up, and a request that reached it after the release would move it with no button held.
        const bool dragStrip = toolStrip && local.y() <= kDragStripHeight;
        if (m_dragArmed && dragStrip && band == 0 && mouse->buttons() == Qt::LeftButton && !m_frame.isMaximized()) {
            m_dragArmed = false;
            startSystemMove();
            return true;
        }
        return false;
    }
    // A press the tool strip lets go on to the main panel is the same press.
    if (toolStrip)
        m_dragArmed = mouse->button() == Qt::LeftButton && band == 0;
    else if (!m_toolStrip || !widget->isAncestorOf(m_toolStrip))
        m_dragArmed = false;
    // The search panel hands presses on its background on itself (Press).
    if (m_searchPanel && widget == m_searchPanel)
        return false;
    if (mouse->button() == Qt::LeftButton && band != 0) {
        startSystemResize(EdgesOfBand(band));
        return true;
    }
    return false;
}
