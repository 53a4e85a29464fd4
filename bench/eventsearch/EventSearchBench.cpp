// Event search speed, each figure against a reference measured in the same run:
//   - a first search (collect, light loads, scan) over a card of 120 one-minute recordings
//     against reading each of their .mdx files raw in one read: after a Close (the panel's
//     indexes exist) and on a fresh panel (it makes them);
//   - the first search when one of the recordings has lost its index (it is searched from its
//     data file, rebuilt into the private temporary folder) against the first search;
//   - a repeated search over the same range (scan only) against the first;
//   - a seek (SeekToTime) and the external record lookup of playback (FindExternalAtTime) on a
//     sorted 500,000-record index against a plain binary search of its times.
// The files are written into a temporary folder when the benchmark starts (RL_BENCH_DIR
// chooses another parent): the card as media/normal/YYYYMMDD/HH with a recorder's record mix
// (30 pictures, 10 sound blocks, 10 GPS records and one tachograph record a second, event and
// signal marks now and then).
#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/media/search/CEventSearch.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/QV_DataHeader.h"
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/RecordingLayout.h"
#include "roadlens/store/TempIndexFiles.h"
#include "platform/Folders.h"
#include "common/card/RecordingNames.h"
#include "common/core/TimeBase.h"
#include "bench/support/RatioReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr quint32 kStart = 1715342400; // 2024-05-10 12:00:00, offset 0
constexpr int kRecordings = 120;
constexpr int kBigRecords = 500000;

std::unique_ptr<QTemporaryDir> g_dir;
QStringList g_card;             // data files of the card
QStringList g_cardOneMissing;   // the same with one recording whose index is gone
QString g_big;                  // the 500,000-record recording
std::unique_ptr<CInfoFrameIdx> g_bigIndex;
std::vector<qint64> g_bigTimes; // time of every entry of the big index

QV_FrameHeader Record(quint8 type, qint64 ms)
{
    QV_FrameHeader h;
    h.magic = FRAME_HEADER_MAGIC;
    h.type = type;
    h.seconds = quint32(ms / 1000);
    h.milliseconds = quint16(ms % 1000);
    return h;
}

// Seconds of records from `startMs` in time order: per second 30 pictures (a key picture
// first), 10 sound blocks, 10 GPS records, one external record; a brake mark every 45 s and the
// left signal on every 20 s for 3 s. At most `limit` records.
bool WriteRecording(const QString& path, qint64 startMs, int seconds, int limit = INT_MAX, bool withIndex = true)
{
    QV_FileHeader fh;
    fh.magic = DATA_FILE_MAGIC;
    fh.startSeconds = quint32(startMs / 1000);
    fh.SetExtension("mdt");
    QV_DataHeader dh;
    dh.magic = DATA_HEADER_MAGIC;
    dh.channelCount = 1;
    dh.SetChannelFrameRate(0, 30);
    CDataFileWriter w;
    if (!w.Create(path, withIndex ? ReplaceRecordingExtension(path, QStringLiteral("mdt"), QStringLiteral("mdx")) : QString(), fh, dh))
        return false;
    const QByteArray payload(16, '\x5a');
    int written = 0;
    for (int s = 0; s < seconds && written < limit; ++s) {
        const qint64 second = startMs + qint64(s) * 1000;
        const qint64 run = second / 1000 - kStart;
        for (int slot = 0; slot < 51 && written < limit; ++slot, ++written) {
            QV_FrameHeader h;
            if (slot < 30) {
                h = Record(FRAME_VIDEO, second + slot * 33);
                h.pictureKind = slot == 0 ? FRAME_KIND_I : FRAME_KIND_P;
                h.width = 352;
                h.height = 240;
                h.eventFlags = run % 45 == 0 ? EVENT_BRAKE : 0;
                h.signalBits = run % 20 < 3 ? 0x1 : 0;
            } else if (slot < 40) {
                h = Record(FRAME_AUDIO, second + (slot - 30) * 100 + 20);
            } else if (slot < 50) {
                h = Record(FRAME_GPS, second + (slot - 40) * 100 + 50);
            } else {
                h = Record(FRAME_EXTERNAL, second + 500);
            }
            if (!w.WriteRecord(h, h.type == FRAME_GPS ? QByteArray() : payload))
                return false;
        }
    }
    return w.Close();
}

