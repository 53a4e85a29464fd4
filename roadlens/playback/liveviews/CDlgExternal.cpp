#include "CDlgExternal.h"

#include "common/DialogUnits.h"
#include "roadlens/map/LiveViewSupport.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"

#include <QKeyEvent>

#include <algorithm>

using namespace platform;

namespace {
constexpr int kFirstWidth = 360;
// At least the height that holds the last line.
int FirstHeight() { return std::max(190, CWndExternal::LinesHeight()); }
} // namespace

CDlgExternal::CDlgExternal(QWidget* owner) : QDialog(owner), CMessageWindow(this)
{
    PrepareSideWindow(this, QStringLiteral("CDlgExternal"));
    m_painter = new CWndExternal(this);
    resize(kFirstWidth, FirstHeight());
    SetTitle();
}

CDlgExternal::~CDlgExternal()
{
    DetachMessages();
}

void CDlgExternal::SetTitle()
{
    setWindowTitle(GetLangString("ToolTip", "EXTERNALDEVICE", "EXTERNALDEVICE"));
    // As wide as its title, and no lower than its lines in their smallest face: a window left in a
    // low band above or below the main window draws them smaller, whole.
    setMinimumSize(std::max(titlebar::Width(windowTitle()), CWndExternal::LeastSize().width()),
                   CWndExternal::LeastSize().height());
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
