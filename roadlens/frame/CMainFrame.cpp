#include "CMainFrame.h"

#include "CCardInitCommand.h"
#include "CDlgProgress.h"
#include "common/cardprep/CSystemFormatSystem.h"
#include "common/core/TraceLog.h"
#include "CMountNotices.h"
#include "CPanelMain.h"
#include "common/core/Language.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"
#include "CPanelToolMenu.h"
#include "ExportDialogs.h"
#include "BackupViewDialog.h"
#include "PrintDialogs.h"
#include "ViewerDialogs.h"
#include "roadlens/codec/CVolumeOutMaster.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/app/CRoadlensApp.h"
#include "common/card/CardTitles.h"
#include "roadlens/app/StoreCardTitles.h"
#include "roadlens/app/CompanionMask.h"
#include "roadlens/app/ShowProgress.h"
#include "common/CDlgPassword.h"
#include "platform/UserMessages.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/media/search/CDlgSearchEvent.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/media/backup/CDlgBackup.h"
#include "roadlens/store/RecordingLookup.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>
#include <QLineEdit>
#include <atomic>

using namespace platform;

namespace {

std::atomic<CMainFrame*> g_frame{nullptr};

constexpr int kZoomReportForm = 53; // skin image of the zoom report's form
constexpr int kDailyReportForm = 52; // skin image of the daily report's form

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

CMainFrame::CMainFrame(CRoadlensApp& app) : CMainFrame(app, Platform{}) {}

CMainFrame::CMainFrame(CRoadlensApp& app, Platform platform)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), CMessageWindow(this), m_app(app), m_settings(app.settings),
      m_platform(platform), m_sideWindows(app.settings),
      m_choosers(m_media, platform.volumes ? *platform.volumes : platform::SystemVolumeInfo()),
      m_playback(app, m_media, m_longStep)
{
    setObjectName(QStringLiteral("CMainFrame"));
    CMainFrame* expected = nullptr;
    g_frame.compare_exchange_strong(expected, this);
    startSystemResize = [this](Qt::Edges edges) {
        if (windowHandle())
            windowHandle()->startSystemResize(edges);
    };
    startSystemMove = [this] {
        if (windowHandle())
            windowHandle()->startSystemMove();
    };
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
    m_playback.SetEventSearchClear({});
    delete m_eventSearch;
    m_eventSearch = nullptr;
    m_listWindows.Destroy();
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

    // The recording list panel and the event list window; then playback: the search panel and
    // the pane panel, fed by the local search manager, which continues in the panel's lists.
    m_listWindows.Create(*this);
    m_playback.Create(*this, Handle(), *this, *this, m_listWindows);

    // The tool menu: its buttons reach the commands, the source mode reaches it with the
    // search panel's.
    CPanelToolMenu::Host toolHost;
    toolHost.defaultLayout = [this] { ApplyDefaultLayout(); };
    toolHost.showRecordingList = [this] {
        if (m_commands.Dialogs().showRecordingList)
            m_commands.Dialogs().showRecordingList();
    };
    // Loading a card or files, and ejecting a card: every load begins with no data.
    m_commands.Dialogs().loadCard = [this] { OnLoadSD(); };
    m_commands.Dialogs().loadFiles = [this] { OnLoadFile(); };
    m_commands.Dialogs().removeDrive = [this] { OnRemoveDrive(); };
    m_commands.Dialogs().initCard = [this] { OnInitCard(); };
    // The list button only shows the panel where it stands.
    m_commands.Dialogs().showRecordingList = [this] {
        if (CDlgSDList* panel = m_listWindows.Panel())
            panel->show();
    };
    // Backup of a time range of the playing recording; its writer walks on through the list shown.
    m_commands.Dialogs().backup = [this] {
        CPanelSearch* search = m_playback.SearchPanel();
        CDlgBackup::Context context;
        context.playing = &search->Manager().Index();
        context.position = search->Playback().Position();
        context.settings = &m_settings;
        context.next = [lists = &m_listWindows.Panel()->Model()](const QString& path) {
            return FindNextRecordingFile(lists, path);
        };
        context.host = this;
        context.volumes = m_platform.volumes;
        CDlgBackup dialog(std::move(context), this);
        dialog.exec();
    };
    toolHost.initSearchRange = [this] {
        if (m_commands.Dialogs().initSearchRange)
            m_commands.Dialogs().initSearchRange();
    };
    toolHost.about = [this] { m_commands.OnAbout(); };
    toolHost.hasRoot = [this] { return !m_media.loadedRoot.isEmpty(); };
    InstallExportDialogs(*this, m_app);
    InstallBackupView(*this, m_app, m_platform.volumes);
    m_toolMenu = new CPanelToolMenu(nullptr, &m_app.skin, m_app.fonts.Get(FontFace::Dotum, 16, false), m_settings,
                                    Handle(), std::move(toolHost));
    m_playback.SetToolMenu(m_toolMenu->CMessageWindow::Handle());
    m_commands.Create(*this, Handle(), m_toolMenu, &m_listWindows.Panel()->Model());

    m_mainPanel = new CPanelMain(this, m_playback.SearchPanel(), m_playback.PanePanel(), m_toolMenu);
    m_mainPanel->SetPanePicture(m_app.sharedImages[CRoadlensApp::kPaneBackground].bitmap);
    m_mainPanel->setGeometry(rect());
    WatchMouse(m_mainPanel);
    for (QWidget* child : {m_mainPanel->ToolMenu(), m_mainPanel->PanePanel(), m_mainPanel->SearchPanel()})
        WatchMouse(child);

    m_choosers.Create(*this);
    m_analysis.Create(*this, {nullptr, &m_settings, Handle(), m_settings.programFolder, {},
                              [this](const QString& text) { m_app.ShowMessage(text); }});
    m_edaLoading.SetFrame(this);
    m_edaLoading.showMessage = [this](const QString& text) { m_app.ShowMessage(text); };
    m_edaLoading.routeSink = [this] { return m_analysis.MapInfo() ? m_analysis.MapInfo()->RouteSink() : nullptr; };
    m_analysis.ConnectZoom(m_printer, m_settings, m_app.fonts, m_app.skin.LoadImage(kZoomReportForm), m_app.firstMonitorRect);
    m_commands.Dialogs().zoomGraph = [this] { m_analysis.ShowZoomGraph(); };
    m_analysis.ConnectDaily(m_printer, m_settings, m_app.skin.LoadImage(kDailyReportForm), m_app.firstMonitorRect);
    m_commands.Dialogs().printDaily = [this] { m_analysis.ShowPrintDaily(); };
    ConnectPrintDialogs(*this, m_settings, m_app.fonts.Get(FontFace::Dotum, 16, true), m_printer);
    ConnectViewerDialogs(*this, m_app);

    m_progress = std::make_unique<CDlgProgress>(this);
    SetProgressDisplay(m_progress.get());
    m_longStep.Attach(m_progress.get(), Handle());
    setFocus();

    // Media that go away while loaded close the data.
    IMountNotices* notices = m_platform.mountNotices;
    if (!notices) {
        m_ownMountNotices = std::make_unique<CMountNotices>();
        notices = m_ownMountNotices.get();
    }
    m_choosers.Watch(*notices, {[this] { OnCloseData(); }, [this](const QString& text) { m_app.ShowMessage(text); }});
    // Closing the data reaches the event search window and the G-sensor graph.
    m_playback.SetCloseSteps({[this] {
                                  if (m_commands.Dialogs().closeEventSearch)
                                      m_commands.Dialogs().closeEventSearch();
                              },
                              [this] {
                                  m_sideWindows.ClearSensor();
                                  if (CDlgInfo* map = m_sideWindows.Map())
                                      map->ClearRecord();
                              }});

    // The side windows by the layout setting; the manager hands each frame on to them.
    m_sideWindows.Create(*this);
    m_sideWindows.Feed(m_playback.SearchPanel()->Manager());
    CreateEventSearch();
    return true;
}

