#pragma once
// The local search manager and the playback clock wired to fakes of the windows they feed, to a
// headless recording list whose opener plays as the main frame does, and to hand-driven
// clocks: the timer's tick count and the monotonic clock of the hand-off throttles.
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/playback/search/CMgrLocalSearch.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/playback/search/CMgrPlayback.h"
#include "roadlens/playback/search/IExternalDataSink.h"
#include "roadlens/playback/search/IInfoBarSink.h"
#include "roadlens/playback/search/ILocalSearchHost.h"
#include "roadlens/playback/search/IMapWindowSink.h"
#include "roadlens/playback/search/IPlaybackSound.h"
#include "roadlens/playback/search/ISearchPanelFrameSink.h"
#include "roadlens/playback/search/ISensorWindowSink.h"
#include "roadlens/playback/search/ITransportSink.h"
#include "roadlens/playback/search/IVideoPaneSink.h"
#include "common/core/TimeBase.h"
#include "roadlens/media/lists/CRecordingLists.h"
#include "roadlens/media/lists/IRecordingOpener.h"
#include "store/FrameIndexTestKit.h"

#include <QCoreApplication>
#include <optional>
#include <vector>

namespace rig {

struct Shown {
    qint64 time;
    int kind;
    int ordinal = 0; // place among the pictures in file order, from 1
    bool operator==(const Shown&) const = default;
};

inline qint64 TimeOf(const QV_FrameIdx& e) { return qint64(e.header.seconds) * 1000 + e.header.milliseconds; }

class FakePane : public IVideoPaneSink {
public:
    void ShowFrame(const QV_FrameIdx& entry, QByteArrayView payload, int total) override
    {
        shown.push_back({TimeOf(entry), entry.header.pictureKind, entry.videoOrdinal});
        lastPayloadSize = int(payload.size());
        if (payload.isEmpty())
            ++emptyPayloads;
        lastTotal = total;
        cleared = false;
    }
    void SeekFrame(const QV_FrameIdx& entry, QByteArrayView payload, int total) override
    {
        ++seeks;
        ShowFrame(entry, payload, total);
    }
    void Reset() override
    {
        ++resets;
        cleared = true;
    }
    void ShowNoPicture() override
    {
        ++noPicture;
        cleared = true;
    }
    void DetachIndex() override {}
    bool PicturePending() const override { return pending; }
    std::vector<Shown> shown;
    bool pending = false; // as a pane whose decoder still works on the picture handed last
    int resets = 0, seeks = 0, noPicture = 0, lastPayloadSize = -1, lastTotal = -1, emptyPayloads = 0;
    bool cleared = true;
};

class FakeSound : public IPlaybackSound {
public:
    bool Start(IAudioFrameSource* s, int) override
    {
        ++starts;
        source = s;
        stopped = false;
        return true;
    }
    void Restart() override { playing = true; }
    void Pause() override { playing = false; }
    void Stop() override
    {
        playing = false;
        stopped = true;
    }
    bool IsPlaying() const override { return playing; }
    bool IsStopped() const override { return stopped; }
    bool HeardTime(std::int64_t& ms) const override
    {
        if (!heard)
            return false;
        ms = *heard;
        return true;
    }
    std::optional<std::int64_t> heard; // what the output reports as heard, when it can say
    int starts = 0;
    bool playing = false, stopped = true;
    IAudioFrameSource* source = nullptr;
};

class Rig : public IRecordingOpener,
            public ILocalSearchHost,
            public ISearchPanelFrameSink,
            public IInfoBarSink,
            public IExternalDataSink,
            public ISensorWindowSink,
            public IMapWindowSink,
            public ITransportSink {
public:
    Rig()
    {
        mgr.SetPlayback(&clock);
        mgr.SetHost(this);
        mgr.SetPane(0, &pane);
        mgr.SetSearchPanel(this);
        mgr.SetInfoBar(this);
        mgr.SetExternalWindow(this);
        mgr.SetSensorWindow(this);
        mgr.SetMapWindow(this);
        clock.SetRecordingLists(&lists);
        clock.SetTransport(this);
    }

    // Plays the listed recordings as a card's normal recordings, opening the first.
    bool OpenCard(const QStringList& paths)
    {
        lists.SetPaths(IRecordingLists::LIST_NORMAL, paths);
        mgr.SetSourceMode(2);
        return lists.FillNormalList({}) == paths.size() && lists.Select(IRecordingLists::LIST_NORMAL, 0);
    }
    // One timer tick `ms` after the previous one; the monotonic clock moves as much.
    void Tick(int ms)
    {
        ticks += quint32(ms);
        mono += ms;
        clock.OnTimer(clock.TimerId());
    }
    // Ticks at the timer's own period for `ms` of real time.
    void Run(int ms)
    {
        const int period = clock.TimerPeriod();
        for (int t = 0; t < ms && clock.TimerActive(); t += period)
            Tick(period);
    }
    void DeliverPosted() { QCoreApplication::sendPostedEvents(); }
    qint64 PositionMs() const { return SystemTimeToMs(clock.Position()).value_or(0); }

    // IRecordingOpener: as the main frame's open handler.
    bool OpenRecording(const QString& path, int) override
    {
        clock.Stop();
        mgr.SetListPath(path);
        return mgr.GotoVideo(0, 0, SYSTEMTIME{});
    }
    void GoToRecordingEnd() override { mgr.GotoRecordingEnd(); }
    // ILocalSearchHost
    void SetRecordIDs(const QString& v, const QString& d) override { ids = {v, d}; }
    void HideProgress() override { ++progressHidden; }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    void ClearEventSearchResults() override { ++eventResultsCleared; }
    // Views
    void SetCurrentFrame(const QV_FrameIdx& r) override { panelFrames.push_back(TimeOf(r)); }
    void ShowFrameInfo(const QV_FrameIdx& r) override { infoFrames.push_back(TimeOf(r)); }
    void ShowNotice(const QString& text) override { notices.push_back(text); }
    void ShowExternalRecord(quint8 type, QByteArrayView record) override
    {
        externalUpdates.push_back(mono);
        externalType = type;
        externalSize = int(record.size());
    }
    void RedrawIndicators() override { ++indicatorRedraws; }
    void UpdateSensor(qint64 t) override { sensorUpdates.push_back({mono, t}); }
    void UpdateRecord(const QV_FrameIdx&) override { mapUpdates.push_back(mono); }
    void ShowSpeed(float s) override { transport.push_back(s); }
    void ResetTransport() override { transport.push_back(-1); }

    kit::FakeHost indexHost;
    CInfoSetting settings;
    quint32 ticks = 4294960000u; // close to the wrap of a 32-bit tick count
    qint64 mono = 1000000;
    CMgrLocalSearch mgr{&indexHost, &settings, [this] { return mono; }};
    FakeSound sound;
    CMgrPlayback clock{mgr, &sound, &settings, [this] { return ticks; }};
    CRecordingLists lists{this, [this] { return mgr.SourceMode(); }};
    FakePane pane;

    std::pair<QString, QString> ids;
    int progressHidden = 0, eventResultsCleared = 0, indicatorRedraws = 0, externalType = -1, externalSize = -1;
    QStringList messages;
    QStringList notices; // every notice the information bar was given, cleared ones as empty texts
    std::vector<qint64> panelFrames, infoFrames, externalUpdates, mapUpdates;
    std::vector<std::pair<qint64, qint64>> sensorUpdates;
    std::vector<float> transport; // speeds shown; -1 for a reset
};

} // namespace rig
