// One cursor step of the day graph on a generated day (the record lookup and a repaint of both
// grids and the summary, offscreen at 1600 x 900) against reading the day's logs raw, in the
// same run.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/CWndGraph.h"
#include "bench/support/RatioReporter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

// g_files is filled in main from the generator's manifest; g_day points at a CEDAData on main's
// stack and is valid only while the benchmarks run.
QStringList g_files;
CEDAData* g_day = nullptr;

void BM_DrvRawRead(benchmark::State& state)
{
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& f : g_files) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("cannot open a log");
            const QByteArray b = file.readAll();
            bytes += b.size();
            benchmark::DoNotOptimize(b.constData());
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_CursorStep(benchmark::State& state)
{
    // The window is sized, shown and given its starting cursor outside the timed loop;
    // processEvents then handles the pending show and layout events so the first timed step does
    // not pay for them.
    CWndGraph graph(g_day);
    graph.resize(1600, 900);
    graph.show();
    graph.ResetCursor();
    graph.OnGraphCursor(800);
    QApplication::processEvents();
    // The argument to StepSecond flips each iteration, so consecutive steps alternate between its
    // two modes rather than repeating one.
    bool back = false;
    for (auto _ : state) {
        graph.StepSecond(back);
        back = !back;
        // repaint() paints at once, unlike update(), so the measured time includes painting both
        // grids and the summary.
        graph.Speed().Grid().repaint();
        graph.GSensor().Grid().repaint();
        graph.Info().RedrawNow();
    }
}

BENCHMARK(BM_DrvRawRead)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed; the offscreen platform lets the graph paint
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir(qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/rl-bench-XXXXXX"));
    cardgen::Scenario s;
    s.driveLogs = s.logsOnly = true;
    s.variants.drvAroundTheClock = true; // the largest day: the car never parked long
    cardgen::CardManifest m;
    QString error;
    if (!cardgen::GenerateCard(s, dir.path(), &error, &m)) {
        std::fprintf(stderr, "bench_day_graph: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString& f : m.driveLogs.files)
        g_files << f;
    // The day is loaded before any timing, in order: reset, slot 0, each log, acceleration from
    // speed, then FinishLoad; the cursor benchmark only reads it.
    CEDAData day;
    day.Reset(0);
    day.SetSlotIndex(0);
    for (const QString& f : g_files)
        day.LoadDrvFile(f);
    day.ComputeAccelFromSpeed(0);
    day.FinishLoad(EdrSettings{}, 0, nullptr);
    g_day = &day;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    // Both entries must exist and the raw read must be nonzero, so a filtered-out benchmark
    // neither throws from at() nor divides by zero.
    if (t.count("BM_CursorStep") && t.count("BM_DrvRawRead") && t.at("BM_DrvRawRead") > 0)
        std::printf("ratio one cursor step with its repaint / raw read of the day's logs: %.2f (target: at most 3)\n",
                    t.at("BM_CursorStep") / t.at("BM_DrvRawRead"));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
