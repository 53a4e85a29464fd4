#include "CMgrLocalSearch.h"

#include "CMgrPlayback.h"
#include "IExternalDataSink.h"
#include "IInfoBarSink.h"
#include "ILocalSearchHost.h"
#include "IMapWindowSink.h"
#include "ISearchPanelFrameSink.h"
#include "ISensorWindowSink.h"
#include "IVideoPaneSink.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"
#include "common/core/TimeBase.h"
#include "common/core/TraceLog.h"
#include "platform/RegularFile.h"
#include "roadlens/store/CRttFile.h"
#include "roadlens/store/RecordingLayout.h"
#include "roadlens/store/RecordingLookup.h"

#include <QDir>
#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdlib>
#include <limits>

#define TRACE(...) TraceLog(LogLocation(__LINE__, "MgrLocalSearch"), __VA_ARGS__)

namespace {

qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 Ms(const SYSTEMTIME& t) { return SystemTimeToMs(t).value_or(0); }

// Window of a clock step: the speed in ms, truncated.
qint64 WindowOf(float speed) { return qint64(speed * 1000.0f); }

} // namespace

CMgrLocalSearch::CMgrLocalSearch(IFrameIndexHost* indexHost, const CInfoSetting* settings, MonotonicClock clock)
    : m_index(indexHost)
    , m_settings(settings)
    , m_clock(clock ? std::move(clock) : MonotonicClock(SteadyMs))
{
}

QString CMgrLocalSearch::LoadFailureText(CInfoFrameIdx::LoadFailure reason, const QString& path, const QString& error)
{
    using Reason = CInfoFrameIdx::LoadFailure;
    const char* key = nullptr;
    switch (reason) {
    case Reason::None: return error;
    case Reason::Missing: key = "LOAD_MISSING"; break;
    case Reason::Unreadable: key = "LOAD_UNREADABLE"; break;
    case Reason::NotARecording: key = "LOAD_NOT_RECORDING"; break;
    case Reason::NoPictures: key = "LOAD_NO_PICTURES"; break;
    case Reason::TooLarge: key = "LOAD_TOO_LARGE"; break;
    case Reason::Refused: key = "LOAD_REFUSED"; break;
    }
    QString text = GetLangString(QStringLiteral("Message"), QString::fromLatin1(key), QString());
    if (text.isEmpty())
        return error;
    text = text.arg(path);
    return reason == Reason::TooLarge ? text.arg(MAX_INDEX_RECORDS) : text;
}

FrameIndexOptions CMgrLocalSearch::IndexOptions(const CInfoSetting* settings)
{
    FrameIndexOptions o;
    if (settings) {
        o.displayTime = settings->displayTime;
        o.smartCalibration = settings->smartCalibration;
        o.audioChannel = settings->audioChannel;
        o.scramble = settings->scramble;
    }
    return o;
}

void CMgrLocalSearch::SetPane(int channel, IVideoPaneSink* pane)
{
    if (channel >= 0 && channel < kChannels)
        m_panes[size_t(channel)] = pane;
}

IVideoPaneSink* CMgrLocalSearch::Pane(int channel) const
{
    return channel >= 0 && channel < kChannels ? m_panes[size_t(channel)] : nullptr;
}

qint64 CMgrLocalSearch::ChannelTime(int channel) const
{
    return channel >= 0 && channel < kChannels ? m_channelTimes[size_t(channel)] : 0;
}

bool CMgrLocalSearch::PicturePending() const
{
    for (int ch = 0; ch < PlayedChannels(); ++ch)
        if (m_panes[size_t(ch)] && m_panes[size_t(ch)]->PicturePending())
            return true;
    return false;
}

// Stepping and display run over channel 0 only; the arrays keep room for more.
int CMgrLocalSearch::PlayedChannels() const { return std::min(m_index.ChannelCount(), 1); }

qint64 CMgrLocalSearch::PositionMs() const { return m_playback ? Ms(m_playback->Position()) : 0; }

void CMgrLocalSearch::SetPosition(const SYSTEMTIME& time)
{
    if (m_playback)
        m_playback->SetPosition(time);
}

qint64 CMgrLocalSearch::TimeOf(int entry) const
{
    const QV_FrameHeader& h = m_index.Entries()[size_t(entry)].header;
    return qint64(h.seconds) * 1000 + h.milliseconds;
}

// The latest picture of any played channel before `p`, looking back from each channel's cursor.
int CMgrLocalSearch::LatestPictureBefore(qint64 p, int* channel) const
{
    int best = -1;
    qint64 bestTime = 0;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        const int prev = m_index.FindPrevVideo(m_index.VideoCursor(ch), ch);
        if (prev >= 0 && TimeOf(prev) < p && TimeOf(prev) > bestTime) {
            best = prev;
            *channel = ch;
            bestTime = TimeOf(prev);
        }
    }
    return best;
}

