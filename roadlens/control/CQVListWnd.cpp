#include "CQVListWnd.h"

#include "CQVDropButton.h"
#include "platform/UserMessages.h"

#include <QCursor>

CQVListWnd::CQVListWnd(CQVDropButton* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner), m_list(this)
{
    // A click outside closes the popup and goes no further: a click on the button that opened
    // it closes it without opening it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusProxy(&m_list);
    resize(200, 200);
    connect(&m_list, &CQVDropList::SelChange, this, &CQVListWnd::OnSelChange);
}

void CQVListWnd::resizeEvent(QResizeEvent* event)
{
    m_list.setGeometry(rect());
    QWidget::resizeEvent(event);
}

void CQVListWnd::hideEvent(QHideEvent* event)
{
    m_owner->update();
    QWidget::hideEvent(event);
}

void CQVListWnd::OnSelChange()
{
    const QRect popup = frameGeometry();
    hide();
    if (popup.contains(QCursor::pos()))
        platform::SendMessage(m_owner->Handle(), platform::WM_USER_DROPLIST_SELECT, platform::WPARAM(m_list.currentRow()));
    else
        m_list.SelectSilently(m_list.SavedIndex());
}
