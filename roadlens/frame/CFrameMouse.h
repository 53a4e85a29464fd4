#pragma once
// The mouse on the borderless main window: over the 5-pixel bands at its edges (FrameBorder) the
// resize cursor shows and a left press resizes the window through the window manager; a left
// press on the top of the tool strip and a drag move it, one move per press. It watches the
// panels that cover the window's client area. Interface thread only.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <Qt>

#include <functional>

class QWidget;

class CFrameMouse : public QObject {
public:
    static constexpr int kDragStripHeight = 28;  // top of the tool strip, where a drag moves the window

    explicit CFrameMouse(QWidget& frame);

    // The panels that cover the frame: their presses and moves count as the frame's. A drag on
    // `toolStrip` moves the window; `searchPanel` hands presses on its background on itself (Press).
    void Watch(QWidget* mainPanel, QWidget* toolStrip, QWidget* searchPanel, QWidget* panePanel);
    // A press at `framePoint` (the frame's client coordinates) that a panel did not take.
    void Press(QPoint framePoint);

    // The window manager's resize from an edge and move; a test without one records them.
    std::function<void(Qt::Edges)> startSystemResize;
    std::function<void()> startSystemMove;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchOne(QWidget* widget);

    QWidget& m_frame;
    QPointer<QWidget> m_toolStrip;
    QPointer<QWidget> m_searchPanel;
    // A left press on the tool strip, not yet followed by its move of the window or release.
    bool m_dragArmed = false;
};