bool CMgrLocalSearch::GotoVideo(qint64 serial, int reload, SYSTEMTIME time, const PicturePlace& place)
{
    Q_UNUSED(serial); // recordings are found by path and time
    m_found = false;
    const Shown shown = ShownNow();
    if (m_sourceMode == 2) {
        // The load may empty the index: no pane may read it meanwhile.
        DetachPanes();
        auto load = [&] {
            m_found = LoadListRecordingAtPicture(m_index, time, m_listPath, reload, IndexOptions(m_settings), place) == 1;
        };
        if (m_host)
            m_host->RunLongStep(load);
        else
            load();
    }
    TRACE("[GotoVideo()] %04d/%02d/%02d  %02d:%02d:%02d : %03d, %d", time.wYear, time.wMonth, time.wDay, time.wHour,
          time.wMinute, time.wSecond, time.wMilliseconds, m_sourceMode);

    if (!m_found) {
        // A recording that could not be loaded is named with the reason; a time it does not
        // hold gets the general message. Taken before the shown recording comes back.
        const bool loadFailed = m_sourceMode == 2 && m_index.FailureReason() != CInfoFrameIdx::LoadFailure::None;
        QString message = loadFailed ? LoadFailureText(m_index.FailureReason(), m_index.LoadPath(), m_index.Error())
                                     : GetLangString(QStringLiteral("Message"), QStringLiteral("DATAERROR"),
                                                     QStringLiteral("DATAERROR"));
        // A read the system refused: its words go below, as the backup and the export give them.
        if (loadFailed && m_index.FailureReason() == CInfoFrameIdx::LoadFailure::Unreadable)
            message = WithDetail(message, m_index.FailureDetail());
        // The recording shown stays as the user sees it: the next step, play or jump goes on
        // from the picture shown.
        if (!ReturnToShown(shown))
            SetPosition(time);
        if (m_host) {
            m_host->HideProgress();
            m_host->ShowMessage(message);
        }
        return false;
    }

    return ShowLanding(time, shown);
}

bool CMgrLocalSearch::ShowLanding(const SYSTEMTIME& time, const Shown& shown)
{
    const qint64 target = Ms(time);
    auto shownAt = [&](int cursor) { return cursor >= 0 && TimeOf(cursor) - target >= 0 && TimeOf(cursor) - target <= 1499; };
    // Each channel's picture at the time, read before anything changes: a time past the cut of
    // a data file is one the recording cannot show, and the picture shown before stays.
    std::array<QByteArrayView, kChannels> payloads{};
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        const int cursor = m_index.VideoCursor(ch);
        if (!shownAt(cursor))
            continue;
        int error = 0;
        payloads[size_t(ch)] = m_index.ReadVideoFrame(cursor, ch, &error);
        if (!payloads[size_t(ch)].isNull())
            continue;
        // A read the system refused is named as one, never as a time the recording lacks.
        const QString path = m_index.GetFilePath();
        const QString message = error != 0
            ? WithDetail(LoadFailureText(CInfoFrameIdx::LoadFailure::Unreadable, path,
                                         QStringLiteral("The recording %1 cannot be read.").arg(path)),
                         FailureLine(path, platform::ReadFailureText(error)))
            : GetLangString(QStringLiteral("Message"), QStringLiteral("DATAERROR"), QStringLiteral("DATAERROR"));
        TRACE("[GotoVideo()] the picture at the time cannot be read: %s",
              error != 0 ? qUtf8Printable(platform::ReadFailureText(error)) : "the data file is cut before it");
        ReturnToShown(shown);
        if (m_host) {
            m_host->HideProgress();
            m_host->ShowMessage(message);
        }
        return false;
    }
    if (m_index.GetFilePath() != m_cutNoticePath)
        ClearCutNotice();
    else
        ClearStopNotice(); // a picture that reads is shown: reading goes on
    // A data file read only up to where its reads failed: a box once as it opens, and the bar
    // says so until a picture that reads is shown again (and again when play meets the stop).
    if (m_index.UnreadFrom() >= 0 && m_cutNoticePath.isEmpty()) {
        m_cutNoticePath = m_index.GetFilePath();
        m_stopShown = true;
        if (m_infoBar)
            m_infoBar->ShowNotice(GetLangString(QStringLiteral("Message"), QStringLiteral("READSTOPPED"),
                                                QStringLiteral("READSTOPPED"))
                                      .arg(platform::ReadFailureText(m_index.UnreadError())));
        if (m_host) {
            m_host->HideProgress();
            m_host->ShowMessage(UnreadNotice());
        }
    }

    if (m_host)
        m_host->SetRecordIDs(m_index.GetVehicleId(), m_index.GetUserId());
    SetPosition(time);
    int earliest = -1;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        IVideoPaneSink* pane = m_panes[size_t(ch)];
        if (pane)
            pane->Reset();
        const int cursor = m_index.VideoCursor(ch);
        if (cursor < 0) {
            if (pane)
                pane->ShowNoPicture();
            continue;
        }
        const qint64 t = TimeOf(cursor);
        if (shownAt(cursor)) {
            // The landing is seldom a key picture: the pane decodes the true one from its group.
            ShowChannelFrame(ch, cursor, payloads[size_t(ch)], true);
            if (earliest < 0 || t < TimeOf(earliest))
                earliest = cursor;
        }
        m_channelTimes[size_t(ch)] = 0;
    }
    // The throttles space the hand-offs of playback: a jump's record reaches the side windows
    // at once, or a jump soon after another would leave them on the record before.
    m_lastInfoUpdate.reset();
    m_lastMapUpdate.reset();
    UpdateFrameInfo(earliest);
    return true;
}

