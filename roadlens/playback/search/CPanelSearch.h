#pragma once
// The playback panel along the bottom of the main window: transport buttons (previous frame,
// play backward, stop, play forward, next frame), the speed button with the speed menu, still
// and screen-recording buttons, the sound box and master-volume bar, the information bar, and
// the file slider with its time strip. It owns the local search manager and the playback clock
// and is the window both hand their results to. Interface thread only.
#include "CMgrLocalSearch.h"
#include "CMgrPlayback.h"
#include "IInfoBarSink.h"
#include "ISearchPanelFrameSink.h"
#include "ITransportSink.h"
#include "platform/MessageWindow.h"
#include "roadlens/store/ITimeRangeSink.h"
#include <QWidget>
#include <array>

class CFontTable;
class CMacSliderCtrl;
class CPanelSearchInfo;
class CQVButton;
class CQVCheckBox;
class CQVImageList;
class CQVInfobar;
class CQVSlideBar;
class CSkinFile;
class ISearchPanelOwner;
class IVolume;

class CPanelSearch : public QWidget,
                     public platform::CMessageWindow,
                     public ISearchPanelFrameSink,
                     public IInfoBarSink,
                     public ITransportSink,
                     public ITimeRangeSink {
    Q_OBJECT
public:
    static constexpr int kHeight = 100;
    enum ControlId {
        ID_PLAY_BACKWARD = 1021,
        ID_RECORD_START = 1022,
        ID_STILL = 1023,
        ID_NEXT_FRAME = 1024,
        ID_STOP = 1025,
        ID_PLAY_FORWARD = 1026,
        ID_PREV_FRAME = 1028,
        ID_SPEED = 1262,
        ID_RECORD_STOP = 1271,
        ID_FILE_SLIDER = 1204,
        ID_TIMELINE_SLIDER = 1205,
        ID_SOUND = 1399,
    };

    // `skin` and `fonts` may be null (plain controls, default fonts); `sound` may be null (no
    // sound); `indexHost` and `settings` go to the manager's index (null: the running
    // program's). The panel makes channel 0 the sound channel of the settings.
    CPanelSearch(QWidget* parent, const CSkinFile* skin, const CFontTable* fonts, IPlaybackSound* sound,
                 IFrameIndexHost* indexHost = nullptr, CInfoSetting* settings = nullptr);
    ~CPanelSearch() override;

    CMgrLocalSearch& Manager() { return m_manager; }
    CMgrPlayback& Playback() { return m_playback; }
    CQVInfobar* InfoBar() const { return m_infoBar; }
    CPanelSearchInfo* TimeStrip() const { return m_strip; }
    CMacSliderCtrl* FileSlider() const { return m_fileSlider; }
    CMacSliderCtrl* TimelineSlider() const { return m_timelineSlider; }
    CQVSlideBar* VolumeBar() const { return m_volumeBar; }
    CQVCheckBox* SoundBox() const { return m_soundBox; }
    CQVButton* Button(int id) const;

    void SetOwner(ISearchPanelOwner* owner) { m_owner = owner; }
    void SetSpeedMenu(CQVImageList* menu) { m_speedMenu = menu; }
    void SetPanePanel(platform::HWND pane) { m_panePanel = pane; }
    void SetVolume(IVolume* volume) { m_volume = volume; }

    // Transport commands (buttons and the main frame's keys).
    void OnPlayForward();
    void OnPlayBackward();
    void OnStop();
    void OnPrevFrame();
    void OnNextFrame();
    void OnSpeedButton();
    void OnStill();
    void OnRecordStart();
    void OnRecordStop();
    // Record-start and record-stop, still, stop, play, step buttons together; label "x 1".
    void EnableTransport(bool on);

    // Stops, then opens the listed recording at the date and time (at its last millisecond).
    bool GotoTime(const quint8* minuteMarks, int year, int month, int day, int hour, int minute, int second,
                  quint8 kindMask, qint64 serial);
    // Both sliders to their start.
    void ClearTimeline();
    int SourceMode() const { return m_sourceMode; }
    qint64 RangeStart() const { return m_rangeStart; }
    qint64 RangeEnd() const { return m_rangeEnd; }
    const QV_FrameIdx& CurrentRecord() const { return m_currentRecord; }
    // The seek time of the file slider's position.
    SYSTEMTIME SliderTime() const;

    // ISearchPanelFrameSink, IInfoBarSink, ITransportSink, ITimeRangeSink
    void SetCurrentFrame(const QV_FrameIdx& record) override;
    void ShowFrameInfo(const QV_FrameIdx& record) override;
    void ShowNotice(const QString& text) override;
    void ShowSpeed(float speed) override;
    void ResetTransport() override;
    void SetTimeRange(qint64 startMs, qint64 endMs) override;

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CQVButton* MakeButton(int id, int image, int x, int y, int w, int h);
    void SetSpeedLabel(const QString& text);
    void SetSpeedEnabled(bool on);
    void OnSourceMode(int mode);
    void OnSliderSeek(bool stopFirst);
    void OnPlaySpeed(int row);

    CMgrLocalSearch m_manager;
    CMgrPlayback m_playback;
    const CSkinFile* m_skin;
    const CFontTable* m_fonts;
    CQVSlideBar* m_volumeBar = nullptr;
    CMacSliderCtrl* m_timelineSlider = nullptr;
    CMacSliderCtrl* m_fileSlider = nullptr;
    CQVInfobar* m_infoBar = nullptr;
    qint64 m_rangeStart = 0;
    qint64 m_rangeEnd = 0;
    CQVButton* m_recordStart = nullptr;
    CQVButton* m_recordStop = nullptr;
    CQVButton* m_still = nullptr;
    CQVButton* m_speed = nullptr;
    CQVCheckBox* m_soundBox = nullptr;
    CPanelSearchInfo* m_strip = nullptr;
    std::array<CQVButton*, 5> m_transport{};
    int m_sourceMode = 0;
    QV_FrameIdx m_currentRecord;

    ISearchPanelOwner* m_owner = nullptr;
    CQVImageList* m_speedMenu = nullptr;
    platform::HWND m_panePanel = 0;
    IVolume* m_volume = nullptr;
};
