#pragma once
// The G-sensor window: the status strip over the sensor graph. It follows the playback cursor
// (WM_USER_UPDATE_SENSOR or OnUpdateSensor), keeps its check boxes in [GUI] GSENSORCHECK and,
// with the layout interlock on, keeps the main window above it and the map window on its right.

#include "CWndInfo.h"
#include "CWndSensorInfo.h"
#include "platform/MessageWindow.h"
#include "roadlens/playback/search/ISensorWindowSink.h"
#include "roadlens/store/ISensorSink.h"

#include <QDialog>

class CDlgGsensor : public QDialog, public platform::CMessageWindow, public ISensorSink, public ISensorWindowSink {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{306, 435};

    explicit CDlgGsensor(QWidget* owner = nullptr);
    ~CDlgGsensor() override;

    CWndSensorInfo* Graph() const { return m_graph; }
    CWndInfo* Strip() const { return m_strip; }
    // The map window kept on the right with the layout interlock.
    void SetMapWindow(QWidget* map) { m_map = map; }

    // ISensorSink: any thread.
    void ClearSamples() override { m_graph->ClearSamples(); }
    void AddSample(const QV_FrameIdx& entry) override { m_graph->AddSample(entry); }
    void SmoothPulseSpeed() override { m_graph->SmoothPulseSpeed(); }

    // ISensorWindowSink, interface thread: the strip redraws its values; the graph follows
    // the frame time once the interface thread is free (posted).
    void RedrawIndicators() override;
    void UpdateSensor(qint64 frameTime) override;

    // The cursor moved: reads the boxes, finds the sample at the new cursor and hands its
    // numbers to the strip; the graph repaints. Nothing while the window is hidden.
    void OnUpdateSensor(qint64 cursorMs);
    // The strip's boxes into [GUI] GSENSORCHECK (in memory).
    void SaveCheckFlags();
    // The strip and the graph paint again with the settings of now (scales, unit).
    void Redraw();

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetTitle();
    void SaveState();

    CWndSensorInfo* m_graph = nullptr;
    CWndInfo* m_strip = nullptr;
    QWidget* m_map = nullptr;
    bool m_restored = false;
    bool m_shownThisRun = false;
};