CMgrLocalSearch::Shown CMgrLocalSearch::ShownNow() const
{
    Shown shown;
    if (m_index.Count() == 0 || m_index.FailureReason() != CInfoFrameIdx::LoadFailure::None)
        return shown;
    shown.path = m_index.GetFilePath();
    shown.position = m_playback ? m_playback->Position() : SYSTEMTIME{};
    for (int ch = 0; ch < PlayedChannels(); ++ch)
        shown.cursors[size_t(ch)] = m_index.VideoCursor(ch);
    return shown;
}

bool CMgrLocalSearch::KeepShownPicture(const Shown& shown)
{
    if (shown.path.isEmpty() || m_index.Count() == 0 || m_index.GetFilePath() != shown.path
        || m_index.FailureReason() != CInfoFrameIdx::LoadFailure::None)
        return false;
    for (int ch = 0; ch < PlayedChannels(); ++ch)
        m_index.SetVideoCursor(ch, shown.cursors[size_t(ch)]);
    return true;
}

QString CMgrLocalSearch::ShownPath() const
{
    const bool shown = m_index.Count() > 0 && m_index.FailureReason() == CInfoFrameIdx::LoadFailure::None
        && m_index.GetFilePath() == m_listPath;
    return shown ? m_listPath : QString();
}

bool CMgrLocalSearch::ReturnToShown(const Shown& shown)
{
    if (KeepShownPicture(shown)) {
        SliderToShownPicture();
        return true;
    }
    if (shown.path.isEmpty() || m_sourceMode != 2)
        return false;
    // Another recording took the index and could not show the time: the one shown before is
    // loaded again, so the list, the time bar, the windows and the picture stay on it.
    TRACE("[GotoVideo()] back to the recording shown: %s", qUtf8Printable(shown.path));
    SYSTEMTIME when = shown.position;
    auto load = [&] { LoadListRecordingAtTime(m_index, when, shown.path, 1, IndexOptions(m_settings)); };
    if (m_host)
        m_host->RunLongStep(load);
    else
        load();
    // The caller named the recording it wanted: the list path goes back to the one shown.
    m_listPath = shown.path;
    if (!KeepShownPicture(shown))
        return false;
    if (m_host)
        m_host->SetRecordIDs(m_index.GetVehicleId(), m_index.GetUserId());
    // The panes let go of the index for the load: each takes its picture again.
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        const int cursor = shown.cursors[size_t(ch)];
        if (cursor >= 0 && cursor < m_index.Count())
            ShowChannelFrame(ch, cursor, m_index.ReadVideoFrame(cursor, ch), true);
    }
    m_lastInfoUpdate.reset();
    m_lastMapUpdate.reset();
    if (shown.cursors[0] >= 0 && shown.cursors[0] < m_index.Count())
        UpdateFrameInfo(shown.cursors[0]);
    SetPosition(shown.position);
    SliderToShownPicture();
    return true;
}

void CMgrLocalSearch::SliderToShownPicture()
{
    if (m_panel && m_currentFrameTime != 0)
        m_panel->SetCurrentFrame(m_currentRecord);
}

bool CMgrLocalSearch::GotoVideoOffset(const SYSTEMTIME& time, int seconds)
{
    return GotoVideo(0, 0, MsToSystemTime(Ms(time) + qint64(seconds) * 1000));
}

