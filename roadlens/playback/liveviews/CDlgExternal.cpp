#include "CDlgExternal.h"

#include "roadlens/map/LiveViewSupport.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"

#include <QKeyEvent>

using namespace platform;

CDlgExternal::CDlgExternal(QWidget* owner) : QDialog(owner), CMessageWindow(this)
{
    PrepareSideWindow(this, QStringLiteral("CDlgExternal"));
    m_painter = new CWndExternal(this);
    resize(360, 190);
    SetTitle();
}

CDlgExternal::~CDlgExternal()
{
    DetachMessages();
}

void CDlgExternal::SetTitle()
{
    setWindowTitle(GetLangString("ToolTip", "EXTERNALDEVICE", "EXTERNALDEVICE"));
}

void CDlgExternal::ShowExternalRecord(quint8 deviceType, QByteArrayView record)
{
    m_painter->SetRecord(deviceType, record);
    platform::SendMessage(CMessageWindow::Handle(), WM_USER_INFO_UPDATE, 0, 0);
}

void CDlgExternal::OnInfoUpdate()
{
    m_painter->update();
}

LRESULT CDlgExternal::OnMessage(UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_USER_INFO_UPDATE:
        OnInfoUpdate();
        return 0;
    case WM_USER_RELOAD_TEXT:
        SetTitle();
        m_painter->update();
        return 0;
    default:
        return 0;
    }
}

void CDlgExternal::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_painter->setGeometry(rect());
}

void CDlgExternal::keyPressEvent(QKeyEvent* event)
{
    if (m_painter->hasFocus() && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
                                  || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
