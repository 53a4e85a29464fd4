#pragma once
// The recording store's host under the main frame: what a recording load reports goes to the
// shared progress window, the password prompt over the main window, what is open (COpenMedia),
// the long step the load holds the interface thread with, and the views. It owns no window;
// the views are reached through its slots, asked at each call since windows come and go, so a
// test drives it with fakes or none.

#include "roadlens/playback/search/CViewFeed.h"
#include "roadlens/store/IFrameIndexHost.h"

#include <functional>

class CLongStep;
class COpenMedia;
class QWidget;

class CStoreHost : public IFrameIndexHost {
public:
    // What the host reaches of the views; each may stay empty.
    struct Views {
        // The opened recording's ids: what is open and the search panel's information bar.
        std::function<void(const QString& vehicleId, const QString& driverId)> recordIds;
        // The channel's video pane drops its picture.
        std::function<void(int channel)> clearPane;
        // The route, sensor and time-range views of the moment.
        CViewFeed::ViewSource feed;
    };

    // `window` is the password prompt's parent; its thread is the interface thread. All four
    // outlive the host.
    CStoreHost(QWidget& window, COpenMedia& media, CLongStep& longStep, Views views);

    // Any thread: the progress window changes later, on the interface thread, in call order.
    void ShowProgress(bool show, const QString& text) override;
    void SetProgress(int percent) override;
    // The loading thread; on the interface thread the long step lets the progress window paint.
    void Working() override;
    // Any thread; blocks until the prompt, run modally on the interface thread, is answered.
    std::optional<int> AskRecordingPassword(const std::function<bool(int)>& check) override;
    // The load's thread; the playback loads that reach the views run on the interface thread.
    void SetRecordIDs(const QString& vehicleId, const QString& driverId) override;
    void SetRecorderType(quint8 type) override;
    void ClearExternalRecord() override;
    void ClearPanePicture(int channel) override;
    // The loading thread: the feed, which asks for the views at each load.
    ILoadedIndexSink* LoadedIndexSink() override { return &m_feed; }

private:
    QWidget& m_window;
    COpenMedia& m_media;
    CLongStep& m_longStep;
    Views m_views;
    CViewFeed m_feed;
};