bool Setup()
{
    const QByteArray parent = qgetenv("RL_BENCH_DIR");
    g_dir = std::make_unique<QTemporaryDir>(parent.isEmpty() ? QString() : QString::fromLocal8Bit(parent) + "/rl-bench-XXXXXX");
    for (int i = 0; i < kRecordings; ++i) {
        const qint64 ms = (qint64(kStart) + i * 60) * 1000;
        const SYSTEMTIME t = MsToSystemTime(ms);
        const QString folder = g_dir->path() + QStringLiteral("/media/normal/") + RecordingDayFolder(t) + QLatin1Char('/') +
                               RecordingHourFolder(t);
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + MakeRecordingTitle(i + 1, t) + QStringLiteral(".mdt");
        if (!WriteRecording(path, ms, 60))
            return false;
        g_card << path;
    }
    // The middle recording once more, without its index, in its place.
    g_cardOneMissing = g_card;
    {
        const int i = kRecordings / 2;
        const QString folder = g_dir->path() + QStringLiteral("/lost");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + QFileInfo(g_card[i]).fileName();
        if (!WriteRecording(path, (qint64(kStart) + i * 60) * 1000, 60, INT_MAX, false))
            return false;
        g_cardOneMissing[i] = path;
    }
    g_big = g_dir->path() + QStringLiteral("/big.mdt");
    if (!WriteRecording(g_big, qint64(kStart) * 1000, kBigRecords / 51 + 1, kBigRecords))
        return false;
    g_bigIndex = std::make_unique<CInfoFrameIdx>();
    if (g_bigIndex->LoadIndex(g_big, 1, 0, FrameIndexOptions{}) != 1 || !g_bigIndex->IsSorted())
        return false;
    for (const QV_FrameIdx& e : g_bigIndex->Entries())
        g_bigTimes.push_back(e.header.UtcMs());
    return true;
}

// The reference: each index file read whole, in one read.
void BM_RawIndexRead(benchmark::State& state)
{
    std::vector<char> buffer;
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& path : g_card) {
            const QByteArray name = QFile::encodeName(ReplaceRecordingExtension(path, QStringLiteral("mdt"), QStringLiteral("mdx")));
            const int fd = ::open(name.constData(), O_RDONLY);
            const off_t size = ::lseek(fd, 0, SEEK_END);
            buffer.resize(size_t(size));
            total += ::pread(fd, buffer.data(), size_t(size), 0);
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
}

struct NullSink : CEventSearch::ISink {
    void SetProgressRange(int) override {}
    void SetProgressPos(int) override {}
    void ClearListSelection(int) override {}
    void LoadingFinished() override {}
    void AddResultLine(const EventHit&) override { ++lines; }
    int lines = 0;
};

CEventSearch::Request CardRequest(const QStringList& card = g_card)
{
    CEventSearch::Request r;
    r.from = MsToSystemTime(qint64(kStart) * 1000);
    r.to = MsToSystemTime((qint64(kStart) + kRecordings * 60) * 1000);
    r.conditions = EventConditions{0x4008 | 0x30, 0, 0xF, 0xF};
    r.sourceMode = 2;
    r.normal = card;
    return r;
}

void BM_FirstSearch(benchmark::State& state)
{
    const CEventSearch::Request r = CardRequest();
    const std::atomic<int> cancel{0};
    CEventSearch search(nullptr);
    NullSink sink;
    for (auto _ : state) {
        search.Clear();
        search.Run(r, sink, cancel);
    }
    if (sink.lines == 0)
        state.SkipWithError("the search found nothing");
}

