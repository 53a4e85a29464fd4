#pragma once
// The event search window under the main frame, and its view of the program: the recording
// list panel's lists, the event list window, the local search manager's playback of a hit,
// the recorder's type, the card's titles and the settings and host of the index loads.
// Interface thread only.

#include "roadlens/media/search/IEventSearchHost.h"

class CDlgSearchEvent;
class CListWindows;
class COpenMedia;
class CPlaybackHandler;
class CRoadlensApp;
class CMgrLocalSearch;
class QWidget;
struct FrameDialogs;

class CEventSearchLink : public IEventSearchHost {
public:
    CEventSearchLink(CRoadlensApp& app, COpenMedia& media, CPlaybackHandler& playback, CListWindows& lists,
                     IFrameIndexHost& indexHost)
        : m_app(app), m_media(media), m_playback(playback), m_lists(lists), m_indexHost(indexHost)
    {
    }

    ~CEventSearchLink() override;

    // Under the layouts with side windows ([GUI] LAYOUTTYPE 0 or 1): the window, owned by
    // `frame`, hidden, and the slots of `dialogs` that reach it; the window is cleared when
    // playback closes its recording. Nothing under other layouts.
    void Create(QWidget& frame, FrameDialogs& dialogs);
    // Destroys the window, before the handlers it calls go.
    void Destroy();
    // Null under a layout without side windows.
    CDlgSearchEvent* Window() const { return m_window; }

    CRecordingLists* RecordingLists() override;
    void HideEventList() override;
    void StopPlayback() override;
    int SourceMode() const override;
    QString ListPath() const override;
    QString ShownPath() const override;
    void SetListPath(const QString& path) override;
    bool GotoVideo(int reload, const SYSTEMTIME& time, const PicturePlace& hit) override;
    int DeviceKind() const override;
    std::array<QString, 4> AlarmTitles() const override;
    std::array<QString, 4> SignalTitles() const override;
    FrameIndexOptions IndexOptions() const override;
    IFrameIndexHost* IndexHost() override { return &m_indexHost; }

private:
    CMgrLocalSearch* Manager() const;

    CRoadlensApp& m_app;
    COpenMedia& m_media;
    CPlaybackHandler& m_playback;
    CListWindows& m_lists;
    IFrameIndexHost& m_indexHost;
    CDlgSearchEvent* m_window = nullptr;
};