int CMgrLocalSearch::LastWholePicture() const
{
    std::vector<int> pictures;
    for (int e = m_index.FindPrevVideo(m_index.Count(), 0); e >= 0; e = m_index.FindPrevVideo(e, 0))
        pictures.push_back(e); // latest first
    QByteArray bytes;
    auto whole = [&](size_t i) { return m_index.ReadPayloadCopy(pictures[i], bytes); };
    if (pictures.empty() || whole(0))
        return pictures.empty() ? -1 : pictures[0];
    // A data file cut short loses a tail of its payloads: gallop back to a whole one, then
    // halve the stretch between it and the last one found cut.
    size_t cut = 0, step = 1, found = pictures.size();
    for (size_t i = 1; i < pictures.size(); i += step, step *= 2) {
        if (whole(i)) {
            found = i;
            break;
        }
        cut = i;
    }
    if (found == pictures.size())
        found = pictures.size() - 1;
    while (found - cut > 1) {
        const size_t mid = cut + (found - cut) / 2;
        (whole(mid) ? found : cut) = mid;
    }
    return whole(found) ? pictures[found] : -1;
}

bool CMgrLocalSearch::GotoRecordingEnd()
{
    m_index.ResetCursors(2);
    const int last = LastWholePicture();
    // Nothing to land on: the seek to the end time says what is wrong.
    if (last < 0 || m_index.FailureReason() != CInfoFrameIdx::LoadFailure::None)
        return GotoVideoOffset(m_index.EndTimeCalendar(), 0);
    if (last != m_index.FindPrevVideo(m_index.Count(), 0))
        TRACE("[GotoRecordingEnd()] the data file is cut: the end is its last whole picture");
    // The end is a picture, not a time: a seek to the end time lands up to a second before it,
    // and where the recorder's clock stepped back that time may lie in an earlier stretch.
    const Shown shown = ShownNow();
    SYSTEMTIME when{};
    m_index.SeekToPicture(last, when);
    return ShowLanding(when, shown);
}

bool CMgrLocalSearch::ShowEntry(int channel, int entry)
{
    const QByteArrayView payload = m_index.ReadVideoFrame(entry, channel, &m_readError);
    if (payload.isNull())
        return false;
    m_index.SetVideoCursor(channel, entry);
    ClearStopNotice();
    ShowChannelFrame(channel, entry, payload);
    return true;
}

bool CMgrLocalSearch::StopAtCut()
{
    TRACE("[StopAtCut()] the data file ends before its index: playback ends at the last whole picture");
    m_cutNoticePath = m_index.GetFilePath();
    // The loads stop where the data file ends: a picture that could not be read since is a read
    // the system refused (a card pulled, a failing card), not a cut, unless the file shrank.
    const QString stopped = GetLangString(QStringLiteral("Message"), QStringLiteral("READSTOPPED"), QStringLiteral("READSTOPPED"));
    const QString words = m_readError != 0 ? platform::ReadFailureText(std::exchange(m_readError, 0)) : QString();
    QString notice = !words.isEmpty()
        ? stopped.arg(words)
        : GetLangString(QStringLiteral("Message"), QStringLiteral("CUTSHORT"), QStringLiteral("CUTSHORT"));
    if (!words.isEmpty())
        m_readStop = stopped.arg(FailureLine(m_index.GetFilePath(), words));
    // The end of what could be read of a failing card is no end of the recording: said in the
    // box, and continuous play does not pass over it.
    if (words.isEmpty() && m_index.UnreadFrom() >= 0) {
        notice = stopped.arg(platform::ReadFailureText(m_index.UnreadError()));
        m_readStop = UnreadNotice();
    }
    m_stopShown = !words.isEmpty() || m_index.UnreadFrom() >= 0;
    if (m_infoBar)
        m_infoBar->ShowNotice(notice);
    return false;
}

QString CMgrLocalSearch::UnreadNotice() const
{
    return GetLangString(QStringLiteral("Message"), QStringLiteral("READPART"), QStringLiteral("READPART"))
        .arg(m_index.GetFilePath())
        .arg(m_index.UnreadFrom())
        .arg(platform::ReadFailureText(m_index.UnreadError()));
}

QString CMgrLocalSearch::TakeReadStop()
{
    return std::exchange(m_readStop, QString());
}

void CMgrLocalSearch::ShowMessage(const QString& text)
{
    if (m_host)
        m_host->ShowMessage(text);
}

void CMgrLocalSearch::ClearStopNotice()
{
    if (!std::exchange(m_stopShown, false))
        return;
    if (m_infoBar)
        m_infoBar->ShowNotice(QString());
}

