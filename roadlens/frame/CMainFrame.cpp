#include "CMainFrame.h"

#include "BackupViewDialog.h"
#include "CDlgProgress.h"
#include "CPanelMain.h"
#include "CPanelToolMenu.h"
#include "ExportDialogs.h"
#include "PrintDialogs.h"
#include "ViewerDialogs.h"
#include "platform/UserMessages.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/ShowProgress.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"

#include <QCloseEvent>
#include <atomic>

using namespace platform;

namespace {

std::atomic<CMainFrame*> g_frame{nullptr};

constexpr int kZoomReportForm = 53; // skin image of the zoom report's form
constexpr int kDailyReportForm = 52; // skin image of the daily report's form

} // namespace

CMainFrame::CMainFrame(CRoadlensApp& app) : CMainFrame(app, Platform{}) {}

CMainFrame::CMainFrame(CRoadlensApp& app, Platform platform)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), CMessageWindow(this), m_app(app), m_settings(app.settings),
      m_platform(platform), m_sideWindows(app.settings), m_playback(app, m_media, m_longStep),
      m_storeHost(*this, m_media, m_longStep,
                  {[this](const QString& vehicle, const QString& driver) { m_playback.SetRecordIDs(vehicle, driver); },
                   [this](int channel) {
                       CPanelPane* panes = m_playback.PanePanel();
                       if (panes && panes->Pane(channel))
                           panes->Pane(channel)->Reset();
                   },
                   [this] {
                       return CViewFeed::Views{m_sideWindows.Map(), m_sideWindows.Gsensor(), m_playback.SearchPanel(),
                                               &m_sideWindows};
                   }})
{
    setObjectName(QStringLiteral("CMainFrame"));
    CMainFrame* expected = nullptr;
    g_frame.compare_exchange_strong(expected, this);
}

CMainFrame::~CMainFrame()
{
    DetachMessages();
    m_choosers.Unwatch();
    // The panel's playback uses the sound output and the lists: it goes first.
    delete m_mainPanel;
    m_mainPanel = nullptr;
    m_toolMenu = nullptr;
    m_playback.SetToolMenu(0);
    m_playback.ForgetPanels();
    m_eventSearchLink.Destroy();
    m_listWindows.Destroy();
    SetProgressDisplay(nullptr);
    m_progress.reset();
    CMainFrame* expected = this;
    g_frame.compare_exchange_strong(expected, nullptr);
}

