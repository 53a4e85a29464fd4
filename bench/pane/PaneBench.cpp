// Backward play at x1 beside forward play at x1 through a video pane, on a generated 1920x1080
// recording at 30 pictures a second (a key picture every second). Ticks come every 50 ms of
// real time, as from the playback clock; each tick hands the pane the picture due at that time
// (forward: every picture up to it, in order). Figures: the share of ticks whose due picture is
// shown when the tick returns, and the longest time one tick keeps the interface thread. The
// recording is generated into a temporary folder (RL_BENCH_DIR chooses another parent).
//
// Then a backward step in a 3,000-picture group (one key picture, 1280x720) through the sequence
// decoder: the time the interface thread spends in the step, and the time until the worker has
// the true picture when the step lies past the kept pictures, against the forward decode of
// the whole group in the same run.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/codec/CSequenceDecoder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <map>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFps = 30;
constexpr int kTickMs = 50;

std::unique_ptr<QTemporaryDir> g_dir;
CInfoFrameIdx g_idx;
std::vector<int> g_pictures; // entry of each channel-0 picture

bool Setup()
{
    const QByteArray parent = qgetenv("RL_BENCH_DIR");
    g_dir = std::make_unique<QTemporaryDir>(parent.isEmpty() ? QString() : QString::fromLocal8Bit(parent) + "/rl-bench-XXXXXX");
    cardgen::Scenario s;
    s.durationSeconds = 6;
    s.width = 1920;
    s.height = 1080;
    s.fps = kFps;
    s.gop = kFps;
    s.audio = false;
    s.eventCount = 0;
    s.externalType = 0;
    s.gpsRate = 1;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString error;
    if (!cardgen::GenerateCard(s, g_dir->path(), &error, &manifest) || manifest.recordings.empty()) {
        std::fprintf(stderr, "card generation failed: %s\n", qPrintable(error));
        return false;
    }
    if (g_idx.LoadIndex(manifest.recordings.front().dataPath, 1, 0, FrameIndexOptions{}) != 1)
        return false;
    for (int i = 0; i < g_idx.Count(); ++i) {
        const QV_FrameHeader& h = g_idx.Entries()[size_t(i)].header;
        if (h.type == 1 && h.channel == 0)
            g_pictures.push_back(i);
    }
    return g_pictures.size() > size_t(2 * kFps);
}

struct Figures {
    int ticks = 0, shown = 0;
    double longestMs = 0;
};

// Plays the recording once in the given direction; the pane is shown at the picture's size.
Figures Play(bool backward)
{
    CPaneVideo pane(0);
    pane.resize(1920, 1080);
    pane.SetIndex(&g_idx);
    Figures f;
    const int count = int(g_pictures.size());
    int last = backward ? count : -1;
    auto show = [&](int position) {
        const int entry = g_pictures[size_t(position)];
        pane.ShowFrame(g_idx.ReadVideoFrame(entry, 0), &g_idx.Entries()[size_t(entry)]);
    };
    if (backward) {
        // Backward play starts where the pane stands: the last picture, reached forward.
        int first = count - 1;
        while (first > 0 && g_idx.Entries()[size_t(g_pictures[size_t(first)])].header.pictureKind != 2)
            --first;
        for (int p = first; p < count; ++p)
            show(p);
        pane.WaitRendered(1000);
        last = count - 1;
    }
    const auto start = Clock::now();
    for (int tick = backward ? 1 : 0;; ++tick) {
        const int step = tick * kTickMs * kFps / 1000;
        const int due = backward ? count - 1 - step : step;
        if (due < 0 || due >= count)
            break;
        std::this_thread::sleep_until(start + std::chrono::milliseconds((tick - (backward ? 1 : 0)) * kTickMs));
        const auto t0 = Clock::now();
        if (backward) {
            if (due != last)
                show(due);
        } else {
            for (int p = last + 1; p <= due; ++p)
                show(p);
        }
        last = due;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        f.longestMs = std::max(f.longestMs, ms);
        ++f.ticks;
        f.shown += pane.ShownPosition() == due;
        QCoreApplication::processEvents();
    }
    return f;
}

void Run(benchmark::State& state, bool backward)
{
    Figures f;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f = Play(backward);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["shown_share"] = f.ticks ? double(f.shown) / f.ticks : 0;
    state.counters["longest_tick_ms"] = f.longestMs;
}

