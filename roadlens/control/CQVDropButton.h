#pragma once
// A home-made combo box: a button showing the chosen text and a down arrow, which opens a
// popup list under itself. A choice made in the popup reaches the button (WM_USER_DROPLIST_SELECT,
// sent, wParam = index) and then the button's parent (WM_USER_DROPLIST_SELECT, posted,
// wParam = control id, lParam = index). The month calendar uses two of them.

#include "CQVListWnd.h"
#include "platform/MessageWindow.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

class CQVDropButton : public QAbstractButton, public platform::CMessageWindow {
    Q_OBJECT
public:
    explicit CQVDropButton(QWidget* parent = nullptr);
    ~CQVDropButton() override;

    // Places the button in `parent` at `rect` with the caption `text`, keeps the font (the
    // interface face, 15 px, when none is given) for caption and list, and gives the list the
    // font (when it has none) and `listColour`. `arrowColour` invalid means black.
    bool Create(const QFont* font, const QString& text, QWidget* parent, int id, const QColor& arrowColour,
                const QColor& listColour, const QRect& rect);

    // Makes `index` current and shows its text; the index the user chose last stays saved.
    void SetCurSel(int index);

    // Who is told: by default the parent, when it is a message window.
    void SetNotifyWindow(platform::HWND target) { m_target = target; }

    int ControlId() const { return m_controlId; }
    CQVDropList& List() { return m_popup.List(); }
    CQVListWnd& Popup() { return m_popup; }
    bool IsHot() const { return m_hot; }

    // Whether a choice is copied into the caption (on by default).
    bool updateText = true;
    // Highest the open list grows; longer lists scroll.
    int maxListHeight = 100;

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OpenPopup();

    CQVListWnd m_popup;
    QFont m_font;
    QColor m_arrowColour{0, 0, 0};
    int m_controlId = 0;
    bool m_hot = false;
    platform::HWND m_target = 0;
};
