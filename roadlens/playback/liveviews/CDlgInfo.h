#pragma once
// The map window: the map view over a 20-pixel GPS strip. The local search manager hands it
// the shown record (OnInfoUpdate, or SetRecord then WM_USER_INFO_UPDATE); the map's position
// marker follows valid fixes. With the layout interlock on it keeps the main window above it
// and the G-sensor window on its left.
//
// The map view (a web engine, from the map module) is made when the window is first shown, so
// a run that never shows the map loads no browser. Without the module the window says so where
// the map would be.

#include "CWndMapInfo.h"
#include "platform/MessageWindow.h"

#include "roadlens/playback/search/IMapWindowSink.h"
#include "roadlens/store/IRouteSink.h"

#include <QDialog>
#include <mutex>
#include <vector>

class IMapView;
class QLabel;

class CDlgInfo : public QDialog, public platform::CMessageWindow, public IRouteSink, public IMapWindowSink {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 20;
    static constexpr QSize kMinimumSize{260, 260};

    explicit CDlgInfo(QWidget* owner = nullptr);
    ~CDlgInfo() override;

    // Null until the window was first shown (or when the map module is missing).
    IMapView* MapView() const { return m_view; }
    // IRouteSink, any thread: forwarded to the map view; kept until the view exists.
    void ClearRoute() override;
    void AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude) override;
    void DrawRoute() override;
    CWndMapInfo* Strip() const { return m_strip; }
    // The plain message shown in place of the map when its module is missing, its page failed
    // or its renderer ended; hidden while the map works.
    QLabel* MapMessage() const { return m_message; }
    void SetGsensorWindow(QWidget* gsensor) { m_gsensor = gsensor; }

    void SetRecord(const QV_FrameIdx& record) { m_record = record; }
    // The data closed: the strip shows no time and no position.
    void ClearRecord();
    // IMapWindowSink: SetRecord, then the redraw posted.
    void UpdateRecord(const QV_FrameIdx& record) override;
    // The current record was set: move the marker (valid fix) and repaint the strip.
    void OnInfoUpdate(const QV_FrameIdx& record);
    void OnInfoUpdate();
    double CenterLatitude() const { return m_centerLat; }
    double CenterLongitude() const { return m_centerLon; }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetTitle();
    void CreateMapView();
    void LayOut();
    void ShowMapMessage(const QString& text);
    void SaveState();

    IMapView* m_view = nullptr;
    bool m_viewTried = false;  // a map view was asked for: no more route is kept without one
    CWndMapInfo* m_strip = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_gsensor = nullptr;
    QV_FrameIdx m_record;
    double m_centerLat = 0, m_centerLon = 0;
    bool m_shownThisRun = false;

    std::mutex m_routeMutex;  // guards m_view's hand-over and the kept route
    struct KeptPoint {
        SYSTEMTIME time;
        double latitude, longitude;
    };
    std::vector<KeptPoint> m_keptRoute;
    bool m_keptDraw = false;
};
