#include "CMainFrame.h"

#include "CDlgProgress.h"
#include "CPanelMain.h"
#include "CVideoPaneLink.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/app/CRoadlensApp.h"
#include "common/card/CardTitles.h"
#include "roadlens/app/StoreCardTitles.h"
#include "roadlens/app/CompanionMask.h"
#include "roadlens/app/ShowProgress.h"
#include "common/CDlgPassword.h"
#include "common/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/codec/CVolumeOutMaster.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVImageList.h"
#include "roadlens/control/CQVInfobar.h"
#include "roadlens/control/CQVSlideBar.h"
#include "roadlens/media/CRecordingLists.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/playback/search/CWaveOutSound.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>
#include <QLineEdit>
#include <algorithm>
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
    // The panel's playback uses the sound output and the lists: it goes first.
    delete m_mainPanel;
    m_mainPanel = nullptr;
    m_searchPanel = nullptr;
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

    // Playback: the search panel with the sound output through the frame's G.711 codec, the
    // recording lists it continues in, the speed menu and the master volume.
    m_sound = std::make_unique<CWaveOutSound>(g711);
    m_lists = std::make_unique<CRecordingLists>(this);
    m_searchPanel = new CPanelSearch(nullptr, &m_app.skin, &m_app.fonts, m_sound.get(), this, &m_settings);
    m_searchPanel->SetOwner(this);
    m_searchPanel->Manager().SetHost(this);
    m_searchPanel->Manager().SetExternalWindow(this);
    m_searchPanel->Manager().SetSensorWindow(this);
    m_searchPanel->Manager().SetMapWindow(this);
    m_searchPanel->Playback().SetRecordingLists(m_lists.get());
    m_speedMenu = new CQVImageList(this);
    m_speedMenu->SetImage(&m_app.sharedImages[CRoadlensApp::kSpeedMenu], 8);
    m_searchPanel->SetSpeedMenu(m_speedMenu);
    m_volume = std::make_unique<CVolumeOutMaster>();
    m_volume->SetVolumeCallback(
        [](int percent, void* user) {
            auto* frame = static_cast<CMainFrame*>(user);
            CQVSlideBar* bar = frame->m_searchPanel ? frame->m_searchPanel->VolumeBar() : nullptr;
            if (bar)
                bar->SetPos(std::clamp(percent, bar->minimum, bar->maximum));
        },
        this);
    m_volume->SetMuteCallback(
        [](int, void* user) {
            auto* frame = static_cast<CMainFrame*>(user);
            if (frame->m_searchPanel)
                frame->m_searchPanel->SoundBox()->update();
        },
        this);
    if (m_volume->IsAvailable())
        m_searchPanel->VolumeBar()->SetPos(m_volume->GetVolumePercent());
    m_searchPanel->SetVolume(m_volume.get());
    m_recordingList.openRecording = [this](const QString& path) {
        m_searchPanel->ResetTransport();
        m_searchPanel->Playback().Stop();
        m_searchPanel->Manager().SetListPath(path);
        return m_searchPanel->Manager().GotoVideo(0, 0, SYSTEMTIME{});
    };

    // The panes show what the manager hands them and read the playback state.
    CPaneVideo::SetPlaceholder(m_app.sharedImages[CRoadlensApp::kPaneBackground].bitmap);
    m_panePanel = new CPanelPane(nullptr, &m_settings);
    CMgrPlayback* clock = &m_searchPanel->Playback();
    CPaneVideo::Host paneHost;
    paneHost.speed = [clock] { return double(clock->Speed() > 0 ? clock->Speed() : 1.0f); };
    paneHost.clock = [clock] { return clock->Clock(); };
    paneHost.clockMode = [clock] {
        return clock->Mode() == CMgrPlayback::PLAY_STOP ? CCodecH264::ClockMode::Stopped : CCodecH264::ClockMode::Playing;
    };
    paneHost.recordingMask = [this] { return UseBackupMask(); };
    paneHost.showMessage = [this](const QString& text) { m_app.ShowMessage(text); };
    paneHost.debug = [this] { return m_app.debug; };
    paneHost.openFiles = [this](const QStringList& paths) {
        m_recordingList.filePaths = paths;
        PostMessage(Handle(), WM_USER_OPEN_FILES, WPARAM(paths.size()), 0);
    };
    m_panePanel->SetPaneHost(paneHost);
    m_paneLink = std::make_unique<CVideoPaneLink>(*m_panePanel->Pane(0), m_searchPanel->Manager().Index());
    m_searchPanel->Manager().SetPane(0, m_paneLink.get());
    m_searchPanel->SetPanePanel(Handle());

    m_mainPanel = new CPanelMain(this, m_searchPanel, m_panePanel);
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
    if (m_searchPanel) {
        m_searchPanel->InfoBar()->vehicleText = vehicle;
        m_searchPanel->InfoBar()->driverText = driver;
    }
}

void CMainFrame::ShowProgress(bool show, const QString& text)
{
    ::ShowProgress(show ? 1 : 0, text);
}

void CMainFrame::SetProgress(int percent)
{
    SetProgressPos(percent);
}

