#include "CMgrPlayback.h"

#include "CMgrLocalSearch.h"
#include "IPlaybackSound.h"
#include "ITransportSink.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "common/core/TimeBase.h"
#include "common/core/TraceLog.h"
#include "roadlens/store/IRecordingLists.h"
#include "roadlens/store/RecordingLayout.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <utility>

namespace {

quint32 SteadyTicks()
{
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The heard sound may lag the clock this far (a device's latency at the start); beyond it the
// device's report is not believed and the ticks drive the clock.
constexpr qint64 kSoundLagLimit = 1500;
// At most this many pictures that the heard sound has left behind are shown in one tick.
constexpr int kCatchUpPictures = 60;

SYSTEMTIME LocalNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return MsToSystemTime(now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000);
}

} // namespace

CMgrPlayback::CMgrPlayback(CMgrLocalSearch& manager, IPlaybackSound* sound, const CInfoSetting* settings,
                           TickSource ticks)
    : m_position(LocalNow())
    , m_manager(manager)
    , m_sound(sound)
    , m_settings(settings)
    , m_ticks(ticks ? std::move(ticks) : TickSource(SteadyTicks))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimer(m_timerId); });
}

CMgrPlayback::~CMgrPlayback()
{
    DetachMessages();
    m_timer.stop();
    StopSound();
}

void CMgrPlayback::StopSound()
{
    if (!m_sound)
        return;
    m_sound->Pause();
    m_sound->Stop();
}

void CMgrPlayback::StartSoundAtPosition(int channel)
{
    // The seek leaves the cursor on the block that holds the position and the player reads
    // from the block after it; step back one block so that the sound of the shown picture
    // (the first second's included) is heard too. No block before it: read from the first.
    CInfoFrameIdx& index = m_manager.Index();
    const auto& entries = index.Entries();
    const int cursor = index.AudioCursor(channel);
    int before = -1;
    for (int k = std::min(cursor, int(entries.size())) - 1; k >= 0 && before < 0; --k)
        if (entries[size_t(k)].header.type == FRAME_AUDIO && entries[size_t(k)].header.channel == channel)
            before = k;
    index.SetAudioCursor(channel, before);
}

IRecordingLists* CMgrPlayback::Lists() const { return m_lists; }

int CMgrPlayback::AudioChannel() const
{
    const CInfoSetting* s = m_settings ? m_settings : CInfoSetting::Current();
    return s ? s->audioChannel : -1;
}

int CMgrPlayback::PeriodFor(int mode, float speed)
{
    // x32 ticks twice as often either way: at most 800 ms of recording a tick, as at x16, so
    // that key pictures a second apart each get a tick, and so a moment on the screen, of their
    // own.
    if (speed == 32.0f && (mode == PLAY_FORWARD || mode == PLAY_BACKWARD))
        return 25;
    if (mode != PLAY_FORWARD)
        return 50;
    if (speed == 0.1f)
        return 100;
    if (speed == 0.5f)
        return 50;
    if (speed == 1.0f)
        return 25;
    if (speed == 2.0f)
        return 12;
    if (speed == 4.0f || speed == 8.0f || speed == 16.0f)
        return 50;
    return 25;
}

void CMgrPlayback::Start()
{
    if (m_timerActive) {
        m_timer.stop();
        m_timerActive = false;
        StopSound();
    }
    m_clock = SystemTimeToMs(m_position).value_or(0);
    m_clockSetBack = false;
    m_lastTick = m_ticks();
    m_timer.start(PeriodFor(m_mode, m_speed));
    m_timerActive = true;
    // Sound starts on a tick that finds a sound block at the position.
    if (m_sound)
        m_sound->Pause();
}

void CMgrPlayback::SetClockAcrossStep(qint64 clock)
{
    m_clockSetBack = clock < m_clock;
    m_clock = clock;
}

void CMgrPlayback::Stop()
{
    if (m_mode == PLAY_STOP)
        return;
    if (m_timerActive)
        m_timer.stop();
    m_timerActive = false;
    StopSound();
    m_speed = 0.0f;
    m_mode = PLAY_STOP;
}

void CMgrPlayback::PlayForward()
{
    if (m_mode == PLAY_FORWARD)
        return;
    const float speed = m_mode == PLAY_BACKWARD ? m_speed : 1.0f;
    Stop();
    m_mode = PLAY_FORWARD;
    m_speed = speed;
    Start();
}

void CMgrPlayback::PlayBackward()
{
    if (m_mode == PLAY_BACKWARD)
        return;
    const float speed = m_mode == PLAY_FORWARD ? m_speed : 1.0f;
    Stop();
    m_mode = PLAY_BACKWARD;
    m_speed = speed;
    Start();
}

void CMgrPlayback::SetSpeed(float speed)
{
    if (m_mode == PLAY_STOP) {
        m_speed = 0.0f;
        return;
    }
    if (m_speed == speed)
        return;
    const int mode = m_mode;
    Stop();
    m_speed = speed;
    m_mode = mode;
    Start();
}

void CMgrPlayback::StepForward()
{
    if (m_mode != PLAY_STOP)
        Stop();
    else
        m_manager.NextVideo();
}

void CMgrPlayback::StepBackward()
{
    if (m_mode != PLAY_STOP)
        Stop();
    else
        m_manager.PrevVideo();
}

