// The normal-list fill over 40,000 recordings written by the card generator (headers only: 28
// days of recordings a minute long, each day generated as a card of its own and moved into one
// media/normal tree), with DISPLAYTIME 0 (the times from the names) and 1 (one header read per
// file), against a plain walk that lists the same data files with std::filesystem and reads
// the first 36 bytes of each, measured in the same run. The tree is made in a temporary folder
// when the benchmark starts (RL_BENCH_DIR chooses another parent folder).
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/lists/CRecordingLists.h"
#include "bench/support/RatioReporter.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kRecordings = 40000;
constexpr int kPerDay = 24 * 60;

struct Tree {
    QString root;
    QStringList paths; // the data files, in walk order
};

const Tree& GeneratedTree()
{
    static QTemporaryDir dir(qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/rl-bench-XXXXXX"));
    static Tree tree;
    if (!tree.root.isEmpty())
        return tree;
    tree.root = dir.path() + QStringLiteral("/card");
    QDir().mkpath(tree.root + QStringLiteral("/media/normal"));
    int left = kRecordings;
    for (int day = 0; left > 0; ++day) {
        cardgen::Scenario s;
        s.start = {2024, quint16(5 + day / 28), 0, quint16(1 + day % 28), 0, 0, 30, 0};
        const int count = std::min(left, kPerDay);
        s.durationSeconds = count * 60 - 1;
        s.firstSequence = kRecordings - left + 1;
        s.eventCount = 0;
        s.variants.headersOnly = true;
        const QString part = dir.path() + QStringLiteral("/day%1").arg(day);
        QString error;
        if (!cardgen::GenerateCard(s, part, &error)) {
            std::fprintf(stderr, "cannot generate the tree: %s\n", qPrintable(error));
            std::exit(1);
        }
        for (const QString& d : QDir(part + QStringLiteral("/media/normal")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir().rename(part + QStringLiteral("/media/normal/") + d, tree.root + QStringLiteral("/media/normal/") + d);
        left -= count;
    }
    QDirIterator it(tree.root + QStringLiteral("/media/normal"), {QStringLiteral("*.mdt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        tree.paths << it.next();
    return tree;
}

void BM_PlainWalkAndHeaders(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(QFile::encodeName(GeneratedTree().root).toStdString()) / "media" / "normal";
    size_t count = 0;
    for (auto _ : state) {
        std::vector<std::string> files;
        char header[36];
        for (const fs::directory_entry& day : fs::directory_iterator(base))
            for (const fs::directory_entry& hour : fs::directory_iterator(day.path()))
                for (const fs::directory_entry& file : fs::directory_iterator(hour.path())) {
                    if (file.path().extension() != ".mdt")
                        continue;
                    std::ifstream in(file.path(), std::ios::binary);
                    in.read(header, sizeof header);
                    benchmark::DoNotOptimize(header);
                    files.push_back(file.path().string());
                }
        count = files.size();
        benchmark::DoNotOptimize(files.data());
    }
    state.counters["files"] = double(count);
}

void BM_FillNormalList(benchmark::State& state)
{
    const Tree& tree = GeneratedTree();
    const ListTextOptions options{int(state.range(0)), 0};
    size_t count = 0;
    for (auto _ : state) {
        CRecordingLists lists(nullptr);
        lists.SetPaths(IRecordingLists::LIST_NORMAL, tree.paths);
        count = size_t(lists.FillNormalList(options));
        benchmark::DoNotOptimize(lists.Items(IRecordingLists::LIST_NORMAL).data());
    }
    state.counters["files"] = double(count);
}

BENCHMARK(BM_PlainWalkAndHeaders)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_FillNormalList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("recordings in the tree: %lld\n", static_cast<long long>(GeneratedTree().paths.size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.times["BM_PlainWalkAndHeaders"];
    if (walk > 0)
        for (int displayTime : {0, 1})
            std::printf("ratio normal-list fill (DISPLAYTIME %d) / plain walk with header reads: %.2f (target: at most 2)\n",
                        displayTime, reporter.times["BM_FillNormalList/" + std::to_string(displayTime)] / walk);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
