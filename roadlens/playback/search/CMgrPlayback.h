#pragma once
// The playback clock: a timer advances a millisecond clock at the chosen speed and, on every
// tick, asks the local search manager to show the frames that have become due. It owns the
// transport state (stopped, forward, backward), the speed, the position the clock restarts
// from, and starts the sound at x1 forward. When the manager can show nothing more, the clock
// stops itself and posts WM_USER_PLAY_END to itself, which lets the recording list continue
// with the adjacent recording, unless a read of the card stopped it. Interface thread only.
#include "IPlaybackState.h"
#include "common/core/WinTypes.h"
#include "platform/MessageWindow.h"
#include <QString>
#include <QTimer>
#include <functional>

class CInfoSetting;
class CMgrLocalSearch;
class IPlaybackSound;
class IRecordingLists;
class ITransportSink;

class CMgrPlayback : public platform::CMessageWindow, public IPlaybackState {
public:
    // Monotonic milliseconds, wrapping at 32 bits like the system tick count.
    using TickSource = std::function<quint32()>;

    // `sound` may be null (no sound output). Without a tick source the system's monotonic
    // clock is used; `settings` null: the running program's.
    CMgrPlayback(CMgrLocalSearch& manager, IPlaybackSound* sound, const CInfoSetting* settings = nullptr,
                 TickSource ticks = {});
    ~CMgrPlayback() override;

    // The recording list continuous play goes through (null: none), and the panel's transport
    // that follows the end of playback.
    void SetRecordingLists(IRecordingLists* lists) { m_lists = lists; }
    void SetTransport(ITransportSink* transport) { m_transport = transport; }

    // (Re)starts the timer from the position at the current mode and speed.
    void Start();
    void Stop();
    void PlayForward();
    void PlayBackward();
    // Same mode, new speed, restarted from the position; nothing while stopped.
    void SetSpeed(float speed);
    // While playing: stop. While stopped: one frame forward / backward.
    void StepForward();
    void StepBackward();
    // Stops (the transport shows it), then moves the picture by `seconds` from the position;
    // stays stopped.
    void JumpSeconds(int seconds);

    // One tick of the timer (the timer calls it with its id).
    void OnTimer(int id);
    // WM_USER_PLAY_END: wParam the mode, lParam the speed x 10.
    void OnPlayEnd(platform::WPARAM mode, platform::LPARAM speedTenths);

    // IPlaybackState
    int Mode() const override { return m_mode; }
    float Speed() const override { return m_speed; }
    qint64 Clock() const override { return m_clock; }

    const SYSTEMTIME& Position() const { return m_position; }
    void SetPosition(const SYSTEMTIME& position) { m_position = position; }
    // Re-bases the clock on the picture shown.
    void SetClock(qint64 clock) { m_clock = clock; }
    // Re-bases it across a step of the recorder's clock, either way: after a step back the
    // sound still heard is from before the step and is not followed until it has crossed too.
    void SetClockAcrossStep(qint64 clock);
    bool TimerActive() const { return m_timerActive; }
    int TimerId() const { return m_timerId; }
    // Period of the running timer in ms, 0 when none.
    int TimerPeriod() const { return m_timerActive ? m_timer.interval() : 0; }
    // Timer period of a mode and speed.
    static int PeriodFor(int mode, float speed);

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

private:
    void StopSound();
    void StartSoundAtPosition(int channel);
    IRecordingLists* Lists() const;
    int AudioChannel() const;

    bool m_timerActive = false;
    int m_timerId = 1;
    qint64 m_clock = 0;
    quint32 m_lastTick = 0;
    // When the sound last started, and whether its device has said since what is heard.
    quint32 m_soundStartTick = 0;
    bool m_soundAnswered = true;
    // The clock was set back across a step of the recorder's clock while the sound heard may
    // still be from before the step.
    bool m_clockSetBack = false;
    int m_mode = PLAY_STOP;
    float m_speed = 0.0f;
    SYSTEMTIME m_position;

    CMgrLocalSearch& m_manager;
    IPlaybackSound* m_sound;
    const CInfoSetting* m_settings;
    TickSource m_ticks;
    IRecordingLists* m_lists = nullptr;
    QString m_readStop; // the manager's read stop, taken when the clock stopped, for the end of play
    ITransportSink* m_transport = nullptr;
    QTimer m_timer;
};
