#pragma once
// The top-level window of Roadlens: a borderless frame whose client area the main panel covers.
// It owns, for the whole run, the main panel, the side windows, the shared progress window and
// what is open (COpenMedia); lets the user drag the window by the top of the tool strip and
// resize it from 5-pixel bands at its edges; and at close stores the windows' rectangles and
// visibility in the settings.
//
// Its window messages arrive in OnMessage, which reads like its message map and hands each
// group to the object of that feature: playback (CPlaybackHandler), the side windows
// (CSideWindows), the commands, keys and pane messages (CCommandHandler), the card choosers
// and mount notices (CMediaChoosers), the driving-analysis windows (CAnalysisWindows), long
// loads with the progress window (CLongStep). A new feature adds its own handler object here,
// not state of its own.

#include "CAnalysisWindows.h"
#include "CCommandHandler.h"
#include "CEdaLoading.h"
#include "CEventSearchLink.h"
#include "CLongStep.h"
#include "CMediaChoosers.h"
#include "COpenMedia.h"
#include "CListWindows.h"
#include "CPlaybackHandler.h"
#include "CSideWindows.h"
#include "roadlens/app/CProgramPrinter.h"
#include "roadlens/app/IMainFrame.h"
#include "roadlens/playback/search/ISearchPanelOwner.h"
#include "roadlens/playback/search/CViewFeed.h"
#include "roadlens/store/IFrameIndexHost.h"
#include "platform/MessageWindow.h"

#include <QWidget>
#include <functional>
#include <memory>

class CDlgProgress;
class CPanelMain;
class CPanelToolMenu;
class CPanelPane;
class CPanelSearch;
class CDlgEventList;
class CDlgSDList;
class CDlgSearchEvent;
class CVolumeOutMaster;
namespace sdcard {
class IFormatSystem;
}
class CWaveOutSound;
class CRoadlensApp;
class CDlgExternal;
class CDlgGsensor;
class CDlgInfo;
class CInfoSetting;

