#include "CDlgMapInfo.h"

#include "CWndEDRMapInfo.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/map/CMapModule.h"

#include <QLabel>
#include <QResizeEvent>
#include <QShortcut>
#include <QShowEvent>

using namespace platform;

CDlgMapInfo::CDlgMapInfo(QWidget* parent) : QDialog(parent), CMessageWindow(this)
{
    setObjectName(QStringLiteral("CDlgMapInfo"));
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setMinimumSize(kMinWidth, kMinHeight);
    // 429 x 223 dialog units of the dialog face.
    resize(644, 362);
    OnCreate();
    // The map page takes the keys while it has the focus and keeps Escape: as a window shortcut
    // Escape hides this dialog as it hides the other analysis windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

CDlgMapInfo::~CDlgMapInfo()
{
    DetachMessages();
}

void CDlgMapInfo::OnCreate()
{
    m_strip = new CWndEDRMapInfo(this);
    m_strip->setGeometry(0, 0, 240, kStripHeight);
    m_strip->show();
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMargin(12);
    m_message->hide();
    ReloadTexts();
}

// The browser engine starts only when the map is first shown, not with every main window.
void CDlgMapInfo::CreateMapView()
{
    if (m_view || !m_message->text().isEmpty())
        return;
    QString error;
    m_view = CMapModule::CreateView(MapPage::Analysis, this, &error);
    if (!m_view) {
        m_message->setText(error);
        m_message->show();
        OnSize(width(), height());
        return;
    }
    m_viewCreated = m_view->CreateView(this, QRect());
    m_strip->SetMapView(m_view);
    OnSize(width(), height());
    // The page loads once.
    m_view->OnInitialUpdate();
    // The view waits for its page: a route handed over now is drawn when the page is ready.
    if (m_viewCreated && m_viewMade)
        m_viewMade(m_view);
}

void CDlgMapInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CreateMapView();
}

IRouteSink* CDlgMapInfo::RouteSink() const
{
    return m_viewCreated ? m_view : nullptr;
}

IGraphCursorSink* CDlgMapInfo::CursorSink() const
{
    return m_strip;
}

void CDlgMapInfo::ReloadTexts()
{
    setWindowTitle(GetLangString("ToolTip", "MAPWINDOW", "MAPWINDOW"));
}

void CDlgMapInfo::OnSize(int cx, int cy)
{
    if (m_viewCreated) {
        m_view->Widget()->setGeometry(0, 0, cx, cy - kStripHeight);
        m_view->Widget()->show();
        m_view->Widget()->raise();
    }
    m_message->setGeometry(0, 0, cx, cy - kStripHeight);
    m_strip->setGeometry(0, cy - kStripHeight, cx, kStripHeight);
    m_strip->show();
    m_strip->raise();
}

void CDlgMapInfo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

LRESULT CDlgMapInfo::OnMessage(UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_USER_RELOAD_TEXT)
        ReloadTexts();
    return 0;
}