void CMgrLocalSearch::ClearCutNotice()
{
    m_readStop.clear();
    m_stopShown = false;
    if (m_cutNoticePath.isEmpty())
        return;
    m_cutNoticePath.clear();
    if (m_infoBar)
        m_infoBar->ShowNotice(QString());
}

void CMgrLocalSearch::ShowChannelFrame(int channel, int entry, QByteArrayView payload, bool seek)
{
    if (entry < 0)
        return;
    m_channelTimes[size_t(channel)] = TimeOf(entry);
    IVideoPaneSink* pane = m_panes[size_t(channel)];
    if (!pane)
        return;
    const QV_FrameIdx& e = m_index.Entries()[size_t(entry)];
    if (seek)
        pane->SeekFrame(e, payload, m_index.VideoTotal(channel));
    else
        pane->ShowFrame(e, payload, m_index.VideoTotal(channel));
}

bool CMgrLocalSearch::StepVideoInCurFile(Direction direction)
{
    const bool forward = direction == Direction::Forward;
    const qint64 p = PositionMs();
    // The channel's next picture after its cursor, or its previous one before it (any kind).
    auto neighbour = [&](int ch) {
        const int cursor = m_index.VideoCursor(ch);
        return forward ? m_index.FindNextOfType(cursor, FRAME_VIDEO, ch) : m_index.FindPrevVideo(cursor, ch);
    };
    // True when time t comes before u in the step's direction.
    auto sooner = [&](qint64 t, qint64 u) { return forward ? t < u : t > u; };

    // Pass 1: every channel whose neighbour lies near the position steps onto it; the frame
    // info follows the one the step meets first (backward reaches a little further).
    const qint64 near = forward ? 1000 : 1100;
    int first = -1;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        if (m_index.VideoCursor(ch) < 0)
            continue;
        const int n = neighbour(ch);
        // A neighbour sooner than the picture under the cursor lies across a step back of the
        // recorder's clock: the step goes on in file order.
        if (n < 0 || (std::llabs(p - TimeOf(n)) > near && !sooner(TimeOf(n), TimeOf(m_index.VideoCursor(ch)))))
            continue;
        if (!ShowEntry(ch, n))
            return StopAtCut();
        if (first < 0 || sooner(TimeOf(n), TimeOf(first)))
            first = n;
    }
    if (first >= 0) {
        UpdateFrameInfo(first);
        return true;
    }

    // Pass 2: the one neighbour nearest beyond the position, strictly; backward the comparison
    // starts from 0.
    int bestChannel = -1, best = -1;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        const int n = neighbour(ch);
        if (n < 0)
            continue;
        const qint64 t = TimeOf(n);
        const bool beyond = forward ? t > p : t < p && t > 0;
        if (beyond && (best < 0 || sooner(t, TimeOf(best)))) {
            best = n;
            bestChannel = ch;
        }
    }
    if (best < 0) {
        if (forward)
            TRACE("[NextVideoInCurFile()] 더이상 다음 Frame이 없음 - 다음 파일을 열어야 함 .");
        else
            TRACE("[PrevVideoInCurFile()] 더이상 이전 Frame이 없음 - 이전 파일을 열어야 함 .");
        // A data file cut under its index ends here: said as when a picture cannot be read.
        if (forward && m_index.CutShortAt() != 0)
            return StopAtCut();
        return false;
    }
    if (!ShowEntry(bestChannel, best))
        return StopAtCut();
    UpdateFrameInfo(best);
    return true;
}

bool CMgrLocalSearch::NextVideo()
{
    // A step that met a read error says so in the bar alone: no playback stopped.
    const bool stepped = StepVideoInCurFile(Direction::Forward);
    m_readStop.clear();
    if (stepped)
        return true;
    TRACE("[NextVideo()] 로딩할 다음 파일이 없음");
    return false;
}

bool CMgrLocalSearch::PrevVideo()
{
    const bool stepped = StepVideoInCurFile(Direction::Backward);
    m_readStop.clear();
    if (stepped)
        return true;
    TRACE("[PrevVideo()] 로딩할 파일이 없음");
    return false;
}