std::optional<int> CMainFrame::AskRecordingPassword(const std::function<bool(int)>& check)
{
    std::optional<int> answer;
    auto ask = [&] {
        CDlgPassword prompt(check, this);
        if (prompt.exec() == QDialog::Accepted)
            answer = CDlgPassword::ReadNumber(prompt.Field()->text());
    };
    if (QThread::currentThread() == thread())
        ask();
    else
        QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
    return answer;
}

ITimeRangeSink* CMainFrame::TimeRangeSink()
{
    return m_searchPanel;
}

void CMainFrame::ClearPanePicture(int channel)
{
    if (m_panePanel && m_panePanel->Pane(channel))
        m_panePanel->Pane(channel)->Reset();
}

IRouteSink* CMainFrame::RouteSink()
{
    return m_mapWindow;
}

ISensorSink* CMainFrame::SensorSink()
{
    return m_gsensorWindow;
}

void CMainFrame::ShowExternalRecord(quint8 deviceType, QByteArrayView record)
{
    if (!m_externalWindow)
        return;
    m_externalWindow->Painter()->SetRecord(deviceType, record);
    SendMessage(m_externalWindow->CMessageWindow::Handle(), WM_USER_INFO_UPDATE, 0, 0);
}

void CMainFrame::RedrawIndicators()
{
    if (m_gsensorWindow)
        m_gsensorWindow->Strip()->DrawValues();
}

void CMainFrame::UpdateSensor(qint64 frameTime)
{
    // Posted: the graph follows once the interface thread is free.
    if (m_gsensorWindow)
        QMetaObject::invokeMethod(
            m_gsensorWindow, [window = m_gsensorWindow, frameTime] { window->OnUpdateSensor(frameTime); },
            Qt::QueuedConnection);
}

void CMainFrame::UpdateRecord(const QV_FrameIdx& record)
{
    if (!m_mapWindow)
        return;
    m_mapWindow->SetRecord(record);
    PostMessage(m_mapWindow->CMessageWindow::Handle(), WM_USER_INFO_UPDATE, 0, 0);
}

void CMainFrame::HideProgress()
{
    ::ShowProgress(0);
}

void CMainFrame::ShowMessage(const QString& text)
{
    m_app.ShowMessage(text);
}

bool CMainFrame::OpenRecording(const QString& path)
{
    return SendMessage(Handle(), WM_USER_OPEN_RECORDING, reinterpret_cast<WPARAM>(&path), 0) != 0;
}

void CMainFrame::GoToRecordingEnd()
{
    if (!m_searchPanel)
        return;
    CMgrLocalSearch& manager = m_searchPanel->Manager();
    manager.Index().ResetCursors(2);
    manager.GotoVideoOffset(manager.Index().EndTimeCalendar(), 0);
}

void CMainFrame::OnPanelPress(QPoint framePoint)
{
    const int band = HitTestBorder(rect(), framePoint, isMaximized());
    if (band != 0 && windowHandle())
        windowHandle()->startSystemResize(EdgesOfBand(band));
}

void CMainFrame::CloseRecording()
{
    if (!m_searchPanel)
        return;
    m_searchPanel->OnStop();
    m_searchPanel->Manager().CloseRecording();
    m_searchPanel->ClearTimeline();
    SetSourceMode(0);
}

void CMainFrame::SetSourceMode(int mode)
{
    if (!m_searchPanel)
        return;
    m_searchPanel->Manager().SetSourceMode(mode);
    SendMessage(m_searchPanel->CMessageWindow::Handle(), WM_USER_SOURCE_MODE, WPARAM(mode), 0);
    if (m_panePanel)
        m_panePanel->OnSourceMode();
}

LRESULT CMainFrame::OnCapture(WPARAM what, LPARAM start)
{
    if (!m_panePanel)
        return 0;
    QString error;
    if (!m_panePanel->OnCapture(int(what), int(start), &error))
        m_app.ShowMessage(error);
    return 0;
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
    case WM_USER_CAPTURE:
        return OnCapture(wParam, lParam);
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
    // Recordings are now played from the lists: the file list shows the queued files with the
    // first one selected, which opens it.
    SetSourceMode(2);
    m_lists->SetFileArray(files);
    m_lists->OpenQueuedFiles(int(files.size()));
    return 0;
}

LRESULT CMainFrame::OnOpenRecording(const QString& path, LPARAM withMask)
{
    deviceKind = 0;
    openWithMask = static_cast<int>(withMask);
    const bool opened = m_recordingList.openRecording && m_recordingList.openRecording(path);
    if (!opened) {
        CloseRecording();
        OnCloseData();
        return 0;
    }
    if (withMask != 0)
        return 1;  // the sender has loaded the recording's mask already
    companionMask = LoadCompanionMask(path, m_settings.backupMosaic) ? 1 : 0;
    return 1;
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
    // A recording keeps the panel's size it started with; a new size ends it.
    if (m_panePanel && m_panePanel->IsRecording())
        m_panePanel->StopRecording();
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
    // The search panel hands presses on its background on itself (OnPanelPress).
    if (widget == m_searchPanel)
        return false;
    if (mouse->button() == Qt::LeftButton && band != 0 && windowHandle()) {
        windowHandle()->startSystemResize(EdgesOfBand(band));
        return true;
    }
    return false;
}
