#pragma once
// The panel that holds the nine video panes (pane i shows channel i), maps display positions
// to panes, shows the selected pane over its whole area, keeps the display ratio mode every
// pane reads, and takes stills and screen recordings of what it shows.

#include "roadlens/codec/CJpegEncoder.h"
#include "CPaneVideo.h"
#include "CScreenRecorder.h"
#include "roadlens/control/IPanePictureSource.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CInfoSetting;

class CPanelPane : public QWidget, public IPanePictureSource {
    Q_OBJECT
public:
    static constexpr int kPaneCount = 9;

    explicit CPanelPane(QWidget* parent = nullptr, CInfoSetting* settings = nullptr);
    ~CPanelPane() override;

    // Host given to every pane; the panel fills ratioMode and displayRatio itself.
    void SetPaneHost(CPaneVideo::Host host);

    CPaneVideo* Pane(int channel) const;
    CPaneVideo* PaneAtPosition(int position) const;
    int DisplayRatio() const { return m_ratioMode; }
    int LayoutType() const { return m_layoutType; }
    int SelectedPosition() const { return m_selected; }
    // Exchanges the panes at two display positions (0..8); false when either is outside.
    bool SwapPositions(int a, int b);

    // 1 when applied or the type is above 8; 0 when there are too few panes for the type.
    int SetLayout(int selectedPosition, int layoutType);
    void ShowSinglePane();
    // The recording source changed: every pane shows the placeholder.
    void OnSourceMode();
    void OnDisplayRatio(int mode);
    // The capture message: any capture while recording stops it; else `what` 0 takes a still
    // and a non-zero `what` with a non-zero `start` starts recording. False, with the reason,
    // when the still or the start failed.
    bool OnCapture(int what, int start, QString* error = nullptr);
    // The still's path, empty on failure (`error` says why).
    QString SaveStill(QString* error = nullptr);
    QString StillFolder() const;
    bool StartRecording(QString* error = nullptr);
    void StopRecording();
    bool IsRecording() const { return m_recorder.IsRecording(); }
    QString RecordingFolder() const;
    CScreenRecorder& Recorder() { return m_recorder; }
    // What the panel shows, put together from the shown pane's last surface; any thread.
    QImage ComposeShown() const;

    // IPanePictureSource
    QImage Picture(int camera) const override;
    bool IsMirrored(int camera) const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QImage GrabPanel();
    void NoteShownPane();
    QString OutputFolder(const QString& configured, const QString& fallbackName) const;

    CInfoSetting* m_settings;
    CJpegEncoder m_jpeg;
    std::vector<std::unique_ptr<CPaneVideo>> m_panes;
    std::array<CPaneVideo*, kPaneCount> m_positions{};
    int m_selected = -1;
    int m_layoutType = 0;
    int m_savedLayoutType = 0;
    int m_ratioMode = 0;
    CPaneVideo::Host m_host;

    // What the recording thread reads of the layout.
    mutable std::mutex m_shownLock;
    const CPaneVideo* m_shownPane = nullptr;
    QRect m_shownRect;
    QSize m_shownSize;
    // Last member: stopped before the panes go.
    CScreenRecorder m_recorder;
};