void CMainFrame::CreateEventSearch()
{
    // Made with the side windows, under the layouts that have them.
    if (m_settings.layoutType != 0 && m_settings.layoutType != 1)
        return;
    m_eventSearch = new CDlgSearchEvent(m_eventSearchLink, this);
    m_eventSearch->hide();
    FrameDialogs& d = m_commands.Dialogs();
    d.eventSearch = [this] {
        m_eventSearch->show();
        m_eventSearch->raise();
        m_eventSearch->activateWindow();
    };
    d.initSearchRange = [this] { m_eventSearch->InitSearchRange(); };
    d.closeEventSearch = [this] {
        if (m_eventSearch->isVisible())
            m_eventSearch->hide();
        m_eventSearch->ClearResults();
        m_eventSearch->ResetConditions();
    };
    d.clearEventSearchResults = [this] { m_eventSearch->ClearResults(); };
    d.eventSearchWindow = [this] { return m_eventSearch->platform::CMessageWindow::Handle(); };
    m_playback.SetEventSearchClear([this] {
        if (m_commands.Dialogs().clearEventSearchResults)
            m_commands.Dialogs().clearEventSearchResults();
    });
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
    return m_playback.SearchPanel();
}

void CMainFrame::ClearPanePicture(int channel)
{
    CPanelPane* panes = m_playback.PanePanel();
    if (panes && panes->Pane(channel))
        panes->Pane(channel)->Reset();
}

