#pragma once
// The driving-analysis route map window: the map view above the one-line GPS strip. Made once
// by the main frame, hidden; the map command shows it. The map view (from the map module) is made
// when the window is first shown; without the module the window says so above the strip.

#include "platform/MessageWindow.h"

#include <QDialog>
#include <functional>

class CWndEDRMapInfo;
class IGraphCursorSink;
class IMapView;
class IRouteSink;
class QLabel;

class CDlgMapInfo : public QDialog, public platform::CMessageWindow {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 20;
    static constexpr int kMinWidth = 260, kMinHeight = 220;

    explicit CDlgMapInfo(QWidget* parent = nullptr);
    ~CDlgMapInfo() override;

    // Where a load sends the day's route: the map view, or null before it is made.
    IRouteSink* RouteSink() const;
    // Where the day graph hands its cursor record: the strip.
    IGraphCursorSink* CursorSink() const;
    // Called once the map view is made (on the first show) with its route sink: a route loaded
    // before then had nowhere to go and is sent now.
    void SetViewMade(std::function<void(IRouteSink*)> viewMade) { m_viewMade = std::move(viewMade); }

    IMapView* MapView() const { return m_view; }
    CWndEDRMapInfo* Strip() const { return m_strip; }
    // Says why there is no map when the map module is missing; hidden otherwise.
    QLabel* MapMessage() const { return m_message; }
    bool IsViewCreated() const { return m_viewCreated; }

    void ReloadTexts();

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnCreate();
    void CreateMapView();
    void OnSize(int cx, int cy);

    IMapView* m_view = nullptr;
    CWndEDRMapInfo* m_strip = nullptr;
    QLabel* m_message = nullptr;
    bool m_viewCreated = false;
    std::function<void(IRouteSink*)> m_viewMade;
};
