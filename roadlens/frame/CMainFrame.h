#pragma once
// The top-level window of Roadlens: a borderless frame whose client area the main panel covers.
// It owns, for the whole run, the main panel, the map, G-sensor and external-data windows and
// the shared progress window; lets the user drag the window by the top of the tool strip and
// resize it from 5-pixel bands at its edges; opens the recordings queued for it; and at close
// stores the windows' rectangles and visibility in the settings.
//
// Its window messages arrive in OnMessage, which reads like its message map.

#include "RecordingListLink.h"
#include "roadlens/app/IMainFrame.h"
#include "roadlens/media/IRecordingOpener.h"
#include "roadlens/playback/search/IExternalDataSink.h"
#include "roadlens/playback/search/ILocalSearchHost.h"
#include "roadlens/playback/search/IMapWindowSink.h"
#include "roadlens/playback/search/ISensorWindowSink.h"
#include "roadlens/playback/search/ISearchPanelOwner.h"
#include "roadlens/playback/search/CViewFeed.h"
#include "roadlens/store/IFrameIndexHost.h"
#include "roadlens/codec/CG711Codec.h"
#include "platform/MessageWindow.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class CDlgProgress;
class CPanelMain;
class CPanelPane;
class CPanelSearch;
class CVideoPaneLink;
class CQVImageList;
class CRecordingLists;
class CVolumeOutMaster;
class CWaveOutSound;
class CRoadlensApp;
class CDlgExternal;
class CDlgGsensor;
class CDlgInfo;
class CInfoSetting;

// The external device's record as the recorder stores it: device type, then its data.
struct ExternalRecord {
    int32_t deviceType = 0;
    std::array<uint8_t, 32> data{};
};