void CMgrPlayback::JumpSeconds(int seconds)
{
    const bool wasPlaying = m_mode != PLAY_STOP;
    Stop();
    // The transport shows the stop too: no speed button left in its playing state.
    if (wasPlaying && m_transport)
        m_transport->ResetTransport();
    m_manager.GotoVideoOffset(m_position, seconds);
}

void CMgrPlayback::OnTimer(int id)
{
    if (id != m_timerId || !m_timerActive)
        return;
    const quint32 now = m_ticks();
    const qint32 elapsed = qint32(now - m_lastTick);
    m_lastTick = now;
    // Backward play where the pane decodes every picture (x1, x2) goes on from the picture on
    // the screen: while the pane still decodes, draws or paints the one handed last (a landing
    // deep in a picture group, a group not decoded ahead, a loaded machine), the clock waits, so
    // that no later hand replaces it unseen and every picture before it still comes in turn.
    if (m_mode == PLAY_BACKWARD && m_speed <= CMgrLocalSearch::kKeyPicturesOnlyAbove && m_manager.PicturePending())
        return;
    // At x1 forward with sound, the clock is the moment being heard, so the picture keeps
    // step with the sound whatever the device holds; it waits for the sound (at the start, for
    // the device's latency) and never steps back. Otherwise the ticks drive it.
    std::int64_t heard = 0;
    const bool withSound = m_mode == PLAY_FORWARD && m_speed == 1.0f && m_sound && m_sound->IsPlaying();
    bool followsSound = withSound && m_sound->HeardTime(heard) && m_clock - heard < kSoundLagLimit;
    if (followsSound && m_clockSetBack) {
        // The picture went back with the recorder's clock; sound from before the step is ahead
        // of it and is followed again once it has crossed the step too.
        if (heard > m_clock)
            followsSound = false;
        else
            m_clockSetBack = false;
    }
    if (followsSound) {
        // Half a tick ahead: a picture then reaches the screen, on average, as its sound is heard.
        m_clock = std::max<qint64>(m_clock, heard + PeriodFor(m_mode, m_speed) / 2);
        m_soundAnswered = true;
    } else if (withSound && !m_soundAnswered && qint32(now - m_soundStartTick) < kSoundLagLimit) {
        // The sound has started but its device cannot say yet what is heard (a sound server
        // knows its latency only once the stream runs): the picture waits rather than run
        // ahead of the sound, and the time the device took to open is not skipped either.
    } else {
        qint64 delta = qint64(float(elapsed) * m_speed);
        if (m_mode == PLAY_BACKWARD)
            delta = -delta;
        m_clock += delta;
    }

    bool ok = true;
    if (m_mode == PLAY_FORWARD) {
        ok = m_manager.NextVideoByTimer(m_clock, m_speed, m_position);
        // Pictures the heard sound has left behind (the clock moved on to it after the start's
        // hold, or the thread was held up) are all shown now, not one a tick, so that the
        // picture is back in step at once.
        for (int more = 0; ok && followsSound && more < kCatchUpPictures; ++more) {
            const auto before = SystemTimeToMs(m_position);
            ok = m_manager.NextVideoByTimer(m_clock, m_speed, m_position);
            if (SystemTimeToMs(m_position) == before)
                break;
        }
    } else if (m_mode == PLAY_BACKWARD)
        ok = m_manager.PrevVideoByTimer(m_clock, m_speed, m_position);

    const int audioChannel = AudioChannel();
    if (ok && m_sound && m_speed == 1.0f && audioChannel >= 0 && m_mode == PLAY_FORWARD && !m_sound->IsPlaying() &&
        m_manager.Index().SeekAudio(audioChannel, m_position)) {
        StartSoundAtPosition(audioChannel);
        if (m_sound->Start(&m_manager.Index(), audioChannel)) {
            m_sound->Restart();
            m_soundStartTick = m_ticks();
            m_soundAnswered = false;
        }
    }

    if (!ok) {
        TraceLog(LogLocation(__LINE__, "MgrPlayback"), "강제로 재생을 멈춤.");
        m_readStop = m_manager.TakeReadStop();
        const int mode = m_mode;
        const int tenths = int(m_speed * 10.0f);
        Stop();
        platform::PostMessage(Handle(), platform::WM_USER_PLAY_END, platform::WPARAM(mode), platform::LPARAM(tenths));
    }
}

void CMgrPlayback::OnPlayEnd(platform::WPARAM mode, platform::LPARAM speedTenths)
{
    const float speed = float(speedTenths) * 0.1f;
    const int m = int(mode);
    // A read of the card that failed is no end of the recording: continuous play does not pass
    // over it into the next one (whose picture would take the bar's notice away), and the box
    // names the file and the reason.
    const QString readStop = std::exchange(m_readStop, QString());
    if (!readStop.isEmpty()) {
        if (m_transport)
            m_transport->ResetTransport();
        Stop();
        m_manager.ShowMessage(readStop);
        return;
    }
    if (m == PLAY_FORWARD || m == PLAY_BACKWARD) {
        IRecordingLists* lists = Lists();
        if (lists && lists->PlayAdjacentFile(m == PLAY_FORWARD ? 1 : 0) == 1) {
            m_speed = speed;
            m_mode = m;
            if (m_transport)
                m_transport->ShowSpeed(speed);
            Start();
            return;
        }
    }
    if (m_transport)
        m_transport->ResetTransport();
    Stop();
}

platform::LRESULT CMgrPlayback::OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam)
{
    if (msg == platform::WM_USER_PLAY_END)
        OnPlayEnd(wParam, lParam);
    return 0;
}