int CMgrLocalSearch::CrossClockStep(qint64 clock, bool keyOnly, Direction direction)
{
    if (m_index.IsSorted())
        return 0; // in time order the clock never steps back
    const bool forward = direction == Direction::Forward;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        const int cursor = m_index.VideoCursor(ch);
        if (cursor < 0)
            continue;
        const int step = m_index.FindClockStep(cursor, ch, clock, forward ? 1 : -1);
        if (step < 0)
            continue;
        // The step comes once the picture before it (in the direction of play) has been shown,
        // or once the clock has passed the rest of the stretch where those pictures would not be
        // shown: forward on key pictures, backward outside the second the step back shows.
        const int neighbour =
            forward ? m_index.FindNextOfType(cursor, FRAME_VIDEO, ch) : m_index.FindPrevVideo(cursor, ch);
        const bool passOver = keyOnly || (!forward && m_index.FindPrevVideoNear(ch, cursor, clock) < 0);
        if (step != neighbour && !passOver)
            continue;
        // On key pictures the next stretch starts at its first one forward, at its last one
        // backward.
        int shown = step;
        if (keyOnly && !m_index.Entries()[size_t(step)].header.IsKeyPicture()) {
            const int key = forward ? m_index.FindNextKeyFrame(step, ch, clock, 1)
                                    : m_index.FindPrevKeyFrameNear(ch, step, std::numeric_limits<qint64>::min(),
                                                                   std::numeric_limits<qint64>::max());
            if (key >= 0)
                shown = key;
        }
        qint64 resumed = TimeOf(shown);
        if (keyOnly && !forward) {
            // The clock goes on from the end of the stretch before the step, so that the picture
            // shown keeps the screen while the clock runs down to that stretch's last key
            // picture, as long as it would with no step in between.
            const int after = m_index.FindNextOfType(step, FRAME_VIDEO, ch);
            const int previous = m_index.FindPrevVideo(step, ch);
            const qint64 span = previous >= 0 ? TimeOf(step) - TimeOf(previous) : 0;
            const qint64 end = TimeOf(step) + (span > 0 && span <= 1000 ? span : 0); // its last picture's own time
            if (after >= 0 && TimeOf(after) > clock) {
                const qint64 before = end - (TimeOf(after) - clock);
                if (before > TimeOf(shown))
                    return 2;
                resumed = before;
            }
        }
        if (!ShowEntry(ch, shown))
            return -1;
        // The playback clock goes with the recorder's.
        if (m_playback)
            m_playback->SetClockAcrossStep(resumed);
        UpdateFrameInfo(shown);
        return 1;
    }
    return 0;
}

bool CMgrLocalSearch::NextVideoInCurFileByTimer(qint64 clock, float speed, const SYSTEMTIME& position)
{
    const qint64 p = Ms(position);
    const qint64 window = WindowOf(speed);
    const bool jump = clock - p >= 2000;
    // Above x1, and when the clock has run far ahead, only key pictures of the last second are
    // due.
    const bool keyOnly = speed > 1.0f || jump;
    auto candidate = [&](int ch) {
        const int cursor = m_index.VideoCursor(ch);
        return keyOnly ? m_index.FindNextKeyFrame(cursor, ch, clock, 0)
                       : m_index.FindNextOfType(cursor, FRAME_VIDEO, ch);
    };

    if (const int step = CrossClockStep(clock, keyOnly, Direction::Forward); step != 0)
        return step > 0 || StopAtCut();

    int earliest = -1;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        if (m_index.VideoCursor(ch) < 0)
            continue;
        const int next = candidate(ch);
        if (next < 0)
            continue;
        const qint64 t = TimeOf(next);
        const qint64 distance = keyOnly ? 1000 : std::llabs(p - t);
        if (distance <= window && t <= clock) {
            if (!ShowEntry(ch, next))
                return StopAtCut();
            if (earliest < 0 || t < TimeOf(earliest))
                earliest = next;
        }
    }
    if (earliest >= 0) {
        UpdateFrameInfo(earliest);
        return true;
    }
    if (std::llabs(clock - p) <= window)
        return true; // the next frame is not due yet

    // Too far from the last frame: show the next picture and re-base the clock on it, which
    // jumps over gaps in the recording. Showing key pictures only, a gap longer than the
    // window leaves no key picture in the clock's last second; the next key picture after the
    // gap is shown then, so playback does not stop inside the recording.
    int bestChannel = -1, best = -1;
    bool fallback = false;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        if (m_index.VideoCursor(ch) < 0)
            continue;
        int next = candidate(ch);
        const bool anyKey = next < 0 && keyOnly;
        if (anyKey)
            next = m_index.FindNextKeyFrame(m_index.VideoCursor(ch), ch, clock, 1);
        // A key picture before the one shown lies past a step back of the recorder's clock.
        const bool pastStep = anyKey && next >= 0 && TimeOf(next) < TimeOf(m_index.VideoCursor(ch));
        if (next >= 0 && (TimeOf(next) > p || pastStep) && (best < 0 || TimeOf(next) < TimeOf(best))) {
            best = next;
            bestChannel = ch;
            fallback = anyKey;
        }
    }
    if (best < 0) {
        TRACE("[NextVideoInCurFileByTimer()] %d/%d/%d %.2d:%.2d:%.2d.%.2d  더이상 다음 Frame이 없음 - 다음 파일을 열어야 함 . ",
              position.wYear, position.wMonth, position.wDay, position.wHour, position.wMinute, position.wSecond,
              position.wMilliseconds / 10);
        if (m_index.CutShortAt() != 0)
            return StopAtCut();
        return false;
    }
    const int shown =
        fallback ? best : m_index.FindNextOfType(m_index.VideoCursor(bestChannel), FRAME_VIDEO, bestChannel);
    if (!ShowEntry(bestChannel, shown))
        return StopAtCut();
    if (m_playback)
        m_playback->SetClock(TimeOf(shown));
    UpdateFrameInfo(shown);
    return true;
}

