// ScanRecordings over a card of 40,000 recordings (empty files: 100 days of 20 hour folders
// with 20 recordings each) against a plain walk that lists the same files with
// std::filesystem, measured in the same run. The tree is made in a temporary folder when the
// benchmark starts (RL_BENCH_DIR chooses another parent folder).
#include "roadlens/media/chooser/ScanRecordings.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/RecordingTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kDays = 100, kHours = 20, kPerHour = 20;

// Builds the 100 x 20 x 20 = 40,000-file tree on the first call only, and later calls return the
// cached path; an empty root means not built yet. The static QTemporaryDir removes the tree at
// process exit.
const QString& Root()
{
    static QTemporaryDir dir(qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/rl-bench-XXXXXX"));
    static QString root;
    if (!root.isEmpty())
        return root;
    root = dir.path();
    WriteRecordingTree(root, kDays, kHours, kPerHour, QByteArray());
    return root;
}

// Baseline for the ratio: walks exactly three levels under media/normal (day, hour, file) and
// counts every third-level entry, regular file or not, so it assumes the tree holds nothing else
// at those depths.
void BM_PlainWalk(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(QFile::encodeName(Root()).toStdString()) / "media" / "normal";
    size_t count = 0;
    for (auto _ : state) {
        std::vector<std::string> files;
        for (const fs::directory_entry& day : fs::directory_iterator(base))
            for (const fs::directory_entry& hour : fs::directory_iterator(day.path()))
                for (const fs::directory_entry& file : fs::directory_iterator(hour.path()))
                    files.push_back(file.path().string());
        // Only the last iteration's count survives, for the counter after the loop.
        count = files.size();
        benchmark::DoNotOptimize(files.data());
    }
    state.counters["files"] = double(count);
}

void BM_ScanRecordings(benchmark::State& state)
{
    qsizetype count = 0;
    for (auto _ : state) {
        // Root() is called inside the timed loop, but after the first call it only returns the
        // cached path.
        const QStringList paths = ScanRecordings(Root(), QStringLiteral("normal")).paths;
        count = paths.size();
        benchmark::DoNotOptimize(paths.constData());
    }
    state.counters["files"] = double(count);
}

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ScanRecordings)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Building the tree before the benchmarks run keeps its generation out of every measured time.
    Root();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The check skips the ratio when the plain walk's time is zero, as when that benchmark was
    // filtered out, so nothing is divided by zero.
    const double walk = reporter.times["BM_PlainWalk"];
    if (walk > 0)
        std::printf("ratio ScanRecordings of 40,000 recordings / plain directory walk: %.2f (target: at most 1.5)\n",
                    reporter.times["BM_ScanRecordings"] / walk);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, hence the division by 1024 for MB.
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
