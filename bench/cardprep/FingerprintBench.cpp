// The card's fingerprint over a card of 30,000 recordings (small files: 50 days of 20 hour
// folders with 30 recordings each, a configuration) against a plain walk that looks at the same
// entries with std::filesystem, and taken on a thread of its own as the preparation does,
// measured in the same run. The tree is made once in a temporary folder (RL_BENCH_DIR chooses
// another parent folder, such as a card mounted from a loop device).
#include "bench/support/RatioReporter.h"
#include "bench/support/RecordingTree.h"
#include "bench/support/ResidentMemory.h"
#include "common/cardprep/CCardFingerprint.h"
#include "common/cardprep/CCardWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kDays = 50, kHours = 20, kPerHour = 30;

const QString& Root()
{
    static QTemporaryDir dir(qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/rl-bench-XXXXXX"));
    static QString root;
    if (!root.isEmpty())
        return root;
    root = dir.path();
    QDir().mkpath(root + QStringLiteral("/config"));
    QFile setting(root + QStringLiteral("/config/setting.ini"));
    if (setting.open(QIODevice::WriteOnly))
        setting.write("[SETTING]\r\nVOLUME=3\r\n");
    WriteRecordingTree(root, kDays, kHours, kPerHour, QByteArrayLiteral("rec"));
    return root;
}

void BM_PlainWalk(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path base(QFile::encodeName(Root()).toStdString());
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        std::uintmax_t bytes = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base)) {
            ++count;
            if (entry.is_regular_file())
                bytes += entry.file_size() + std::size_t(entry.last_write_time().time_since_epoch().count() & 1);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["entries"] = double(count);
}

void BM_Fingerprint(benchmark::State& state)
{
    qint64 count = 0;
    for (auto _ : state) {
        const sdcard::CCardFingerprint print = sdcard::CCardFingerprint::Take(Root());
        count = print.Entries();
        benchmark::DoNotOptimize(&print);
    }
    state.counters["entries"] = double(count);
}

// As the preparation takes it: on a thread of its own, asked for its count as the windows do,
// the caller waiting.
void BM_FingerprintWalk(benchmark::State& state)
{
    qint64 count = 0;
    for (auto _ : state) {
        sdcard::CCardWalk walk(Root());
        walk.Wait();
        count = walk.Result() ? walk.Result()->Entries() : -1;
    }
    state.counters["entries"] = double(count);
}

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_Fingerprint)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_FingerprintWalk)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Root();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.times["BM_PlainWalk"];
    if (walk > 0)
        std::printf("ratio fingerprint of a card of 30,000 recordings / plain walk with stat: %.2f (target: at most 2)\n",
                    reporter.times["BM_Fingerprint"] / walk);
    if (const double taken = reporter.times["BM_Fingerprint"]; taken > 0)
        std::printf("ratio fingerprint walked on its own thread / taken on the caller's: %.2f (target: at most 1.2)\n",
                    reporter.times["BM_FingerprintWalk"] / taken);
    std::printf("peak resident memory: %.1f MB\n", ResidentMb("VmHWM:"));
    benchmark::Shutdown();
    return 0;
}