class CMainFrame : public QWidget,
                   public platform::CMessageWindow,
                   public IMainFrame,
                   public IFrameIndexHost,
                   public ILocalSearchHost,
                   public IRecordingOpener,
                   public ISearchPanelOwner,
                   public IExternalDataSink,
                   public ISensorWindowSink,
                   public IMapWindowSink {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 750;
    static constexpr int kMinHeight = 480;
    static constexpr int kBorderBand = 5;
    static constexpr int kDragStripHeight = 28;  // top of the tool strip, where a drag moves the window

    explicit CMainFrame(CRoadlensApp& app);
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
    QStringList& FilesToOpen() override { return m_recordingList.filePaths; }

    // IFrameIndexHost: what a recording load reports (loads run on this thread).
    void ShowProgress(bool show, const QString& text) override;
    void SetProgress(int percent) override;
    std::optional<int> AskRecordingPassword(const std::function<bool(int)>& check) override;
    void SetRecorderType(quint8 type) override { deviceKind = type; }
    void ClearExternalRecord() override { externalRecord = {}; }
    void ClearPanePicture(int channel) override;
    ILoadedIndexSink* LoadedIndexSink() override { return &m_viewFeed; }
    // The views the feed hands each playback load to.
    ITimeRangeSink* TimeRangeSink();
    IRouteSink* RouteSink();
    ISensorSink* SensorSink();
    // ILocalSearchHost
    void HideProgress() override;
    void ShowMessage(const QString& text) override;
    void ClearEventSearchResults() override {}
    // IRecordingOpener: the recording lists open a recording as a selection does.
    bool OpenRecording(const QString& path) override;
    void GoToRecordingEnd() override;
    // The side windows as the local search manager hands frames on.
    void ShowExternalRecord(quint8 deviceType, QByteArrayView record) override;
    void RedrawIndicators() override;
    void UpdateSensor(qint64 frameTime) override;
    void UpdateRecord(const QV_FrameIdx& record) override;
    // ISearchPanelOwner
    int FrameClientHeight() const override { return height(); }
    void OnPanelPress(QPoint framePoint) override;

    // Closes the played recording: no source, empty timeline.
    void CloseRecording();
    CPanelSearch* SearchPanel() const { return m_searchPanel; }
    CPanelPane* PanePanel() const { return m_panePanel; }
    CRecordingLists* RecordingLists() const { return m_lists.get(); }
    CVolumeOutMaster* MasterVolume() const { return m_volume.get(); }
    CWaveOutSound* Sound() const { return m_sound.get(); }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // Reads the camera, alarm and signal titles and the event pre-record time of the card at
    // `root` into the settings and the frame.
    void ReadCardTitles(const QString& root);
    // Forgets the loaded data: roots, folder, firmware text, record IDs and the accepted
    // recording password.
    void OnCloseData();
    // With the layout interlock on: side windows reaching more than 30 pixels below the main
    // window's bottom edge get their top edge moved to it.
    void SnapSideWindows();
    // The overlays draw the backup privacy mask while this holds.
    bool UseBackupMask() const { return openWithMask != 0 || companionMask != 0; }

    // Which border band of a client rectangle a point lies in: 3 left, 4 right, 5 top, 6 bottom,
    // 7 top-left, 8 top-right, 9 bottom-left, 10 bottom-right; 0 elsewhere and when maximised.
    static int HitTestBorder(const QRect& client, const QPoint& point, bool maximised);

    RecordingListLink& RecordingList() { return m_recordingList; }
    CPanelMain* MainPanel() const { return m_mainPanel; }
    CDlgInfo* MapWindow() const { return m_mapWindow; }
    CDlgGsensor* GsensorWindow() const { return m_gsensorWindow; }
    CDlgExternal* ExternalWindow() const { return m_externalWindow; }
    CDlgProgress* ProgressWindow() const { return m_progress.get(); }

    CG711Codec g711;
    int openWithMask = 0;        // lParam of the last WM_USER_OPEN_RECORDING
    int companionMask = 0;       // the opened recording came with a backup's privacy mask
    QString recordingFolder;     // folder or path of the last file-based load
    QString recorderFirmware;    // from the loaded card
    QString chosenRoot;          // card root or folder the card chooser returned
    QString loadedRoot;          // root whose recordings are listed; empty when no card is loaded
    int64_t eventPreRecordSeconds = 0;  // [RECORD] EVTREC_PRE of the loaded card
    uint8_t deviceKind = 0;      // recorder type byte of the loaded recording's first record
    ExternalRecord externalRecord;
    // Of the opened recording, until the search panel's information bar holds them.
    QString vehicleId, driverId;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::LRESULT OnOpenFiles();
    platform::LRESULT OnOpenRecording(const QString& path, platform::LPARAM withMask);
    platform::LRESULT OnCapture(platform::WPARAM what, platform::LPARAM start);
    // The recording source changed: the search panel and the pane panel follow.
    void SetSourceMode(int mode);
    void KeepWindowRect();
    void WatchMouse(QWidget* widget);
    bool IsNormal() const { return !isMaximized() && !isMinimized(); }

    CRoadlensApp& m_app;
    CInfoSetting& m_settings;
    CPanelMain* m_mainPanel = nullptr;
    CDlgInfo* m_mapWindow = nullptr;
    CDlgGsensor* m_gsensorWindow = nullptr;
    CDlgExternal* m_externalWindow = nullptr;
    std::unique_ptr<CDlgProgress> m_progress;
    RecordingListLink m_recordingList;
    std::unique_ptr<CWaveOutSound> m_sound;
    CViewFeed m_viewFeed{[this] { return CViewFeed::Views{RouteSink(), SensorSink(), TimeRangeSink()}; }};
    std::unique_ptr<CVolumeOutMaster> m_volume;
    std::unique_ptr<CRecordingLists> m_lists;
    CPanelSearch* m_searchPanel = nullptr;
    CPanelPane* m_panePanel = nullptr;
    std::unique_ptr<CVideoPaneLink> m_paneLink;
    CQVImageList* m_speedMenu = nullptr;
};