bool CMgrLocalSearch::PrevKeyPicturesInCurFileByTimer(qint64 clock, float speed, const SYSTEMTIME& position)
{
    const qint64 p = Ms(position);
    const qint64 window = WindowOf(speed);
    // Every key picture the clock has passed since the one shown, latest first, so that the
    // picture changes at each of them whatever the clock's stride; after a stall, those of the
    // last second of play only. The frame info follows the last one handed.
    int latest = -1;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        const int cursor = m_index.VideoCursor(ch);
        if (cursor < 0)
            continue;
        int last = -1;
        for (int k = m_index.FindPrevKeyFrameNear(ch, cursor, clock, clock + window); k >= 0;
             k = m_index.FindPrevKeyFrameNear(ch, k, clock, clock + window)) {
            if (!ShowEntry(ch, k))
                return StopAtCut();
            last = k;
        }
        if (last >= 0 && (latest < 0 || TimeOf(last) > TimeOf(latest)))
            latest = last;
    }
    if (latest >= 0)
        UpdateFrameInfo(latest);
    // The clock has passed the rest of the stretch: play goes on before the step back.
    if (const int step = CrossClockStep(clock, true, Direction::Backward); step != 0)
        return step > 0 || StopAtCut();
    if (latest >= 0 || std::llabs(clock - p) <= window)
        return true;

    // Far from the picture shown with no key picture passed (a gap, a long picture group): the
    // previous key picture is shown and the clock re-based on it, as forward play jumps gaps.
    int bestChannel = -1, best = -1;
    for (int ch = 0; ch < PlayedChannels(); ++ch) {
        const int cursor = m_index.VideoCursor(ch);
        if (cursor < 0)
            continue;
        const int k = m_index.FindPrevKeyFrameNear(ch, cursor, std::numeric_limits<qint64>::min(), p - 1);
        if (k >= 0 && (best < 0 || TimeOf(k) > TimeOf(best))) {
            best = k;
            bestChannel = ch;
        }
    }
    if (best < 0)
        return PrevPictureBefore(p, position); // no key picture left: any picture, as at x1
    if (!ShowEntry(bestChannel, best))
        return StopAtCut();
    if (m_playback)
        m_playback->SetClock(TimeOf(best));
    UpdateFrameInfo(best);
    return true;
}

bool CMgrLocalSearch::PrevPictureBefore(qint64 p, const SYSTEMTIME& position)
{
    int bestChannel = -1;
    const int best = LatestPictureBefore(p, &bestChannel);
    if (best < 0) {
        TRACE("[PrevVideoInCurFileByTimer()] %d/%d/%d %.2d:%.2d:%.2d.%.2d  더이상 이전 Frame이 없음 - 이전 파일을 열어야 함 . ",
              position.wYear, position.wMonth, position.wDay, position.wHour, position.wMinute, position.wSecond,
              position.wMilliseconds / 10);
        return false;
    }
    if (!ShowEntry(bestChannel, best))
        return StopAtCut();
    UpdateFrameInfo(best);
    return true;
}

bool CMgrLocalSearch::PrevVideoInCurFileByTimer(qint64 clock, float speed, const SYSTEMTIME& position)
{
    // Above x2 the pane decodes key pictures only: only they are handed to it, so that the
    // picture, its counter and the bar stay on one picture.
    if (speed > kKeyPicturesOnlyAbove)
        return PrevKeyPicturesInCurFileByTimer(clock, speed, position);
    const qint64 p = Ms(position);
    const qint64 window = WindowOf(speed);
    if (const int step = CrossClockStep(clock, false, Direction::Backward); step != 0)
        return step > 0 || StopAtCut();
    int latest = -1;
    // Below x1 the step waits for the clock to leave the window (pass two).
    if (window + 100 >= 1000) {
        for (int ch = 0; ch < PlayedChannels(); ++ch) {
            const int cursor = m_index.VideoCursor(ch);
            if (cursor < 0)
                continue;
            const int prev = m_index.FindPrevVideoNear(ch, cursor, clock);
            if (prev < 0)
                continue;
            if (!ShowEntry(ch, prev))
                return StopAtCut();
            if (latest < 0 || TimeOf(prev) > TimeOf(latest))
                latest = prev;
        }
    }
    if (latest >= 0) {
        UpdateFrameInfo(latest);
        return true;
    }
    if (std::llabs(clock - p) <= window)
        return true;
    return PrevPictureBefore(p, position);
}

