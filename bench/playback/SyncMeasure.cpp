// Sound against picture at x1 forward: makes a recording whose first picture of every second is
// white (the rest black) with a 50 ms 1 kHz beep at every second's start, plays it with the
// real playback clock, pane and sound output into a private PulseAudio null sink, and, on one
// monotonic clock, records the sink's monitor and reads one pixel of the pane from the X server
// every 2 ms. Prints, for every second, the beep's onset less the white picture's (positive:
// the sound is late), their mean, spread and drift, and when the first second's beep was heard.
// Run it under an X server with a window manager (QT_QPA_PLATFORM=xcb); it starts and stops
// its own PulseAudio daemon, and says so and ends when it cannot.
//
//   playback_sync_measure [--seconds N] [--wait MS] [--verbose]
//     --wait: how long after the window shows before play is pressed (default 0)
//     --verbose: every onset and hand-over, in ms after play was pressed
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/playback/search/CMgrLocalSearch.h"
#include "roadlens/playback/search/CMgrPlayback.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/search/CWaveOutSound.h"
#include "roadlens/playback/search/IVideoPaneSink.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/codec/CAlsaPcmDevice.h"
#include "roadlens/codec/CG711Codec.h"
#include "bench/support/ResidentMemory.h"
#include "tests/support/PulseServer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Beep onsets in the monitor: a sample above the threshold after 300 ms of quiet. The monitor
// delivers the sink's samples as the sink plays them, so a sample's time is the stream's start
// plus its count; the start is the earliest any read allows (each read comes at or after its
// samples arrived), which needs no latency figure from the sound server.
class MonitorRecorder {
public:
    bool Start(QString& why)
    {
        if (!m_device.Open(kRate, 1, kPeriod, 64)) {
            why = QStringLiteral("the null sink's monitor cannot be recorded through ALSA's default device");
            return false;
        }
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    void Stop()
    {
        m_stop = true;
        m_device.Wake();
        if (m_thread.joinable())
            m_thread.join();
        m_device.Close();
    }
    std::vector<double> Onsets() const
    {
        std::vector<double> times;
        for (std::int64_t n : m_onsets)
            times.push_back(m_start + double(n) * 1000.0 / kRate);
        return times;
    }
    int Overruns() const { return m_overruns; }

private:
    static constexpr int kRate = 8000;
    static constexpr int kPeriod = 40; // 5 ms
    void Run()
    {
        std::vector<std::int16_t> buffer(kPeriod * 64);
        std::int64_t count = 0, lastLoud = -1000000;
        while (!m_stop) {
            if (m_device.Wait(100) < 0)
                return;
            const long n = m_device.Read(buffer.data(), long(buffer.size()));
            const double now = NowMs();
            if (n <= 0) {
                if (n < 0)
                    return;
                continue;
            }
            for (long k = 0; k < n; ++k) {
                if (std::abs(int(buffer[size_t(k)])) > 4000) {
                    if (count + k - lastLoud > kRate * 3 / 10)
                        m_onsets.push_back(count + k);
                    lastLoud = count + k;
                }
            }
            count += n;
            const double start = now - double(count) * 1000.0 / kRate;
            // A read far later than the samples allow means samples were lost: count anew.
            if (start > m_start + 20 && count > kRate)
                ++m_overruns;
            m_start = std::min(m_start, start);
        }
    }
    CAlsaPcmDevice m_device { CAlsaPcmDevice::Direction::Capture };
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    double m_start = 1e18;
    int m_overruns = 0;
    std::vector<std::int64_t> m_onsets; // sample counts; read after the thread ended
};

// White-picture onsets at one screen point, read from the X server on a connection of its own.
class PixelWatcher {
public:
    bool Start(int x, int y, QString& why)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            why = QStringLiteral("no X display to read the pane from");
            return false;
        }
        m_x = x;
        m_y = y;
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }
    std::vector<double> Onsets()
    {
        std::lock_guard lock(m_mutex);
        return m_onsets;
    }
    int Samples() const { return m_samples; }

