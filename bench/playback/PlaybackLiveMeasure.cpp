// Live playback figures: plays a recording at x1 for a minute with the real video pane (run it
// under Xvfb, QT_QPA_PLATFORM=xcb) and prints the share of pictures shown on time and the
// process's CPU use, against the recording's frame rate. A picture is on time when the clock
// has run less than one picture interval past its time when it reaches the pane.
//
//   playback_live_measure <recording.mdt> [seconds]
#include "CMgrLocalSearch.h"
#include "CMgrPlayback.h"
#include "CPanelPane.h"
#include "CPaneVideo.h"
#include "IVideoPaneSink.h"
#include "roadlens/app/CInfoSetting.h"
#include "common/core/TimeBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class MeasuredPane : public IVideoPaneSink {
public:
    MeasuredPane(CPaneVideo& pane, CMgrPlayback& clock) : m_pane(pane), m_clock(clock) {}
    void ShowFrame(const QV_FrameIdx& e, QByteArrayView payload, int) override
    {
        const qint64 t = qint64(e.header.seconds) * 1000 + e.header.milliseconds;
        if (m_clock.Mode() == CMgrPlayback::PLAY_FORWARD) {
            ++shown;
            if (m_clock.Clock() - t < interval)
                ++onTime;
        }
        m_pane.ShowFrame(payload, &e);
    }
    void Reset() override { m_pane.Reset(); }
    void ShowNoPicture() override { m_pane.OnFrameDecoded(0); }
    qint64 interval = 1000;
    int shown = 0, onTime = 0;

private:
    CPaneVideo& m_pane;
    CMgrPlayback& m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <recording.mdt> [seconds]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    CInfoSetting settings;
    CMgrLocalSearch manager(nullptr, &settings);
    CMgrPlayback clock(manager, nullptr, &settings);
    manager.SetPlayback(&clock);
    CPanelPane panes(nullptr, &settings);
    panes.resize(1280, 720);
    CPaneVideo::Host host;
    host.speed = [&] { return double(clock.Speed() > 0 ? clock.Speed() : 1.0f); };
    host.clock = [&] { return clock.Clock(); };
    panes.SetPaneHost(host);
    panes.show();
    MeasuredPane measured(*panes.Pane(0), clock);
    manager.SetPane(0, &measured);
    manager.SetSourceMode(2);
    manager.SetListPath(path);
    if (!manager.GotoVideo(0, 0, SYSTEMTIME{})) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    panes.Pane(0)->SetIndex(&manager.Index());
    const int fps = manager.Index().DataHeader().ChannelFrameRate(0);
    measured.interval = fps > 0 ? 1000 / fps : 1000;

    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    clock.PlayForward();
    QTimer::singleShot(seconds * 1000, &app, [&] { clock.Stop(); app.quit(); });
    app.exec();
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = CpuSeconds() - cpu0;
    std::printf("recording frame rate: %d pictures/s; played %.1f s at x1\n", fps, elapsed);
    std::printf("pictures shown: %d (%.1f/s), on time: %d\n", measured.shown, measured.shown / elapsed, measured.onTime);
    std::printf("ratio pictures shown / recorded in the time: %.3f\n", measured.shown / (elapsed * fps));
    std::printf("ratio on time / shown: %.3f\n", measured.shown ? double(measured.onTime) / measured.shown : 0.0);
    std::printf("cpu use: %.1f %% of one core\n", 100.0 * cpu / elapsed);
    return 0;
}
