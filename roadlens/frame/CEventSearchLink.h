#pragma once
// The event search panel's view of the program: the recording list panel's lists, the event
// list window, the local search manager's playback of a hit, the recorder's type, the card's
// titles and the settings and host of the index loads. Interface thread only.

#include "roadlens/media/search/IEventSearchHost.h"

class CListWindows;
class COpenMedia;
class CPlaybackHandler;
class CRoadlensApp;
class CMgrLocalSearch;

class CEventSearchLink : public IEventSearchHost {
public:
    CEventSearchLink(CRoadlensApp& app, COpenMedia& media, CPlaybackHandler& playback, CListWindows& lists,
                     IFrameIndexHost& indexHost)
        : m_app(app), m_media(media), m_playback(playback), m_lists(lists), m_indexHost(indexHost)
    {
    }

    CRecordingLists* RecordingLists() override;
    void HideEventList() override;
    void StopPlayback() override;
    int SourceMode() const override;
    QString ListPath() const override;
    void SetListPath(const QString& path) override;
    bool GotoVideo(int reload, const SYSTEMTIME& time) override;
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
};