void CMainFrame::ApplyDefaultLayout()
{
    const auto follow = [this] { m_listWindows.FollowDefaultLayout(*this); };
    m_sideWindows.ApplyDefaultLayout(*this, follow);
    follow();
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

    // The recording list panel and the event list window; then playback: the search panel and
    // the pane panel, fed by the local search manager, which continues in the panel's lists.
    m_listWindows.Create(*this);
    m_playback.Create(*this, Handle(), m_storeHost, *this, m_listWindows);

    // The tool menu: its buttons reach the commands, the source mode reaches it with the
    // search panel's. The list button shows the panel where it stands, in front.
    m_commands.Dialogs().showRecordingList = [this] { m_listWindows.BringPanelToFront(); };
    InstallExportDialogs(m_commands.Dialogs(), *this, m_app, m_media, m_playback, m_listWindows, m_storeHost);
    InstallBackupDialogs(m_commands.Dialogs(), *this, m_app, m_playback, m_listWindows, m_storeHost, m_platform.volumes);
    CPanelToolMenu::Host toolHost = m_commands.ToolMenuHost();
    toolHost.defaultLayout = [this] { ApplyDefaultLayout(); };  // the list windows go along
    m_toolMenu = new CPanelToolMenu(nullptr, &m_app.skin, m_app.fonts.Get(FontFace::Dotum, 16, false), m_settings,
                                    Handle(), toolHost);
    m_playback.SetToolMenu(m_toolMenu->CMessageWindow::Handle());
    m_commands.Create(*this, Handle(), m_toolMenu, &m_listWindows.Panel()->Model());

    m_mainPanel = new CPanelMain(this, m_playback.SearchPanel(), m_playback.PanePanel(), m_toolMenu);
    m_mainPanel->SetPanePicture(m_app.sharedImages[CRoadlensApp::kPaneBackground].bitmap);
    m_mainPanel->setGeometry(rect());
    m_mouse.Watch(m_mainPanel, m_mainPanel->ToolMenu(), m_mainPanel->SearchPanel(), m_mainPanel->PanePanel());

    m_choosers.Create(*this, m_commands.Dialogs());
    m_analysis.Create(*this, {nullptr, &m_settings, Handle(), m_settings.programFolder, {},
                              [this](const QString& text) { m_app.ShowMessage(text); }, &m_app.skin});
    m_edaLoading.SetFrame(this);
    m_edaLoading.showMessage = [this](const QString& text) { m_app.ShowMessage(text); };
    m_edaLoading.volumes = m_platform.volumes ? m_platform.volumes : &platform::SystemVolumeInfo();
    m_choosers.removedElsewhere = [this](const QString& mountPoint) { return m_edaLoading.OnCardRemoved(mountPoint); };
    m_edaLoading.routeSink = [this] { return m_analysis.MapInfo() ? m_analysis.MapInfo()->RouteSink() : nullptr; };
    // The report forms are read when a report is first shown.
    m_analysis.ConnectZoom(m_printer, m_settings, m_app.fonts,
                           CSkinImageSource([this] { return m_app.skin.LoadImage(kZoomReportForm); }),
                           m_app.firstMonitorRect);
    m_commands.Dialogs().zoomGraph = [this] { m_analysis.ShowZoomGraph(); };
    m_analysis.ConnectDaily(m_printer, m_settings,
                            CSkinImageSource([this] { return m_app.skin.LoadImage(kDailyReportForm); }),
                            m_app.firstMonitorRect);
    m_commands.Dialogs().printDaily = [this] { m_analysis.ShowPrintDaily(); };
    ConnectPrintDialogs(m_commands.Dialogs(), *this, m_media, m_playback, m_settings,
                        m_app.fonts.Get(FontFace::Dotum, 16, true), m_printer);
    ConnectViewerDialogs({*this, m_app, m_media, m_commands.Dialogs(), m_playback, m_sideWindows, m_listWindows,
                          *m_toolMenu, m_analysis});

    m_progress = std::make_unique<CDlgProgress>(this);
    SetProgressDisplay(m_progress.get());
    m_longStep.Attach(m_progress.get(), Handle());
    setFocus();

    // Media that go away while loaded close the data.
    m_choosers.Watch();
    // Closing the data reaches the event search window and the side windows.
    m_playback.SetCloseSteps({[this] {
                                  if (m_commands.Dialogs().closeEventSearch)
                                      m_commands.Dialogs().closeEventSearch();
                              },
                              [this] { m_sideWindows.DataClosed(); }, [this] { m_sideWindows.RecordingClosed(); }});
    m_playback.SetOpenEnded([this] { m_sideWindows.OpenEnded(); });

    // The side windows by the layout setting, shown after the main window (ShowAt); the
    // manager hands each frame on to them.
    m_sideWindows.SetWorkAreas([this] { return m_app.WorkAreas(); });
    m_sideWindows.Create(*this, m_playback.PanePanel());
    m_sideWindows.Feed(m_playback.SearchPanel()->Manager());
    m_eventSearchLink.Create(*this, m_commands.Dialogs());
    return true;
}

void CMainFrame::ShowAt(const QRect& rect)
{
    setGeometry(rect);
    KeepWindowRect();
    show();
    raise();
    activateWindow();
    // The side windows left open follow the main window's first picture, of the recording the
    // start opens where it opens one; a list panel already up stays in front of them.
    m_sideWindows.RestoreAfterFirstPicture(
        *this, [this] { return !FilesToOpen().isEmpty(); }, [this] { m_listWindows.FollowDefaultLayout(*this); },
        [this] { m_listWindows.KeepInFront(); });
}

