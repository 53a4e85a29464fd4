// The analysis load of a generated day of driving logs (24 files, 86,160 records: read,
// acceleration and judgement, as the loading thread runs it, with the workers the process's
// cores allow) against reading the same files raw, in the same run. The day is generated into a
// temporary folder at start (RL_BENCH_DIR chooses another parent). At the end the measured load
// is checked against the step-by-step load of the same day.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/EDR/CDrvLogReadAhead.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/DriveLogLoad.h"
#include "bench/support/RatioReporter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

const QStringList& DayFiles()
{
    static QTemporaryDir dir(qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath()) +
                             QStringLiteral("/rl-bench-XXXXXX"));
    static QStringList files;
    if (!files.isEmpty())
        return files;
    cardgen::Scenario s;
    s.driveLogs = s.logsOnly = true;
    s.variants.drvAroundTheClock = true; // the largest day: the car never parked long
    cardgen::CardManifest m;
    QString error;
    if (!cardgen::GenerateCard(s, dir.path(), &error, &m)) {
        std::fprintf(stderr, "bench_edr: %s\n", qPrintable(error));
        std::exit(1);
    }
    for (const QString& f : m.driveLogs.files)
        files << f;
    return files;
}

std::vector<DriveLogLoadRow> DayRows()
{
    std::vector<DriveLogLoadRow> rows;
    for (const QString& f : DayFiles())
        rows.push_back({true, f});
    return rows;
}

void BM_DrvRawRead(benchmark::State& state)
{
    const QStringList& files = DayFiles();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& f : files) {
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

void BM_DrvLoadAndJudge(benchmark::State& state)
{
    const std::vector<DriveLogLoadRow> rows = DayRows();
    CEDAData data;
    const EdrSettings settings;
    for (auto _ : state) {
        LoadDriveLogDay(data, rows, settings, 0, {});
        benchmark::DoNotOptimize(data.Summary().Seconds);
    }
    state.counters["records"] = double(data.Summary().Seconds);
}

// The same load into a new object each time, as the program does: the day's room is taken anew.
void BM_DrvLoadAndJudgeFresh(benchmark::State& state)
{
    const std::vector<DriveLogLoadRow> rows = DayRows();
    const EdrSettings settings;
    for (auto _ : state) {
        CEDAData data;
        LoadDriveLogDay(data, rows, settings, 0, {});
        benchmark::DoNotOptimize(data.Summary().Seconds);
    }
}

// The two parts of that load apart, for the shares line: the logs read and decoded without the
// judgement, and the judgement's single pass (acceleration, route aside, counts and points) over
// the decoded day.
void BM_DrvDecodeOnly(benchmark::State& state)
{
    const QStringList& files = DayFiles();
    CEDAData data;
    for (auto _ : state) {
        data.Reset(0);
        data.SetSlotIndex(0);
        for (const QString& f : files)
            data.LoadDrvFile(f);
        benchmark::DoNotOptimize(data.Records().data());
    }
}

void BM_DrvJudgeOnly(benchmark::State& state)
{
    CEDAData data;
    data.Reset(0);
    data.SetSlotIndex(0);
    for (const QString& f : DayFiles())
        data.LoadDrvFile(f);
    const EdrSettings settings;
    // Each pass derives the acceleration again from the same speeds: the same work every time.
    for (auto _ : state) {
        data.CompleteLoad(settings, 0, nullptr);
        benchmark::DoNotOptimize(data.Summary().TotalPoints);
    }
}

// What a load of the day leaves: a digest of every record as the file's layout holds it (the
// check group with it), and the summary with the counts and points. One load at a time, so the
// check adds nothing to the peak memory.
struct LoadedDay {
    QByteArray records;
    DB_DRV_Summary summary;
};

LoadedDay LoadDay(int speedDisplay, bool measured)
{
    CEDAData data;
    if (measured) {
        LoadDriveLogDay(data, DayRows(), EdrSettings{}, speedDisplay, {});
    } else {
        data.Reset(0);
        data.SetSlotIndex(0);
        for (const QString& f : DayFiles())
            data.LoadDrvFile(f);
        data.ComputeAccelFromSpeed(speedDisplay);
        data.FinishLoad(EdrSettings{}, speedDisplay, nullptr);
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const DB_DRV_FrameInfo& r : data.Records()) {
        std::array<uchar, DB_DRV_FrameInfo::kSize> bytes{};
        r.Write(bytes.data());
        digest.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
    return {digest.result(), data.Summary()};
}

// The measured load leaves the day the acceleration pass and the judgement leave one after the
// other, for both speed sources.
bool SameAsStepByStep()
{
    for (int speedDisplay : {0, 1}) {
        const LoadedDay single = LoadDay(speedDisplay, true);
        const LoadedDay stepwise = LoadDay(speedDisplay, false);
        if (single.records != stepwise.records || !(single.summary == stepwise.summary))
            return false;
    }
    return true;
}

BENCHMARK(BM_DrvRawRead)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DrvLoadAndJudge)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DrvLoadAndJudgeFresh)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DrvDecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DrvJudgeOnly)->Unit(benchmark::kMillisecond)->MinTime(1);

// Keeps each benchmark's time per iteration for the ratio line.
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    DayFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    if (t.count("BM_DrvLoadAndJudge") && t.count("BM_DrvRawRead") && t.at("BM_DrvRawRead") > 0)
        std::printf("ratio load and judgement of a day / raw read of its logs: %.2f (target: at most 2)\n",
                    t.at("BM_DrvLoadAndJudge") / t.at("BM_DrvRawRead"));
    if (t.count("BM_DrvLoadAndJudgeFresh") && t.count("BM_DrvRawRead") && t.at("BM_DrvRawRead") > 0)
        std::printf("ratio the same into a new object, as the program loads / raw read: %.2f\n",
                    t.at("BM_DrvLoadAndJudgeFresh") / t.at("BM_DrvRawRead"));
    if (t.count("BM_DrvDecodeOnly") && t.count("BM_DrvJudgeOnly") && t.count("BM_DrvRawRead") && t.at("BM_DrvRawRead") > 0)
        std::printf("shares / raw read: read and decode %.2f, judgement pass %.2f\n",
                    t.at("BM_DrvDecodeOnly") / t.at("BM_DrvRawRead"), t.at("BM_DrvJudgeOnly") / t.at("BM_DrvRawRead"));
    std::printf("workers reading logs beside the loading thread: %d\n", CDrvLogReadAhead::WorkersForThisProcess());
    const bool same = SameAsStepByStep();
    std::printf("check: the measured load %s the step-by-step load of the day\n", same ? "equals" : "DIFFERS FROM");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return same ? 0 : 1;
}