void BM_ForwardX1(benchmark::State& state) { Run(state, false); }
void BM_BackwardX1(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ForwardX1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackwardX1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void LongGroupBackwardStep()
{
    QTemporaryDir dir;
    cardgen::Scenario s;
    s.durationSeconds = 101;
    s.width = 1280;
    s.height = 720;
    s.fps = kFps;
    s.gop = 36000;
    s.picture = cardgen::PictureSource::Plain;
    s.audio = false;
    s.eventCount = 0;
    s.externalType = 0;
    s.gpsRate = 1;
    s.layout = cardgen::Layout::Flat;
    s.splitMinutes = 60;
    cardgen::CardManifest manifest;
    QString error;
    CInfoFrameIdx idx;
    if (!cardgen::GenerateCard(s, dir.path(), &error, &manifest) || manifest.recordings.empty()
        || idx.LoadIndex(manifest.recordings.front().dataPath, 1, 0, FrameIndexOptions{}) != 1) {
        std::fprintf(stderr, "long group: generation failed %s\n", qPrintable(error));
        return;
    }
    std::vector<int> pics;
    for (int i = 0; i < idx.Count(); ++i)
        if (idx.Entries()[size_t(i)].header.type == 1 && idx.Entries()[size_t(i)].header.channel == 0)
            pics.push_back(i);
    const int n = std::min<int>(3001, int(pics.size()));
    std::mutex lock;
    std::condition_variable wake;
    bool ready = false;
    CSequenceDecoder d(0);
    d.SetReadyCallback([&] {
        std::lock_guard l(lock);
        ready = true;
        wake.notify_all();
    });
    d.SetIndex(&idx);
    auto step = [&](int p, double& callMs, double& readyMs) {
        QByteArray payload;
        idx.ReadPayloadCopy(pics[size_t(p)], payload);
        {
            std::lock_guard l(lock);
            ready = false;
        }
        const auto t0 = Clock::now();
        CSequenceDecoder::Outcome o = d.Decode(payload, idx.Entries()[size_t(pics[size_t(p)])]);
        callMs = MsSince(t0);
        while (o == CSequenceDecoder::Outcome::Pending) {
            std::unique_lock l(lock);
            wake.wait_for(l, std::chrono::milliseconds(20), [&] { return ready; });
            ready = false;
            l.unlock();
            o = d.TakeReady();
        }
        readyMs = MsSince(t0);
        return o == CSequenceDecoder::Outcome::Shown;
    };
    double call = 0, done = 0;
    const auto f0 = Clock::now();
    for (int p = 0; p < n; ++p)
        step(p, call, done);
    const double forwardMs = MsSince(f0);
    const int kept = d.CachedPictures();
    double hitReady = 0, missCall = 0, missReady = 0, longestCall = 0;
    int shown = 0;
    for (int p = n - 2; p >= n - 2 - kept - 2 && p >= 0; --p) {
        shown += step(p, call, done);
        longestCall = std::max(longestCall, call);
        if (p == n - 2) {
            hitReady = done;
        } else if (done > 10 * std::max(hitReady, 0.1)) {
            missCall = call;
            missReady = done;
        }
    }
    std::printf("backward step in a %d-picture group at 1280x720 (%d pictures kept, peak cache %.0f MB of %.0f):\n"
                "  kept picture: %.2f ms; past the kept pictures: interface thread %.2f ms, true picture after %.0f ms;"
                " longest interface-thread step %.2f ms (target under 50 ms); %d of %d steps shown\n"
                "  ratio picture past the kept ones / forward decode of the whole group (%.0f ms): %.2f\n",
                n, kept, d.PeakCacheBytes() / 1048576.0, d.CacheBudget() / 1048576.0, hitReady, missCall, missReady,
                longestCall, shown, kept + 3, forwardMs, forwardMs > 0 ? missReady / forwardMs : 0.0);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            for (const auto& [name, counter] : r.counters)
                figures[r.benchmark_name() + "/" + name] = counter.value;
    }
    std::map<std::string, double> figures;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not generate the benchmark recording\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.figures;
    const double fs = m["BM_ForwardX1/iterations:1/manual_time/shown_share"];
    const double bs = m["BM_BackwardX1/iterations:1/manual_time/shown_share"];
    const double ft = m["BM_ForwardX1/iterations:1/manual_time/longest_tick_ms"];
    const double bt = m["BM_BackwardX1/iterations:1/manual_time/longest_tick_ms"];
    std::printf("ticks showing their due picture: backward x1 %.3f, forward x1 %.3f (target 1.000)\n", bs, fs);
    std::printf("longest interface-thread tick: backward x1 %.1f ms, forward x1 %.1f ms, backward/forward %.2f (target under 50 ms)\n",
                bt, ft, ft > 0 ? bt / ft : 0.0);
    LongGroupBackwardStep();
    benchmark::Shutdown();
    return 0;
}