bool CMgrLocalSearch::NextVideoByTimer(qint64 clock, float speed, const SYSTEMTIME& position)
{
    if (NextVideoInCurFileByTimer(clock, speed, position))
        return true;
    if (m_host)
        m_host->HideProgress();
    TRACE("[NextVideoByTimer()] 로딩할 다음 파일이 없음");
    return false;
}

bool CMgrLocalSearch::PrevVideoByTimer(qint64 clock, float speed, const SYSTEMTIME& position)
{
    if (PrevVideoInCurFileByTimer(clock, speed, position))
        return true;
    // Hidden at this end too, so a recording left from either end leaves no progress window.
    if (m_host)
        m_host->HideProgress();
    TRACE("[PrevVideoByTimer()] 로딩할 이전 파일이 없음");
    return false;
}

void CMgrLocalSearch::UpdateFrameInfo(int entry)
{
    if (entry < 0)
        return;
    // Read only: the pane's worker reads the entries under the index's lock, and every load
    // has merged the second event word already.
    m_currentRecord = m_index.Entries()[size_t(entry)];
    const qint64 now = m_clock();
    m_currentFrameTime = TimeOf(entry);
    SetPosition(MsToSystemTime(m_currentFrameTime));
    if (m_panel)
        m_panel->SetCurrentFrame(m_currentRecord);
    if (m_infoBar)
        m_infoBar->ShowFrameInfo(m_currentRecord);

    if (!m_lastInfoUpdate || now - *m_lastInfoUpdate > kInfoInterval) {
        HandExternalRecord(m_currentRecord);
        m_lastInfoUpdate = now;
        if (m_sensor) {
            m_sensor->RedrawIndicators();
            m_sensor->UpdateSensor(m_currentFrameTime);
        }
    }
    if (!m_lastMapUpdate || now - *m_lastMapUpdate > kMapInterval) {
        m_lastMapUpdate = now;
        if (m_map)
            m_map->UpdateRecord(m_currentRecord);
    }
}

void CMgrLocalSearch::HandExternalRecord(const QV_FrameIdx& record)
{
    const int found = m_index.FindExternalAtTime(record.header.seconds);
    if (found < 0 || found >= m_index.Count())
        return;
    m_index.SetExternalCursor(found);
    const QByteArrayView payload = m_index.ReadExternalRecord(found);
    if (payload.isNull() || !m_external)
        return;
    const quint8 type = m_index.Entries()[size_t(found)].header.externalType;
    // The window's buffers: 39 bytes of a type-4 device, else 32; a short payload is padded.
    QByteArray bytes(type == 4 ? 39 : 32, '\0');
    std::copy_n(payload.data(), std::min<qsizetype>(payload.size(), bytes.size()), bytes.data());
    m_external->ShowExternalRecord(type, bytes);
}

int CMgrLocalSearch::FindRecordSegments(const SYSTEMTIME& time, QV_RttSegment* out)
{
    if (!out)
        return 0;
    QString root = m_rootPath;
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString day = QString::asprintf("%.4d%.2d%.2d", time.wYear, time.wMonth, time.wDay);
    const QString path = root + QStringLiteral("media/") + day + QLatin1Char('/') + day +
                         QString::asprintf("_%.2d.rtt", time.wHour);
    CRttFile table;
    if (!table.Load(path))
        return 0;
    const qint64 s = Ms(time) / 1000;
    int copied = 0;
    for (const QV_RttSegment& seg : table.segments) {
        if (copied == kMaxSegments)
            break;
        if (seg.startSeconds <= s && s <= seg.endSeconds)
            out[copied++] = seg;
    }
    return copied;
}

void CMgrLocalSearch::DetachPanes()
{
    for (IVideoPaneSink* pane : m_panes)
        if (pane)
            pane->DetachIndex();
}

void CMgrLocalSearch::ResetIndex()
{
    DetachPanes();
    m_index.Reset();
}

void CMgrLocalSearch::CloseRecording()
{
    ResetIndex();
    ClearCutNotice();
    if (m_host) {
        m_host->SetRecordIDs(QString(), QString());
        m_host->ClearEventSearchResults();
    }
}
