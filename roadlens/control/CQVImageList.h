#pragma once
// The playback-speed menu: a borderless window showing one skin image cut into equal rows
// (fastest speed first). The row under the cursor is framed; a click on a row posts
// WM_USER_PLAY_SPEED (row, 0) to the search panel, and any click hides the menu.
//
// The menu is not a self-closing popup: it stays when it loses activation, and the speed
// button hides it again (ShowOrHide) without choosing anything.

#include "ImageListRows.h"
#include "platform/MessageWindow.h"

#include <QTimer>
#include <QWidget>

class CBmpCtrl;

class CQVImageList : public QWidget {
    Q_OBJECT
public:
    // Hidden, owned by `owner` (the main frame), which keeps it for its whole life.
    explicit CQVImageList(QWidget* owner = nullptr);

    // The shared skin image (not owned; it must outlive the menu) and its number of rows.
    void SetImage(const CBmpCtrl* image, int rows);

    // Where the chosen row goes: the search panel.
    void SetNotifyWindow(platform::HWND target) { m_target = target; }

    // For the speed button: hides a visible menu and returns false; otherwise shows the menu
    // with the image's size at the screen position, makes it the active window and returns
    // true.
    bool ShowOrHide(QPoint screenPos);

    // The framed row; -1 while no row is framed.
    int HighlightedRow() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ImageListRows Rows() const;
    bool CursorInFramedRow() const;

    const CBmpCtrl* m_image = nullptr;
    int m_rows = 1;
    bool m_hover = false;
    QPoint m_cursor;
    QTimer m_hoverEnd;
    platform::HWND m_target = 0;
};
