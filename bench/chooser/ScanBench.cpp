// ScanRecordings over a card of 40,000 recordings (empty files: 100 days of 20 hour folders
// with 20 recordings each) against a plain walk that lists the same files with
// std::filesystem, measured in the same run. The tree is made in a temporary folder when the
// benchmark starts (RL_BENCH_DIR chooses another parent folder).
#include "roadlens/media/chooser/ScanRecordings.h"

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

const QString& Root()
{
    static QTemporaryDir dir(qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/rl-bench-XXXXXX"));
    static QString root;
    if (!root.isEmpty())
        return root;
    root = dir.path();
    int sequence = 1;
    for (int d = 0; d < kDays; ++d) {
        const QString day = QStringLiteral("2024%1%2").arg(5 + d / 28, 2, 10, QLatin1Char('0')).arg(1 + d % 28, 2, 10, QLatin1Char('0'));
        for (int h = 0; h < kHours; ++h) {
            const QString folder = root + QStringLiteral("/media/normal/%1/%2").arg(day).arg(h, 2, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            for (int i = 0; i < kPerHour; ++i, ++sequence) {
                QFile f(folder + QStringLiteral("/%1_%2_%3%400_001.mdt")
                                     .arg(sequence, 10, 10, QLatin1Char('0'))
                                     .arg(day)
                                     .arg(h, 2, 10, QLatin1Char('0'))
                                     .arg(i * 3, 2, 10, QLatin1Char('0')));
                f.open(QIODevice::WriteOnly);
            }
        }
    }
    return root;
}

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
        count = files.size();
        benchmark::DoNotOptimize(files.data());
    }
    state.counters["files"] = double(count);
}

void BM_ScanRecordings(benchmark::State& state)
{
    qsizetype count = 0;
    for (auto _ : state) {
        const QStringList paths = ScanRecordings(Root(), QStringLiteral("normal"));
        count = paths.size();
        benchmark::DoNotOptimize(paths.constData());
    }
    state.counters["files"] = double(count);
}

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ScanRecordings)->Unit(benchmark::kMillisecond)->MinTime(1);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            const std::string name = r.benchmark_name();
            times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Root();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.times["BM_PlainWalk"];
    if (walk > 0)
        std::printf("ratio ScanRecordings of 40,000 recordings / plain directory walk: %.2f (target: at most 1.5)\n",
                    reporter.times["BM_ScanRecordings"] / walk);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
