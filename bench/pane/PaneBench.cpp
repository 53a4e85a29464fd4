// Backward play at x1 beside forward play at x1 through a video pane, on a generated 1920x1080
// recording at 30 pictures a second (a key picture every second). Ticks come every 50 ms of
// real time, as from the playback clock; each tick hands the pane the picture due at that time
// (forward: every picture up to it, in order). Figures: the share of ticks whose due picture is
// shown when the tick returns, and the longest time one tick keeps the interface thread. The
// recording is generated into a temporary folder (RL_BENCH_DIR chooses another parent).
#include "CCardGenerator.h"
#include "CInfoFrameIdx.h"
#include "CPaneVideo.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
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
    benchmark::Shutdown();
    return 0;
}
