#pragma once
// The local search manager: owns the frame index of the recording being played and moves the
// picture through it. It opens the recording that holds a time, steps single frames while
// playback is stopped, follows the playback clock while it runs, reads the recorded segments
// of an hour, and hands every frame it shows to the video pane and the windows that follow the
// frame. Everything runs on the interface thread; the sound refill thread reads sound from the
// same index under the index's own lock.
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/PicturePlace.h"
#include "roadlens/store/QV_RttSegment.h"
#include "common/core/WinTypes.h"
#include <QString>
#include <array>
#include <functional>

class CInfoSetting;
class CMgrPlayback;
class IExternalDataSink;
class IInfoBarSink;
class ILocalSearchHost;
class IMapWindowSink;
class ISearchPanelFrameSink;
class ISensorWindowSink;
class IVideoPaneSink;

class CMgrLocalSearch {
public:
    // Monotonic milliseconds; the hand-off throttles are measured on it.
    using MonotonicClock = std::function<qint64()>;
    static constexpr int kChannels = CInfoFrameIdx::kChannelSlots;
    static constexpr int kMaxSegments = 10;
    // Hand-off throttles of the windows that need not follow every frame.
    static constexpr qint64 kInfoInterval = 200;
    static constexpr qint64 kMapInterval = 1000;
    // Above this speed the video pane decodes key pictures only.
    static constexpr float kKeyPicturesOnlyAbove = 2.0f;

    // `indexHost` goes to the frame index; `settings` (null: the defaults) are read at each
    // load. Without a clock the system's monotonic clock is used.
    explicit CMgrLocalSearch(IFrameIndexHost* indexHost = nullptr, const CInfoSetting* settings = nullptr,
                             MonotonicClock clock = {});
    CMgrLocalSearch(const CMgrLocalSearch&) = delete;
    CMgrLocalSearch& operator=(const CMgrLocalSearch&) = delete;

    // The playback clock whose position and clock the manager keeps up to date.
    void SetPlayback(CMgrPlayback* playback) { m_playback = playback; }
    void SetHost(ILocalSearchHost* host) { m_host = host; }
    void SetPane(int channel, IVideoPaneSink* pane);
    IVideoPaneSink* Pane(int channel) const;
    void SetSearchPanel(ISearchPanelFrameSink* panel) { m_panel = panel; }
    void SetInfoBar(IInfoBarSink* bar) { m_infoBar = bar; }
    void SetExternalWindow(IExternalDataSink* window) { m_external = window; }
    void SetSensorWindow(ISensorWindowSink* window) { m_sensor = window; }
    void SetMapWindow(IMapWindowSink* window) { m_map = window; }

    // 2 while recordings are opened from a card or file list, 0 otherwise.
    int SourceMode() const { return m_sourceMode; }
    void SetSourceMode(int mode) { m_sourceMode = mode; }
    const QString& RootPath() const { return m_rootPath; }
    void SetRootPath(const QString& path) { m_rootPath = path; }
    const QString& ListPath() const { return m_listPath; }
    void SetListPath(const QString& path) { m_listPath = path; }
    // The list path of the recording on screen: its index loaded whole from that path; empty
    // where a failed open left nothing shown.
    QString ShownPath() const;

    // Opens the listed recording (list path) that holds the local time and shows its first
    // picture there. True when the recording was found; otherwise the data error is shown.
    // With `place` a picture of that recording (a search's hit), the picture shown is the one
    // a second before it in the recording's order (LoadListRecordingAtPicture), whatever other
    // picture bears its time.
    bool GotoVideo(qint64 serial, int reload, SYSTEMTIME time, const PicturePlace& place = {});
    // GotoVideo at the time plus `seconds` (may be negative).
    bool GotoVideoOffset(const SYSTEMTIME& time, int seconds);
    // Shows the loaded recording at its end, where backward play goes on: its last picture in
    // file order (whatever time it bears), or, when the data file is cut before its last
    // picture, the last picture it holds whole.
    bool GotoRecordingEnd();
    // One frame forward / backward while stopped; false at the end of the recording.
    bool NextVideo();
    bool PrevVideo();
    // One tick of the playback clock at `clock` (local ms), speed and position (the frame last
    // shown); false when playback must stop (the recording ends).
    bool NextVideoByTimer(qint64 clock, float speed, const SYSTEMTIME& position);
    bool PrevVideoByTimer(qint64 clock, float speed, const SYSTEMTIME& position);
    // The recorded segments of the hour table (<root>media/YYYYMMDD/YYYYMMDD_HH.rtt) that cover
    // the time, at most ten, in file order. 0 when the table is missing or not an hour table.
    int FindRecordSegments(const SYSTEMTIME& time, QV_RttSegment* out);
    // After the playback clock's step gave false: the box text naming the recording and the
    // system's reason when a read of the card stopped it ("Reading stopped: <file>: Input/output
    // error"), else empty. Cleared as it is taken, and by a single step or another recording.
    QString TakeReadStop();
    // A box through the host (none without one).
    void ShowMessage(const QString& text);
    void CloseRecording();
    // Empties the index after every pane let go of it (nothing reads it any more).
    void ResetIndex();

    // What a load of the index needs of the settings, as they stand now.
    static FrameIndexOptions IndexOptions(const CInfoSetting* settings);
    // The user's text of a failed load: the file and the reason, from the language file;
    // `error` where the language file has none.
    static QString LoadFailureText(CInfoFrameIdx::LoadFailure reason, const QString& path, const QString& error);