class CMainFrame : public QWidget,
                   public platform::CMessageWindow,
                   public IMainFrame,
                   public IFrameIndexHost,
                   public ISearchPanelOwner {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 750;
    static constexpr int kMinHeight = 480;
    static constexpr int kBorderBand = 5;
    static constexpr int kDragStripHeight = 28;  // top of the tool strip, where a drag moves the window
    static constexpr platform::WPARAM kMapInfoCommand = 228;  // the analysis menu strip's map button

    // Where the frame learns of volumes; null: the running system's.
    struct Platform {
        const platform::IVolumeInfo* volumes = nullptr;
        IMountNotices* mountNotices = nullptr;
        sdcard::IFormatSystem* formats = nullptr;  // null: udisks2 and mkfs.fat
    };

    explicit CMainFrame(CRoadlensApp& app);
    CMainFrame(CRoadlensApp& app, Platform platform);
    ~CMainFrame() override;

    // The frame of the running program; null before and after it.
    static CMainFrame* Instance();
    static std::unique_ptr<IMainFrame> Create(CRoadlensApp& app);

    // IMainFrame
    bool LoadFrame() override;
    QWidget* Window() override { return this; }
    platform::HWND Handle() const override { return CMessageWindow::Handle(); }
    void ShowAt(const QRect& rect) override;
    void ShowSinglePane() override;
    void SetRecordIDs(const QString& vehicleId, const QString& driverId) override;
    void QueueFilesToOpen(const QStringList& paths) override;
    QStringList FilesToOpen() const override;

    // IFrameIndexHost: what a recording load reports (loads run on this thread).
    void ShowProgress(bool show, const QString& text) override;
    void SetProgress(int percent) override;
    void Working() override { m_longStep.Working(); }
    std::optional<int> AskRecordingPassword(const std::function<bool(int)>& check) override;
    void SetRecorderType(quint8 type) override { m_media.deviceKind = type; }
    void ClearExternalRecord() override { m_media.externalRecord = {}; }
    void ClearPanePicture(int channel) override;
    ILoadedIndexSink* LoadedIndexSink() override { return &m_viewFeed; }
    // The views the feed hands each playback load to.
    ITimeRangeSink* TimeRangeSink();
    IRouteSink* RouteSink();
    ISensorSink* SensorSink();
    // ISearchPanelOwner
    int FrameClientHeight() const override { return height(); }
    void OnPanelPress(QPoint framePoint) override;

    // What is open, which the handlers keep current, and the objects of the features.
    COpenMedia& Media() { return m_media; }
    CPlaybackHandler& Playback() { return m_playback; }
    CSideWindows& SideWindows() { return m_sideWindows; }
    CCommandHandler& Commands() { return m_commands; }
    CPanelToolMenu* ToolMenu() const { return m_toolMenu; }
    CMediaChoosers& Choosers() { return m_choosers; }
    CAnalysisWindows& Analysis() { return m_analysis; }
    CEdaLoading& EdaLoading() { return m_edaLoading; }
    CLongStep& LongStep() { return m_longStep; }
    // The program's one printer, which every printed report uses.
    CProgramPrinter& Printer() { return m_printer; }
    CPanelSearch* SearchPanel() const { return m_playback.SearchPanel(); }
    CPanelPane* PanePanel() const { return m_playback.PanePanel(); }
    CListWindows& ListWindows() { return m_listWindows; }
    CDlgSDList* RecordingListPanel() const { return m_listWindows.Panel(); }
    CDlgEventList* EventListWindow() const { return m_listWindows.EventList(); }
    CVolumeOutMaster* MasterVolume() const { return m_playback.MasterVolume(); }
    CWaveOutSound* Sound() const { return m_playback.Sound(); }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // Reads the camera, alarm and signal titles and the event pre-record time of the card at
    // `root` into the settings and the open media; the G-sensor window shows the titles.
    void ReadCardTitles(const QString& root);
    // Closes everything loaded (CPlaybackHandler::CloseData).
    void OnCloseData() { m_commands.CloseData(); }
    // Command 206: closes the data, runs the card chooser and loads the card or folder chosen
    // there; the event search window follows the new source.
    void OnLoadSD();
    // Command 178: closes the data, asks for recording files (several may be chosen) and
    // lists and opens them; the event search window follows the new source.
    void OnLoadFile();
    // Command 202: closes the data, runs the eject chooser and ejects the card chosen there.
    void OnRemoveDrive();
    // Command 212: the card chosen is prepared for the recorder, the loaded media closed first.
    void OnInitCard();
    // Unmounts and ejects the card mounted at `mountPoint` and tells the user how it went.
    void EjectDrive(const QString& mountPoint);
    // The recording list panel right of the main window and the event list window right of
    // it, kept on the main window's monitor (CListWindows::Place).
    void PlaceListWindows();
    // Media events and removals, as the mount notices bring them (CMediaChoosers).
    void OnShellNotify(int event, const QString& path) { m_choosers.OnShellNotify(event, path); }
    bool CheckRemovedDrive(const QString& mountPoint) { return m_choosers.CheckRemovedDrive(mountPoint); }
    // The main window, the map and the G-sensor window to their default places (start-up with
    // the default layout and the tool menu's default-layout button).
    void ApplyDefaultLayout() { m_sideWindows.ApplyDefaultLayout(*this); }
    void ShowSideWindows() { m_commands.ShowSideWindows(); }

    // Which border band of a client rectangle a point lies in: 3 left, 4 right, 5 top, 6 bottom,
    // 7 top-left, 8 top-right, 9 bottom-left, 10 bottom-right; 0 elsewhere and when maximised.
    static int HitTestBorder(const QRect& client, const QPoint& point, bool maximised);

    RecordingListLink& RecordingList() { return m_playback.RecordingList(); }
    CPanelMain* MainPanel() const { return m_mainPanel; }
    CDlgInfo* MapWindow() const { return m_sideWindows.Map(); }
    CDlgGsensor* GsensorWindow() const { return m_sideWindows.Gsensor(); }
    CDlgExternal* ExternalWindow() const { return m_sideWindows.External(); }
    CDlgProgress* ProgressWindow() const { return m_progress.get(); }
    // The event search window; null under a layout without side windows.
    CDlgSearchEvent* EventSearchWindow() const { return m_eventSearch; }

    // The window manager's resize from an edge and move; a test without one records them.
    std::function<void(Qt::Edges)> startSystemResize;
    std::function<void()> startSystemMove;

    // Closing: destroys the main panel's window (with the panels it holds), then the frame's.
    void DestroyWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDestroy();
    void KeepWindowRect();
    void WatchMouse(QWidget* widget);
    // The event search window, made with the side windows, and the frame's slots that reach it.
    void CreateEventSearch();
    bool IsNormal() const { return !isMaximized() && !isMinimized(); }

    CRoadlensApp& m_app;
    CInfoSetting& m_settings;
    Platform m_platform;
    std::unique_ptr<IMountNotices> m_ownMountNotices;
    std::unique_ptr<sdcard::IFormatSystem> m_ownFormats;
    // What is open: first, so every handler below can keep it current to the end.
    COpenMedia m_media;
    // Long loads: before every handler that starts one.
    CLongStep m_longStep;
    // The members in the order they are made; a later feature's window or handler object takes
    // its place among them. The recording list panel and the event list window hold playback
    // as their opener and the player as their host: they go first.
    CPanelMain* m_mainPanel = nullptr;
    CSideWindows m_sideWindows;
    CMediaChoosers m_choosers;
    std::unique_ptr<CDlgProgress> m_progress;
    CPlaybackHandler m_playback;
    CCommandHandler m_commands{m_app, m_media, m_playback, m_sideWindows};
    CPanelToolMenu* m_toolMenu = nullptr;
    CViewFeed m_viewFeed{[this] { return CViewFeed::Views{RouteSink(), SensorSink(), TimeRangeSink()}; }};
    CListWindows m_listWindows{m_app, m_media, m_playback};
    CAnalysisWindows m_analysis;
    CEdaLoading m_edaLoading{m_analysis, m_media, m_sideWindows, m_settings};
    CProgramPrinter m_printer;
    CEventSearchLink m_eventSearchLink{m_app, m_media, m_playback, m_listWindows, *this};
    CDlgSearchEvent* m_eventSearch = nullptr;
};
