// Live playback figures: plays a recording at x1 for a minute with the real video pane (run it
// under Xvfb, QT_QPA_PLATFORM=xcb) and prints the share of pictures shown on time and the
// process's CPU use, against the recording's frame rate. A picture is on time when the clock
// has run less than one picture interval past its time when it reaches the pane. Beside them:
// the resident memory every few seconds, its peak and its final value, and, measured in the same
// run after playing, the CPU that decoding and converting the same pictures costs without
// showing them (the least any player must do), with the ratio of the two. When the mpv player
// is installed, the same pictures, written out as a raw stream, are played by
// `mpv --no-config --vo=x11` in a window of the panes' size for the same time, and the CPU of
// the two is set side by side.
//
//   playback_live_measure <recording.mdt> [seconds]
#include "roadlens/playback/search/CMgrLocalSearch.h"
#include "roadlens/playback/search/CMgrPlayback.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/search/IVideoPaneSink.h"
#include "roadlens/app/CInfoSetting.h"
#include "common/core/TimeBase.h"
#include "roadlens/codec/CCodecH264.h"
#include "bench/support/ResidentMemory.h"

#include "roadlens/store/QV_RecorderBlock.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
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
            entries.push_back(int(&e - entriesBase));
            if (m_clock.Clock() - t < interval)
                ++onTime;
        }
        m_pane.ShowFrame(payload, &e);
    }
    void SeekFrame(const QV_FrameIdx& e, QByteArrayView payload, int) override { m_pane.SeekFrame(payload, &e); }
    void Reset() override { m_pane.Reset(); }
    void ShowNoPicture() override { m_pane.OnFrameDecoded(0); }
    void DetachIndex() override { m_pane.SetIndex(nullptr); }
    qint64 interval = 1000;
    int shown = 0, onTime = 0;
    std::vector<int> entries; // index entries of the pictures handed over in play
    const QV_FrameIdx* entriesBase = nullptr;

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
    measured.entriesBase = manager.Index().Entries().data();
    const int fps = manager.Index().DataHeader().ChannelFrameRate(0);
    measured.interval = fps > 0 ? 1000 / fps : 1000;

    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    std::vector<double> rss;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { rss.push_back(ResidentMb("VmRSS:")); });
    sampler.start(5000);
    clock.PlayForward();
    QTimer::singleShot(seconds * 1000, &app, [&] { clock.Stop(); app.quit(); });
    app.exec();
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = CpuSeconds() - cpu0;
    sampler.stop();
    const double finalRss = ResidentMb("VmRSS:");
    const double peakRss = ResidentMb("VmHWM:");

    // The same pictures decoded and converted, nothing shown; in order from the first one
    // played, as the pane's decoder met them.
    std::vector<int> pictures;
    if (!measured.entries.empty()) {
        const auto& all = manager.Index().Entries();
        for (int i = measured.entries.front(); i <= measured.entries.back(); ++i)
            if (all[size_t(i)].header.type == 1 && all[size_t(i)].header.channel == 0)
                pictures.push_back(i);
    }
    CCodecH264 bare;
    std::vector<std::uint8_t> bgr;
    int decoded = 0;
    const double bare0 = CpuSeconds();
    for (int entry : pictures) {
        QByteArray payload;
        if (!manager.Index().ReadPayloadCopy(entry, payload))
            continue;
        const QV_FrameHeader& h = manager.Index().Entries()[size_t(entry)].header;
        bgr.resize(size_t(h.width) * h.height * 3);
        if (bare.Decode(0, h.width, h.height, reinterpret_cast<const std::uint8_t*>(payload.constData()),
                        int(payload.size()))
            && bare.ConvertPicture(0, bgr.data(), bgr.size()))
            ++decoded;
    }
    const double bareCpu = CpuSeconds() - bare0;
    std::printf("recording frame rate: %d pictures/s; played %.1f s at x1\n", fps, elapsed);
    std::printf("pictures shown: %d (%.1f/s), on time: %d\n", measured.shown, measured.shown / elapsed, measured.onTime);
    std::printf("ratio pictures shown / recorded in the time: %.3f\n", measured.shown / (elapsed * fps));
    std::printf("ratio on time / shown: %.3f\n", measured.shown ? double(measured.onTime) / measured.shown : 0.0);
    std::printf("cpu use: %.1f %% of one core\n", 100.0 * cpu / elapsed);
    std::printf("resident memory every 5 s (MB):");
    for (double r : rss)
        std::printf(" %.0f", r);
    std::printf("\nresident memory: peak %.0f MB, final %.0f MB\n", peakRss, finalRss);
    std::printf("bare decode+BGR24 of the same %d pictures (%d decoded): %.2f s of CPU; playing: %.2f s\n",
                int(pictures.size()), decoded, bareCpu, cpu);
    std::printf("ratio cpu playing / bare decode+BGR24: %.2f\n", bareCpu > 0 ? cpu / bareCpu : 0.0);

    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    QTemporaryDir dir;
    if (mpv.isEmpty() || pictures.empty() || !dir.isValid()) {
        std::printf("no mpv installed: no player reference\n");
        return 0;
    }
    const QString stream = dir.filePath(QStringLiteral("played.h264"));
    {
        QFile f(stream);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        for (int entry : pictures) {
            QByteArray payload;
            if (manager.Index().ReadPayloadCopy(entry, payload))
                f.write(payload.mid(std::max(0, QV_RecorderBlock::PictureOffset(payload))));
        }
    }
    QProcess player;
    const QStringList args{"--no-config", "--vo=x11", "--no-terminal", "--no-audio",
                           QStringLiteral("--geometry=%1x%2").arg(panes.width()).arg(panes.height()),
                           QStringLiteral("--fps=%1").arg(fps > 0 ? fps : 30),
                           QStringLiteral("--length=%1").arg(elapsed, 0, 'f', 1), stream};
    const double child0 = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer mpvWall;
    mpvWall.start();
    player.start(mpv, args);
    player.waitForFinished(int(elapsed * 1000) + 60000);
    if (player.exitCode() != 0)
        std::fprintf(stderr, "mpv: %s\n", player.readAllStandardError().constData());
    const double mpvCpu = CpuSeconds(RUSAGE_CHILDREN) - child0;
    std::printf("mpv --no-config --vo=x11 on the same %d pictures: %.1f s, %.2f s of CPU\n", int(pictures.size()),
                mpvWall.elapsed() / 1000.0, mpvCpu);
    std::printf("ratio cpu playing / mpv: %.2f (goal at most 0.60)\n", mpvCpu > 0 ? cpu / mpvCpu : 0.0);
    return 0;
}
