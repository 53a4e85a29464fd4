// One tick of the playback clock (the local search manager stepping to the clock's time,
// payload read included) on a 500,000-record index, at its start, middle and end, at x1 (next
// picture) and x8 (key picture of the last second), each against a plain binary search for
// the same time over the same entries, measured in the same run. The recording is generated
// into a temporary folder when the benchmark starts (RL_BENCH_DIR chooses another parent).
#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/playback/search/CMgrLocalSearch.h"
#include "roadlens/store/QV_DataHeader.h"
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/RecordingLayout.h"
#include "common/core/TimeBase.h"
#include "bench/support/RatioReporter.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr quint32 kStart = 1715342400; // 2024-05-10 12:00:00 UTC
constexpr int kRecords = 500000;

std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<CMgrLocalSearch> g_mgr;
std::vector<qint64> g_times;    // time of every entry
std::vector<int> g_pictures;    // entry of every picture

// 25 pictures a second (a key picture each second) and 10 sound blocks, in time order.
bool MakeRecording(QString& path)
{
    const QByteArray parent = qgetenv("RL_BENCH_DIR");
    g_dir = std::make_unique<QTemporaryDir>(parent.isEmpty() ? QString() : QString::fromLocal8Bit(parent) + "/rl-bench-XXXXXX");
    path = g_dir->path() + QStringLiteral("/bench.mdt");
    QV_FileHeader fh;
    fh.magic = DATA_FILE_MAGIC;
    fh.startSeconds = kStart;
    fh.SetExtension("mdt");
    QV_DataHeader dh;
    dh.magic = DATA_HEADER_MAGIC;
    dh.channelCount = 1;
    dh.SetChannelFrameRate(0, 25);
    CDataFileWriter w;
    if (!w.Create(path, g_dir->path() + QStringLiteral("/bench.mdx"), fh, dh))
        return false;
    const QByteArray payload(16, '\x5a');
    int written = 0;
    for (quint32 s = kStart; written < kRecords; ++s) {
        for (int slot = 0; slot < 35 && written < kRecords; ++slot, ++written) {
            QV_FrameHeader h;
            h.magic = FRAME_HEADER_MAGIC;
            h.seconds = s;
            if (slot < 25) {
                h.type = FRAME_VIDEO;
                h.milliseconds = quint16(slot * 40);
                h.pictureKind = slot == 0 ? FRAME_KIND_I : FRAME_KIND_P;
                h.width = 352;
                h.height = 240;
            } else {
                h.type = FRAME_AUDIO;
                h.milliseconds = quint16((slot - 25) * 100 + 20);
            }
            if (!w.WriteRecord(h, payload))
                return false;
        }
    }
    return w.Close();
}

bool Setup()
{
    QString path;
    if (!MakeRecording(path))
        return false;
    g_mgr = std::make_unique<CMgrLocalSearch>();
    CInfoFrameIdx& idx = g_mgr->Index();
    if (!idx.LoadIndex(path, 1, 0, FrameIndexOptions{}) || !idx.IsSorted())
        return false;
    for (int i = 0; i < idx.Count(); ++i) {
        const QV_FrameHeader& h = idx.Entries()[size_t(i)].header;
        g_times.push_back(qint64(h.seconds) * 1000 + h.milliseconds);
        if (h.type == FRAME_VIDEO)
            g_pictures.push_back(i);
    }
    return true;
}

// The picture a tick starts from, near the start, the middle or the end of the index: the last
// picture of a second, so that the next second's key picture is due at x8 too.
int StartPicture(int where)
{
    const size_t n = g_pictures.size();
    const size_t k = where == 0 ? 250 : where == 1 ? n / 2 : n - 60;
    return g_pictures[k / 25 * 25 + 24];
}

void Tick(benchmark::State& state, float speed)
{
    const int from = StartPicture(int(state.range(0)));
    const SYSTEMTIME position = MsToSystemTime(g_times[size_t(from)]);
    // x1: the next picture is due; x8: one tick of 50 ms has passed.
    const qint64 clock = g_times[size_t(from)] + (speed > 1 ? 400 : 40);
    CInfoFrameIdx& idx = g_mgr->Index();
    for (auto _ : state) {
        idx.SetVideoCursor(0, from);
        benchmark::DoNotOptimize(g_mgr->NextVideoByTimer(clock, speed, position));
    }
    if (idx.VideoCursor(0) == from)
        state.SkipWithError("the tick showed nothing");
}

void BM_TickX1(benchmark::State& state) { Tick(state, 1.0f); }
void BM_TickX8(benchmark::State& state) { Tick(state, 8.0f); }

void BM_BinarySearch(benchmark::State& state)
{
    const int from = StartPicture(int(state.range(0)));
    const qint64 clock = g_times[size_t(from)] + 40;
    for (auto _ : state) {
        auto it = std::lower_bound(g_times.begin(), g_times.end(), clock);
        benchmark::DoNotOptimize(it);
    }
}

BENCHMARK(BM_TickX1)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickX8)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BinarySearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not generate the benchmark recording\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* where[] = {"start", "middle", "end"};
    for (int i = 0; i < 3; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double ref = reporter.times["BM_BinarySearch" + arg];
        for (const char* tick : {"BM_TickX1", "BM_TickX8"})
            if (ref > 0 && reporter.times.count(tick + arg))
                std::printf("ratio %s tick at the %s / binary search: %.2f (%.3f us per tick)\n", tick + 3, where[i],
                            reporter.times[tick + arg] / ref, reporter.times[tick + arg]);
    }
    benchmark::Shutdown();
    return 0;
}
