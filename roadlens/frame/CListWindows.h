#pragma once
// The recording list panel and the event list window under the main frame: made once with the
// frame, placed beside the main window, and the event list's view of the player (the loaded
// recording, the card's pre-event time, the seek). Interface thread only.

#include "roadlens/media/lists/IEventListHost.h"

#include <QRect>
#include <functional>

class CDlgEventList;
class CDlgSDList;
class COpenMedia;
class CPanelSearch;
class CRoadlensApp;
class IRecordingOpener;
class QWidget;

class CListWindows : public IEventListHost {
public:
    // The lists open recordings through `opener` (playback); `searchPanel` is playback's panel
    // of the moment, null before it is made.
    CListWindows(CRoadlensApp& app, COpenMedia& media, IRecordingOpener& opener,
                 std::function<CPanelSearch*()> searchPanel);
    ~CListWindows() override;

    // Makes both windows, hidden, owned by `frame`; the panel before the event list.
    void Create(QWidget& frame);
    // The panel beside the main window on the work area that holds it, where it covers none of
    // the main window's panes where there is room (PlaceListWindowRects), and the event list
    // window beside the panel. The event list is not shown here.
    void Place(const QWidget& frame);
    // Places the panel, shows it and makes it active.
    void ShowPanel(const QWidget& frame);
    // The main window moved to the default layout: both windows placed again beside it, and
    // those on the screen brought in front of the windows the layout moved.
    void FollowDefaultLayout(const QWidget& frame);
    // The windows shown brought in front of the others, where they stand.
    void KeepInFront();
    // Shows the panel where it stands, in front and active.
    void BringPanelToFront();
    // Destroys both windows, before the handlers they call go.
    void Destroy();
    // Hides both windows.
    void Hide();

    CDlgSDList* Panel() const { return m_panel; }
    CDlgEventList* EventList() const { return m_eventList; }

    // IEventListHost
    const std::vector<QV_FrameIdx>& LoadedEntries() const override;
    int RecorderType() const override;
    qint64 RecordingStartMs() const override;
    qint64 EventPreRecordSeconds() const override;
    QString SelectedNormalItemText() const override;
    void StopAndGoTo(const SYSTEMTIME& time) override;

private:
    CRoadlensApp& m_app;
    COpenMedia& m_media;
    IRecordingOpener& m_opener;
    std::function<CPanelSearch*()> m_searchPanel;
    CDlgSDList* m_panel = nullptr;
    CDlgEventList* m_eventList = nullptr;
};