private:
    void Run()
    {
        const Window root = DefaultRootWindow(m_display);
        bool white = false;
        double darkSince = 1e18; // the picture on screen before play is no onset
        while (!m_stop) {
            const double before = NowMs();
            XImage* image = XGetImage(m_display, root, m_x, m_y, 1, 1, AllPlanes, ZPixmap);
            const double t = (before + NowMs()) / 2;
            if (image) {
                const unsigned long p = XGetPixel(image, 0, 0);
                XDestroyImage(image);
                const int level = int(((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3;
                ++m_samples;
                if (level > 128 && !white) {
                    white = true;
                    if (t - darkSince > 300) {
                        std::lock_guard lock(m_mutex);
                        m_onsets.push_back(t);
                    }
                } else if (level <= 128 && white) {
                    white = false;
                    darkSince = t;
                }
            }
            const double left = 2.0 - (NowMs() - before);
            if (left > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(int(left * 1000)));
        }
    }
    Display* m_display = nullptr;
    int m_x = 0, m_y = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_samples { 0 };
    std::mutex m_mutex;
    std::vector<double> m_onsets;
};

// Hands pictures to the pane and notes when each second's first picture was handed over.
class PaneFeed : public IVideoPaneSink {
public:
    explicit PaneFeed(CPaneVideo& pane) : m_pane(pane) {}
    void ShowFrame(const QV_FrameIdx& e, QByteArrayView payload, int) override
    {
        if (e.header.milliseconds < 1000 / 15 && playing)
            handedOver.push_back(NowMs());
        m_pane.ShowFrame(payload, &e);
    }
    void SeekFrame(const QV_FrameIdx& e, QByteArrayView payload, int) override { m_pane.SeekFrame(payload, &e); }
    bool playing = false;
    std::vector<double> handedOver;
    void Reset() override { m_pane.Reset(); }
    void ShowNoPicture() override { m_pane.OnFrameDecoded(0); }
    void DetachIndex() override { m_pane.SetIndex(nullptr); }

private:
    CPaneVideo& m_pane;
};

} // namespace

int main(int argc, char** argv)
{
    int seconds = 30, waitMs = 0;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(3, std::atoi(argv[++i]));
        else if (a == "--wait" && i + 1 < argc)
            waitMs = std::max(0, std::atoi(argv[++i]));
        else if (a == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--wait MS] [--verbose]\n", argv[0]);
            return 2;
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The daemon first: ALSA's default device decides on the pulse plugin when it is first used.
    PulseServer pulse;
    QString why;
    if (!pulse.Start(why, dir.path())) {
        std::printf("cannot measure: %s\n", qPrintable(why));
        return 0;
    }
    const QByteArray sink = PulseServer::kSinkName;
    setenv("PULSE_SOURCE", (sink + ".monitor").constData(), 1);
    setenv("PULSE_SINK", sink.constData(), 1);

    QApplication app(argc, argv);
    // The monitor is recorded from the start, so that its stream has settled before play.
    MonitorRecorder monitor;
    if (!monitor.Start(why)) {
        std::printf("cannot measure: %s\n", qPrintable(why));
        return 0;
    }
    cardgen::Scenario s;
    s.durationSeconds = seconds + 4;
    s.splitMinutes = 10;
    s.width = 1280;
    s.height = 720;
    s.fps = 15;
    s.gop = 15;
    s.picture = cardgen::PictureSource::Sync;
    s.eventCount = 0;
    s.start = SYSTEMTIME { 2024, 5, 0, 14, 9, 0, 0, 0 };
    cardgen::CardManifest manifest;
    if (!cardgen::GenerateCard(s, dir.filePath(QStringLiteral("card")), &why, &manifest)
        || manifest.recordings.empty()) {
        std::fprintf(stderr, "cannot make the recording: %s\n", qPrintable(why));
        return 1;
    }
    const QString path = manifest.recordings.front().dataPath;

    CInfoSetting settings;
    settings.audioChannel = 0;
    CG711Codec codec;
    CWaveOutSound sound(codec);
    CMgrLocalSearch manager(nullptr, &settings);
    CMgrPlayback clock(manager, &sound, &settings);
    manager.SetPlayback(&clock);
    CPanelPane panes(nullptr, &settings);
    panes.resize(1280, 720);
    CPaneVideo::Host host;
    host.speed = [&] { return double(clock.Speed() > 0 ? clock.Speed() : 1.0f); };
    host.clock = [&] { return clock.Clock(); };
    panes.SetPaneHost(host);
    panes.show();
    PaneFeed feed(*panes.Pane(0));
    manager.SetPane(0, &feed);
    manager.SetSourceMode(2);
    manager.SetListPath(path);
    if (!manager.GotoVideo(0, 0, SYSTEMTIME {})) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    panes.Pane(0)->SetIndex(&manager.Index());

    PixelWatcher pixel;
    double pressed = 0, clockMoved = 0;
    int status = 0;
    // Once the window is up and painted: start the watchers, wait, press play.
    QTimer::singleShot(500, &app, [&] {
        CPaneVideo* pane = panes.Pane(0);
        const QPoint at = pane->mapToGlobal(pane->rect().center());
        if (!pixel.Start(at.x(), at.y(), why)) {
            std::printf("cannot measure: %s\n", qPrintable(why));
            status = 1;
            app.quit();
            return;
        }
        QTimer::singleShot(waitMs, &app, [&] {
            pressed = NowMs();
            feed.playing = true;
            clock.PlayForward();
            // When the clock leaves the first picture: how long the start waited for the sound.
            auto* watch = new QTimer(&app);
            QObject::connect(watch, &QTimer::timeout, &app, [&, watch, start = clock.Clock()] {
                if (clock.Clock() > start + 50) {
                    clockMoved = NowMs();
                    watch->stop();
                }
            });
            watch->start(1);
            QTimer::singleShot(seconds * 1000, &app, [&] {
                clock.Stop();
                QTimer::singleShot(400, &app, [&] { app.quit(); });
            });
        });
    });
    app.exec();
    monitor.Stop();
    pixel.Stop();
    pulse.Stop();
    if (status)
        return status;

    const std::vector<double> beeps = monitor.Onsets();
    const std::vector<double> whites = pixel.Onsets();
    std::printf("played %d s at x1, play pressed %d ms after the window showed; %d pixel reads (every %.1f ms)\n",
                seconds, 500 + waitMs, pixel.Samples(), seconds * 1000.0 / std::max(1, pixel.Samples()));
    std::printf("white pictures seen: %d, beeps heard: %d, monitor reads later than its samples allow: %d\n",
                int(whites.size()), int(beeps.size()), monitor.Overruns());
    // The first second's picture is on screen before play; its beep is the first one heard
    // before the first white picture shown in play, if any.
    const double firstWhite = whites.empty() ? 1e18 : whites.front();
    if (!beeps.empty() && beeps.front() < firstWhite - 500)
        std::printf("first second's beep: heard %.0f ms after play was pressed\n", beeps.front() - pressed);
    else
        std::printf("first second's beep: not heard\n");
    if (verbose) {
        std::printf("beeps after play (ms):");
        for (double b : beeps)
            std::printf(" %.0f", b - pressed);
        std::printf("\nwhite pictures after play (ms):");
        for (double w : whites)
            std::printf(" %.0f", w - pressed);
        std::printf("\nhand-overs after play (ms):");
        for (double h : feed.handedOver)
            std::printf(" %.0f", h - pressed);
        std::printf("\n");
    }
    std::vector<double> offsets, at;
    for (double w : whites) {
        double best = 1e18;
        for (double b : beeps)
            if (std::abs(b - w) < std::abs(best))
                best = b - w;
        if (std::abs(best) < 500) {
            offsets.push_back(best);
            at.push_back((w - pressed) / 1000.0);
        }
    }
    std::printf("offset sound - picture per second (ms, positive: sound late):");
    for (double o : offsets)
        std::printf(" %.0f", o);
    std::printf("\n");
    if (!offsets.empty()) {
        double mean = 0;
        for (double o : offsets)
            mean += o;
        mean /= double(offsets.size());
        double var = 0, lo = offsets.front(), hi = offsets.front();
        for (double o : offsets) {
            var += (o - mean) * (o - mean);
            lo = std::min(lo, o);
            hi = std::max(hi, o);
        }
        // Drift: slope of a straight line through the offsets, in ms a minute.
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const double n = double(offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i) {
            sx += at[i];
            sy += offsets[i];
            sxx += at[i] * at[i];
            sxy += at[i] * offsets[i];
        }
        const double slope = n > 1 && n * sxx - sx * sx > 0 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0;
        std::printf("offset: mean %.1f ms, min %.0f, max %.0f, standard deviation %.1f ms, drift %.1f ms a minute\n",
                    mean, lo, hi, std::sqrt(var / n), slope * 60);
        std::printf("seconds within 40 ms: %d of %d\n",
                    int(std::count_if(offsets.begin(), offsets.end(), [](double o) { return std::abs(o) <= 40; })),
                    int(offsets.size()));
        std::printf("first white picture in play: %.0f ms after play was pressed\n", whites.front() - pressed);
    }
    // Where an offset comes from: the picture's way from the hand-over to the screen, and the
    // beep in the monitor against the moment the clock (following the sound) reached it.
    double toScreen = 0, toMonitor = 0;
    int nScreen = 0, nMonitor = 0;
    for (double h : feed.handedOver) {
        for (double w : whites)
            if (w - h >= 0 && w - h < 300) {
                toScreen += w - h;
                ++nScreen;
                break;
            }
        for (double b : beeps)
            if (std::abs(b - h) < 500) {
                toMonitor += b - h;
                ++nMonitor;
                break;
            }
    }
    if (nScreen)
        std::printf("picture: hand-over to screen %.1f ms on average (%d seconds)\n", toScreen / nScreen, nScreen);
    if (nMonitor)
        std::printf("sound: beep in the monitor less the picture's hand-over %.1f ms on average\n", toMonitor / nMonitor);
    if (clockMoved > 0)
        std::printf("the clock left the first picture %.0f ms after play was pressed\n", clockMoved - pressed);
    std::printf("resident memory: peak %.0f MB\n", ResidentMb("VmHWM:"));
    return 0;
}
