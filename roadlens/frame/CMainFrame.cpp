#include "CMainFrame.h"

#include "CDlgProgress.h"
#include "CPanelMain.h"
#include "roadlens/playback/CDlgExternal.h"
#include "roadlens/playback/CDlgGsensor.h"
#include "roadlens/playback/CDlgInfo.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/CardTitles.h"
#include "roadlens/app/CompanionMask.h"
#include "roadlens/app/ShowProgress.h"
#include "common/Language.h"
#include "platform/UserMessages.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>
#include <atomic>

using namespace platform;

namespace {

std::atomic<CMainFrame*> g_frame{nullptr};

Qt::Edges EdgesOfBand(int band)
{
    switch (band) {
    case 3: return Qt::LeftEdge;
    case 4: return Qt::RightEdge;
    case 5: return Qt::TopEdge;
    case 6: return Qt::BottomEdge;
    case 7: return Qt::TopEdge | Qt::LeftEdge;
    case 8: return Qt::TopEdge | Qt::RightEdge;
    case 9: return Qt::BottomEdge | Qt::LeftEdge;
    case 10: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

Qt::CursorShape CursorOfBand(int band)
{
    switch (band) {
    case 3:
    case 4: return Qt::SizeHorCursor;
    case 5:
    case 6: return Qt::SizeVerCursor;
    case 7:
    case 10: return Qt::SizeFDiagCursor;
    case 8:
    case 9: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

CMainFrame::CMainFrame(CRoadlensApp& app)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), CMessageWindow(this), m_app(app), m_settings(app.settings)
{
    setObjectName(QStringLiteral("CMainFrame"));
    CMainFrame* expected = nullptr;
    g_frame.compare_exchange_strong(expected, this);
}

CMainFrame::~CMainFrame()
{
    DetachMessages();
    SetProgressDisplay(nullptr);
    m_progress.reset();
    CMainFrame* expected = this;
    g_frame.compare_exchange_strong(expected, nullptr);
}

CMainFrame* CMainFrame::Instance()
{
    return g_frame.load();
}

std::unique_ptr<IMainFrame> CMainFrame::Create(CRoadlensApp& app)
{
    return std::make_unique<CMainFrame>(app);
}

bool CMainFrame::LoadFrame()
{
    setWindowTitle(QStringLiteral("Roadlens"));
    setMinimumSize(kMinWidth, kMinHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);

    g711.SetGain(static_cast<float>(m_settings.audioGain) * 0.1f);

    m_mainPanel = new CPanelMain(this);
    m_mainPanel->SetPanePicture(m_app.sharedImages[CRoadlensApp::kPaneBackground].bitmap);
    m_mainPanel->setGeometry(rect());
    WatchMouse(m_mainPanel);
    for (QWidget* child : {m_mainPanel->ToolMenu(), m_mainPanel->PanePanel(), m_mainPanel->SearchPanel()})
        WatchMouse(child);

    m_progress = std::make_unique<CDlgProgress>(this);
    SetProgressDisplay(m_progress.get());
    setFocus();

    // The side windows by the layout setting: the last layout, the default one, or none.
    if (m_settings.layoutType == 0 || m_settings.layoutType == 1) {
        m_mapWindow = new CDlgInfo(this);
        m_externalWindow = new CDlgExternal(this);
        m_gsensorWindow = new CDlgGsensor(this);
        // With the layout interlock the G-sensor window stands left of the map window.
        m_mapWindow->SetGsensorWindow(m_gsensorWindow);
        m_gsensorWindow->SetMapWindow(m_mapWindow);
    }
    if (m_settings.layoutType == 0) {
        if (m_settings.mapVisible) {
            m_mapWindow->setGeometry(m_settings.mapRect.ToQRect());
            m_mapWindow->show();
        }
        if (m_settings.gsensorVisible) {
            m_gsensorWindow->setGeometry(m_settings.gsensorRect.ToQRect());
            m_gsensorWindow->show();
        }
    } else if (m_settings.layoutType == 1) {
        const CInfoSetting::WindowLayout layout = m_settings.LoadDefaultLayout();
        setGeometry(layout.app.ToQRect());
        m_mapWindow->setGeometry(layout.map.ToQRect());
        m_mapWindow->setVisible(layout.mapVisible);
        m_gsensorWindow->setGeometry(layout.gsensor.ToQRect());
        m_gsensorWindow->setVisible(layout.gsensorVisible);
    }
    return true;
}

void CMainFrame::ShowAt(const QRect& rect)
{
    setGeometry(rect);
    KeepWindowRect();
    show();
    raise();
    activateWindow();
}

void CMainFrame::ShowSinglePane()
{
    // The pane panel shows one pane until a layout is chosen; nothing to do until it exists.
}

void CMainFrame::SetRecordIDs(const QString& vehicle, const QString& driver)
{
    vehicleId = vehicle;
    driverId = driver;
}

LRESULT CMainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_USER_OPEN_FILES:
        return OnOpenFiles();
    case WM_USER_OPEN_RECORDING:
        if (wParam == 0)
            return 0;
        return OnOpenRecording(*reinterpret_cast<const QString*>(wParam), lParam);
    case WM_CLOSE:
        close();
        return 0;
    default:
        return 0;
    }
}

LRESULT CMainFrame::OnOpenFiles()
{
    OnCloseData();
    const QStringList files = m_recordingList.filePaths;
    if (files.isEmpty()) {
        m_app.ShowMessage(GetLangString("Message", "NOFILE", "NOFILE"));
        return 0;
    }
    recordingFolder = files.front();
    // The list shows the queued files with the first one selected, which opens it.
    const QString first = files.front();
    SendMessage(Handle(), WM_USER_OPEN_RECORDING, reinterpret_cast<WPARAM>(&first), 0);
    return 0;
}

LRESULT CMainFrame::OnOpenRecording(const QString& path, LPARAM withMask)
{
    deviceKind = 0;
    openWithMask = static_cast<int>(withMask);
    const bool opened = m_recordingList.openRecording && m_recordingList.openRecording(path);
    if (!opened) {
        OnCloseData();
        return 0;
    }
    if (withMask != 0)
        return 0;  // the sender has loaded the recording's mask already
    companionMask = LoadCompanionMask(path, m_settings.backupMosaic) ? 1 : 0;
    return 0;
}

void CMainFrame::OnCloseData()
{
    recorderFirmware.clear();
    SetRecordIDs(QString(), QString());
    recordingFolder.clear();
    chosenRoot.clear();
    loadedRoot.clear();
    // The next protected recording asks for its password again.
    m_app.lastRecordingPassword = 0;
}

void CMainFrame::ReadCardTitles(const QString& root)
{
    const CardTitles titles = ::ReadCardTitles(root);
    StoreCardTitles(titles, m_settings);
    eventPreRecordSeconds = titles.eventPreRecordSeconds;
    if (m_gsensorWindow)
        m_gsensorWindow->update();
}

void CMainFrame::SnapSideWindows()
{
    const int bottom = m_settings.mainWindowRect.bottom;
    for (QWidget* side : {static_cast<QWidget*>(m_gsensorWindow), static_cast<QWidget*>(m_mapWindow)}) {
        if (!side || !side->isVisible())
            continue;
        QRect r = side->geometry();
        const int sideBottom = r.y() + r.height();
        if (sideBottom > bottom - 30 && r.y() != bottom) {
            r.setTop(bottom);
            side->setGeometry(r);
        }
    }
}

int CMainFrame::HitTestBorder(const QRect& client, const QPoint& p, bool maximised)
{
    if (maximised)
        return 0;
    const int l = client.left(), t = client.top(), r = client.left() + client.width(), b = client.top() + client.height();
    const int x = p.x(), y = p.y();
    const int n = kBorderBand;
    const auto in = [](int v, int lo, int hi) { return v >= lo && v < hi; };
    if (in(x, l, l + n) && in(y, t + n, b - n))
        return 3;
    if (in(x, r - n, r) && in(y, t + n, b - n))
        return 4;
    if (in(x, l + n, r - n) && in(y, t, t + n))
        return 5;
    if (in(x, l + n, r - n) && in(y, b - n, b))
        return 6;
    if (in(x, l, l + n) && in(y, t, t + n))
        return 7;
    if (in(x, r - n, r) && in(y, t, t + n))
        return 8;
    if (in(x, l, l + n) && in(y, b - n, b))
        return 9;
    if (in(x, r - n, r) && in(y, b - n, b))
        return 10;
    return 0;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (IsNormal()) {
        const bool mapShown = m_mapWindow && m_mapWindow->isVisible();
        const bool gsensorShown = m_gsensorWindow && m_gsensorWindow->isVisible();
        if (mapShown) {
            m_settings.mapRect = RECT::FromQRect(m_mapWindow->geometry());
            m_settings.SaveMapRect(true);
        }
        if (gsensorShown) {
            m_settings.gsensorRect = RECT::FromQRect(m_gsensorWindow->geometry());
            m_settings.SaveGSensorRect(true);
        }
        m_settings.SaveWindowVisibility(mapShown, gsensorShown);
        m_settings.SaveWindowRect();
    }
    event->accept();
}

void CMainFrame::resizeEvent(QResizeEvent*)
{
    if (m_mainPanel)
        m_mainPanel->setGeometry(rect());
    KeepWindowRect();
    if (m_settings.layoutInterlock)
        SnapSideWindows();
}

void CMainFrame::moveEvent(QMoveEvent*)
{
    KeepWindowRect();
}

void CMainFrame::KeepWindowRect()
{
    m_settings.mainWindowRect = RECT::FromQRect(geometry());
}

void CMainFrame::WatchMouse(QWidget* widget)
{
    widget->installEventFilter(this);
    widget->setMouseTracking(true);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress))
        return QWidget::eventFilter(watched, event);

    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint local = mouse->position().toPoint();
    const QPoint client = widget->mapTo(this, local);
    const int band = HitTestBorder(rect(), client, isMaximized());

    if (event->type() == QEvent::MouseMove) {
        if (band != 0)
            widget->setCursor(CursorOfBand(band));
        else
            widget->unsetCursor();
        const bool dragStrip = m_mainPanel && widget == m_mainPanel->ToolMenu() && local.y() <= kDragStripHeight;
        if (dragStrip && band == 0 && mouse->buttons() == Qt::LeftButton && !isMaximized() && windowHandle()) {
            windowHandle()->startSystemMove();
            return true;
        }
        return false;
    }
    if (mouse->button() == Qt::LeftButton && band != 0 && windowHandle()) {
        windowHandle()->startSystemResize(EdgesOfBand(band));
        return true;
    }
    return false;
}