int CMainFrame::ListPanelWidth() const
{
    const CDlgSDList* panel = m_listWindows.Panel();
    return panel ? panel->width() : 0;
}

QSize CMainFrame::ExternalWindowLeastSize() const
{
    return m_sideWindows.ExternalLeastSize();
}

void CMainFrame::ShowSinglePane()
{
    // The pane panel shows one pane until a layout is chosen; nothing to do until it exists.
}

void CMainFrame::QueueFilesToOpen(const QStringList& paths)
{
    if (CDlgSDList* panel = m_listWindows.Panel())
        panel->SetFileArray(paths);
}

QStringList CMainFrame::FilesToOpen() const
{
    const CDlgSDList* panel = m_listWindows.Panel();
    return panel ? panel->FileArray() : QStringList();
}

void CMainFrame::SetRecordIDs(const QString& vehicle, const QString& driver)
{
    m_playback.SetRecordIDs(vehicle, driver);
}

LRESULT CMainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // While a long load holds the recording store, messages wait for its end.
    if (m_longStep.Defer(msg, wParam, lParam, msg == WM_USER_OPEN_RECORDING))
        return 0;
    switch (msg) {
    // Playback
    case WM_USER_OPEN_FILES:
        return m_playback.OnOpenFiles();
    case WM_USER_OPEN_RECORDING:
        if (wParam == 0)
            return 0;
        return m_playback.OnOpenRecording(*reinterpret_cast<const QString*>(wParam), lParam);
    case WM_USER_CAPTURE:
        return m_playback.OnCapture(wParam, lParam);
    // Commands, keys and pane messages
    case WM_COMMAND:
        if (wParam == kMapInfoCommand) {
            m_analysis.ShowMap();
            return 0;
        }
        if (wParam == CEdaLoading::ID_DRIVELOG)
            return m_edaLoading.OnOpenAnalysis();
        return m_commands.OnCommand(int(wParam));
    case WM_USER_VIEWER_SETTING:
        return m_commands.OnViewerSetting();
    case WM_USER_SWAP_PANE:
        return m_commands.OnSwapPane(wParam);
    // Driving analysis
    case WM_USER_EDA_LOAD:
        return m_edaLoading.OnEdaLoad();
    // The frame's own
    case WM_CLOSE:
        close();
        return 0;
    default:
        return 0;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Not in the middle of a load: the close comes again when it has ended.
    if (m_longStep.Defer(WM_CLOSE, 0, 0, false)) {
        event->ignore();
        return;
    }
    if (IsNormal()) {
        m_sideWindows.SaveLayout();
        m_settings.SaveWindowRect();
    }
    m_playback.ReleaseMasterVolume();
    m_sideWindows.CancelRestore();
    event->accept();
    DestroyWindow();
}

void CMainFrame::DestroyWindow()
{
    // There is no mailer to tell on this system.
    if (m_mainPanel) {
        delete m_mainPanel;
        m_mainPanel = nullptr;
        m_playback.ForgetPanels();
    }
    OnDestroy();
}

void CMainFrame::OnDestroy()
{
    if (IsNormal())
        m_settings.SaveWindowRect();
}

void CMainFrame::resizeEvent(QResizeEvent*)
{
    m_playback.EndScreenRecording();
    if (m_mainPanel)
        m_mainPanel->setGeometry(rect());
    KeepWindowRect();
    if (m_settings.layoutInterlock)
        m_sideWindows.Snap();
}

void CMainFrame::moveEvent(QMoveEvent*)
{
    KeepWindowRect();
}

void CMainFrame::KeepWindowRect()
{
    m_settings.mainWindowRect = RECT::FromQRect(geometry());
}