void BM_FirstSearchOneIndexMissing(benchmark::State& state)
{
    const CEventSearch::Request r = CardRequest(g_cardOneMissing);
    const std::atomic<int> cancel{0};
    CEventSearch search(nullptr);
    NullSink sink;
    const QString temp = platform::PrivateTempFolder();
    for (auto _ : state) {
        // Each search rebuilds that index, as the first search of a run does.
        state.PauseTiming();
        DeleteTempIndexFiles(temp);
        state.ResumeTiming();
        search.Clear();
        search.Run(r, sink, cancel);
    }
    if (!search.NotSearched().isEmpty())
        state.SkipWithError("the recording without its index was not searched");
}

// The first search of the program: the panel makes its 120 indexes, each of which clears the
// private temporary folder when made and again when it goes.
void BM_FreshSearch(benchmark::State& state)
{
    const CEventSearch::Request r = CardRequest();
    const std::atomic<int> cancel{0};
    NullSink sink;
    for (auto _ : state) {
        CEventSearch search(nullptr);
        search.Run(r, sink, cancel);
    }
}

void BM_RepeatedSearch(benchmark::State& state)
{
    const CEventSearch::Request r = CardRequest();
    const std::atomic<int> cancel{0};
    CEventSearch search(nullptr);
    NullSink sink;
    search.Run(r, sink, cancel);
    const int loads = search.LoadCount();
    for (auto _ : state)
        search.Run(r, sink, cancel);
    if (search.LoadCount() != loads)
        state.SkipWithError("the repeated search loaded again");
}

// Times at the start, the middle and the end of the big index.
qint64 BigTime(int where)
{
    const size_t n = g_bigTimes.size();
    return g_bigTimes[where == 0 ? 100 : where == 1 ? n / 2 : n - 100] + 7;
}

void BM_SeekToTime(benchmark::State& state)
{
    const qint64 t = BigTime(int(state.range(0)));
    SYSTEMTIME when{};
    for (auto _ : state)
        benchmark::DoNotOptimize(g_bigIndex->SeekToTime(t, when));
}

void BM_FindExternalAtTime(benchmark::State& state)
{
    const qint64 t = BigTime(int(state.range(0))) / 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_bigIndex->FindExternalAtTime(t));
}

void BM_BinarySearch(benchmark::State& state)
{
    const qint64 t = BigTime(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::lower_bound(g_bigTimes.begin(), g_bigTimes.end(), t));
}

BENCHMARK(BM_RawIndexRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchOneIndexMissing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekToTime)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindExternalAtTime)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BinarySearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not write the benchmark recordings\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    if (t["BM_RawIndexRead"] > 0 && t["BM_FirstSearch"] > 0)
        std::printf("ratio first search / raw read of the %d indexes: %.2f (target at most 2)\n", kRecordings,
                    t["BM_FirstSearch"] / t["BM_RawIndexRead"]);
    if (t["BM_FirstSearch"] > 0 && t["BM_FirstSearchOneIndexMissing"] > 0)
        std::printf("ratio first search with one index of %d missing / first search: %.2f\n", kRecordings,
                    t["BM_FirstSearchOneIndexMissing"] / t["BM_FirstSearch"]);
    if (t["BM_RawIndexRead"] > 0 && t["BM_FreshSearch"] > 0)
        std::printf("ratio first search of a fresh panel / raw read: %.2f\n", t["BM_FreshSearch"] / t["BM_RawIndexRead"]);
    if (t["BM_FirstSearch"] > 0)
        std::printf("ratio repeated search / first search: %.4f (target at most 0.05)\n",
                    t["BM_RepeatedSearch"] / t["BM_FirstSearch"]);
    const char* where[] = {"start", "middle", "end"};
    for (int i = 0; i < 3; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double ref = t["BM_BinarySearch" + arg];
        for (const char* name : {"BM_SeekToTime", "BM_FindExternalAtTime"})
            if (ref > 0 && t.count(name + arg))
                std::printf("ratio %s at the %s / binary search: %.1f (%.3f us)\n", name + 3, where[i],
                            t[name + arg] / ref, t[name + arg]);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