    CInfoFrameIdx& Index() { return m_index; }
    const CInfoFrameIdx& Index() const { return m_index; }
    qint64 CurrentFrameTime() const { return m_currentFrameTime; }
    const QV_FrameIdx& CurrentRecord() const { return m_currentRecord; }
    qint64 ChannelTime(int channel) const;
    // A played channel's pane has not yet shown the picture handed to it last (decoding,
    // drawing or painting it).
    bool PicturePending() const;
    bool Found() const { return m_found; }

private:
    int PlayedChannels() const;
    // The played channel's last picture whose payload the data file holds whole, -1 none.
    int LastWholePicture() const;
    // What is on screen before a seek: the loaded recording (none when the index holds none),
    // the played position and the channels' cursors.
    struct Shown {
        QString path;
        SYSTEMTIME position{};
        std::array<int, kChannels> cursors{};
    };
    Shown ShownNow() const;
    // After the cursors were placed for a seek to `time` (the picture's time): shows each
    // channel's picture there and hands it on; the data error and `shown` kept where the data
    // file does not hold it.
    bool ShowLanding(const SYSTEMTIME& time, const Shown& shown);
    // After a seek that shows nothing: while the index still holds the recording shown before,
    // its cursors go back to the picture shown; true then.
    bool KeepShownPicture(const Shown& shown);
    // After a seek that shows nothing: the recording shown before stays shown, loaded again
    // where another took the index, at its picture and position, and named by the list path.
    // False when there was none (or it no longer loads).
    bool ReturnToShown(const Shown& shown);
    // The slider goes back to the picture that stays.
    void SliderToShownPicture();
    // Before the index is reset or loaded: every pane stops reading it.
    void DetachPanes();
    qint64 PositionMs() const;
    void SetPosition(const SYSTEMTIME& time);
    qint64 TimeOf(int entry) const;
    int LatestPictureBefore(qint64 p, int* channel) const;
    enum class Direction { Forward, Backward };
    // One picture forward or backward within the loaded recording while stopped; false when
    // there is none that way (or the data file is cut there).
    bool StepVideoInCurFile(Direction direction);
    bool NextVideoInCurFileByTimer(qint64 clock, float speed, const SYSTEMTIME& position);
    bool PrevVideoInCurFileByTimer(qint64 clock, float speed, const SYSTEMTIME& position);
    // The backward step above x2, where the pane decodes key pictures only.
    bool PrevKeyPicturesInCurFileByTimer(qint64 clock, float speed, const SYSTEMTIME& position);
    // The latest picture before `p` (any kind), shown; false when there is none.
    bool PrevPictureBefore(qint64 p, const SYSTEMTIME& position);
    // Playing across a step back of the recorder's clock (CInfoFrameIdx::FindClockStep): when
    // the step is due, shows the picture past it and sets the playback clock to its time.
    // 1 shown, 0 no step due, -1 its payload is cut off, 2 (backward on key pictures) the clock
    // has passed the step but not yet the key picture before it: the picture shown stays.
    int CrossClockStep(qint64 clock, bool keyOnly, Direction direction);
    // Moves the channel's cursor onto the entry, reads its payload and shows it. False, with
    // nothing moved or shown, when the data file does not hold the payload whole (it is cut).
    bool ShowEntry(int channel, int entry);
    // Playback met a picture past the cut of the data file, or one that could not be read: the
    // bar says so (a read error also for TakeReadStop); returns false.
    bool StopAtCut();
    // "<file> could not be read from byte <n>: <words>…" of a data file read only up to there.
    QString UnreadNotice() const;
    // Clears the bar's notice of a cut when another recording (or none) is open.
    void ClearCutNotice();
    // Clears the bar's "Reading stopped" when a picture that reads is shown: play or a seek goes
    // on over the readable part. A notice that the recording is cut short stays.
    void ClearStopNotice();
    // `seek`: the picture a seek landed on, shown true whatever the pane showed before.
    void ShowChannelFrame(int channel, int entry, QByteArrayView payload, bool seek = false);
    // Hands the shown entry (-1: none) to the windows that follow the frame.
    void UpdateFrameInfo(int entry);
    void HandExternalRecord(const QV_FrameIdx& record);

    int m_sourceMode = 0;
    QString m_rootPath;
    QString m_listPath;
    qint64 m_currentFrameTime = 0;
    // Monotonic times of the last throttled hand-offs; unset until the first.
    std::optional<qint64> m_lastInfoUpdate;
    std::optional<qint64> m_lastMapUpdate;
    std::array<qint64, kChannels> m_channelTimes{};
    QV_FrameIdx m_currentRecord;
    bool m_found = false;
    QString m_cutNoticePath; // the recording the bar says is cut short, empty when none
    bool m_stopShown = false; // the bar says "Reading stopped"
    int m_readError = 0;     // the system's error of the last picture that could not be read
    QString m_readStop;      // TakeReadStop's text, until taken
    CInfoFrameIdx m_index;
    const CInfoSetting* m_settings = nullptr;

    MonotonicClock m_clock;
    CMgrPlayback* m_playback = nullptr;
    ILocalSearchHost* m_host = nullptr;
    std::array<IVideoPaneSink*, kChannels> m_panes{};
    ISearchPanelFrameSink* m_panel = nullptr;
    IInfoBarSink* m_infoBar = nullptr;
    IExternalDataSink* m_external = nullptr;
    ISensorWindowSink* m_sensor = nullptr;
    IMapWindowSink* m_map = nullptr;
};
