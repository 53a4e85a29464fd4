#pragma once
// The top-level window of Roadlens: a borderless frame whose client area the main panel covers.
// It owns, for the whole run, the main panel, the side windows, the shared progress window and
// what is open (COpenMedia); the mouse moves and resizes it by the top of the tool strip and
// 5-pixel bands at its edges (CFrameMouse); and at close it stores the windows' rectangles and
// visibility in the settings.
//
// Its window messages arrive in OnMessage, which reads like its message map and hands each
// group to the object of that feature: playback (CPlaybackHandler), the side windows
// (CSideWindows), the commands, keys and pane messages (CCommandHandler), the media sources
// with their choosers and mount notices (CMediaChoosers), the driving-analysis windows
// (CAnalysisWindows), long loads with the progress window (CLongStep), the recording store's
// host (CStoreHost). A new feature adds its own handler object here, not state of its own.

#include "CAnalysisWindows.h"
#include "CCommandHandler.h"
#include "CEdaLoading.h"
#include "CEventSearchLink.h"
#include "CFrameMouse.h"
#include "CLongStep.h"
#include "CMediaChoosers.h"
#include "COpenMedia.h"
#include "CListWindows.h"
#include "CPlaybackHandler.h"
#include "CSideWindows.h"
#include "CStoreHost.h"
#include "FrameBorder.h"
#include "roadlens/app/CProgramPrinter.h"
#include "roadlens/app/IMainFrame.h"
#include "roadlens/playback/search/ISearchPanelOwner.h"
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
class CWaveOutSound;
class CRoadlensApp;
class CDlgExternal;
class CDlgGsensor;
class CDlgInfo;
class CInfoSetting;

class CMainFrame : public QWidget,
                   public platform::CMessageWindow,
                   public IMainFrame,
                   public ISearchPanelOwner {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 750;
    static constexpr int kMinHeight = 480;
    static constexpr int kBorderBand = kBorderBandWidth;
    static constexpr platform::WPARAM kMapInfoCommand = 228;  // the analysis menu strip's map button

    // Where the frame learns of volumes; null: the running system's.
    using Platform = CMediaChoosers::Platform;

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
    int ListPanelWidth() const override;
    QSize ExternalWindowLeastSize() const override;
    void ShowSinglePane() override;
    void SetRecordIDs(const QString& vehicleId, const QString& driverId) override;
    void QueueFilesToOpen(const QStringList& paths) override;
    QStringList FilesToOpen() const override;

    // ISearchPanelOwner
    int FrameClientHeight() const override { return height(); }
    void OnPanelPress(QPoint framePoint) override { m_mouse.Press(framePoint); }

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

    // Closes everything loaded (CPlaybackHandler::CloseData).
    void OnCloseData() { m_commands.CloseData(); }
    // The main window, the map and the G-sensor window to their default places, the list
    // windows beside the main window (the tool menu's default-layout button).
    void ApplyDefaultLayout();
    void ShowSideWindows() { m_commands.ShowSideWindows(); }
    // The side windows the settings keep open have been brought up after the first picture
    // (ShowAt).
    bool SideWindowsRestored() const { return m_sideWindows.Restored(); }

    // Which border band of a client rectangle a point lies in: 3 left, 4 right, 5 top, 6 bottom,
    // 7 top-left, 8 top-right, 9 bottom-left, 10 bottom-right; 0 elsewhere and when maximised.
    static int HitTestBorder(const QRect& client, const QPoint& point, bool maximised)
    {
        return BorderBand(client, point, maximised);
    }

    RecordingListLink& RecordingList() { return m_playback.RecordingList(); }
    CPanelMain* MainPanel() const { return m_mainPanel; }
    CDlgInfo* MapWindow() const { return m_sideWindows.Map(); }
    CDlgGsensor* GsensorWindow() const { return m_sideWindows.Gsensor(); }
    CDlgExternal* ExternalWindow() const { return m_sideWindows.External(); }
    CDlgProgress* ProgressWindow() const { return m_progress.get(); }
    // The event search window; null under a layout without side windows.
    CDlgSearchEvent* EventSearchWindow() const { return m_eventSearchLink.Window(); }

    // The mouse on the window's edges and tool strip; a test sets its window manager requests.
    CFrameMouse& Mouse() { return m_mouse; }

    // Closing: destroys the main panel's window (with the panels it holds), then the frame's.
    void DestroyWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void OnDestroy();
    void KeepWindowRect();
    bool IsNormal() const { return !isMaximized() && !isMinimized(); }

    CRoadlensApp& m_app;
    CInfoSetting& m_settings;
    Platform m_platform;
    // What is open: first, so every handler below can keep it current to the end.
    COpenMedia m_media;
    // Long loads: before every handler that starts one.
    CLongStep m_longStep;
    // The members in the order they are made; a later feature's window or handler object takes
    // its place among them. The recording list panel and the event list window hold playback
    // as their opener and the player as their host: they go first.
    CPanelMain* m_mainPanel = nullptr;
    CSideWindows m_sideWindows;
    std::unique_ptr<CDlgProgress> m_progress;
    CPlaybackHandler m_playback;
    CMediaChoosers m_choosers{m_app, m_media, m_playback, m_sideWindows, m_platform};
    CCommandHandler m_commands{m_app, m_media, m_playback, m_sideWindows};
    CPanelToolMenu* m_toolMenu = nullptr;
    CStoreHost m_storeHost;
    CListWindows m_listWindows{m_app, m_media, m_playback, [this] { return m_playback.SearchPanel(); }};
    CAnalysisWindows m_analysis;
    CEdaLoading m_edaLoading{m_analysis, m_media, m_sideWindows, m_settings};
    CProgramPrinter m_printer;
    CEventSearchLink m_eventSearchLink{m_app, m_media, m_playback, m_listWindows, m_storeHost};
    CFrameMouse m_mouse{*this};
};