IRouteSink* CMainFrame::RouteSink()
{
    return m_sideWindows.Map();
}

ISensorSink* CMainFrame::SensorSink()
{
    return m_sideWindows.Gsensor();
}

void CMainFrame::OnPanelPress(QPoint framePoint)
{
    const int band = HitTestBorder(rect(), framePoint, isMaximized());
    if (band != 0)
        startSystemResize(EdgesOfBand(band));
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

void CMainFrame::OnLoadSD()
{
    m_playback.BeginLoad();
    if (m_choosers.RunCardChooser() != QDialog::Accepted)
        return;
    const CDlgOpenSD* chooser = m_choosers.CardChooser();
    ReadCardTitles(chooser->ChosenRoot());
    if (m_playback.LoadCard(chooser->ChosenRoot(), chooser->NormalPaths(), chooser->EventPaths())
        && m_commands.Dialogs().initSearchRange)
        m_commands.Dialogs().initSearchRange();
}

void CMainFrame::OnLoadFile()
{
    // What plays stays open until new files are chosen: a cancelled dialog changes nothing.
    QFileDialog dialog(this, GetLangString("ToolTip", "LOADFILE", "LOADFILE"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("MDT Files (*.mdt)"));
    // Recorders and copies write the extension in either case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_playback.BeginLoad();
    if (m_playback.LoadFiles(dialog.selectedFiles()) && m_commands.Dialogs().initSearchRange)
        m_commands.Dialogs().initSearchRange();
}

void CMainFrame::OnRemoveDrive()
{
    OnCloseData();
    if (m_choosers.RunEjectChooser() == QDialog::Accepted)
        EjectDrive(m_choosers.EjectChooser()->Result());
}

void CMainFrame::OnInitCard()
{
    sdcard::IFormatSystem* formats = m_platform.formats;
    if (!formats) {
        if (!m_ownFormats)
            m_ownFormats = std::make_unique<sdcard::CSystemFormatSystem>(
                m_platform.volumes ? *m_platform.volumes : platform::SystemVolumeInfo());
        formats = m_ownFormats.get();
    }
    CCardInitCommand::Context context;
    context.volumes = m_platform.volumes ? m_platform.volumes : &platform::SystemVolumeInfo();
    context.formats = formats;
    context.programFolder = m_settings.programFolder;
    context.backupBase = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("card-backups"));
    context.closeMedia = [this] { OnCloseData(); };
    context.showMessage = [this](const QString& text, const QString& caption) { m_app.ShowMessage(text, caption); };
    context.trace = [](const QString& line) { TraceLog(LogLocation(__LINE__, "MainFrame"), "%s", qUtf8Printable(line)); };
    CCardInitCommand(std::move(context), this).Run();
}

void CMainFrame::EjectDrive(const QString& mountPoint)
{
    m_app.ShowMessage(m_choosers.EjectDrive(mountPoint), GetLangString("ToolTip", "REMOVEDRIVE", "REMOVEDRIVE"));
}

void CMainFrame::PlaceListWindows()
{
    m_listWindows.Place(*this);
}

void CMainFrame::ReadCardTitles(const QString& root)
{
    const CardTitles titles = ::ReadCardTitles(root);
    StoreCardTitles(titles, m_settings);
    m_media.eventPreRecordSeconds = titles.eventPreRecordSeconds;
    m_sideWindows.TitlesChanged();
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
        if (dragStrip && band == 0 && mouse->buttons() == Qt::LeftButton && !isMaximized()) {
            startSystemMove();
            return true;
        }
        return false;
    }
    // The search panel hands presses on its background on itself (OnPanelPress).
    if (widget == m_playback.SearchPanel())
        return false;
    if (mouse->button() == Qt::LeftButton && band != 0) {
        startSystemResize(EdgesOfBand(band));
        return true;
    }
    return false;
}
