// Frame index speed, each figure against a reference measured in the same run:
//   - the playback load of a 500,000-record index against reading the same file raw;
//   - the rebuild of the index of a 1 GB data file against a minimal walk that reads only the
//     record headers.
// The files are generated into a temporary folder when the benchmark starts (RL_BENCH_DIR
// chooses another parent folder).
#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/QV_DataHeader.h"
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/RecordingLayout.h"
#include "bench/support/RatioReporter.h"

#include <QFile>
#include <algorithm>
#include <vector>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr quint32 kStart = 1715342400; // 2024-05-10 12:00:00 UTC

struct Files {
    QString bigIndexData; // its .mdx holds 500,000 records
    QString bigData;      // about 1 GB of records, no index
};

QV_FileHeader FileHeader()
{
    QV_FileHeader fh;
    fh.magic = DATA_FILE_MAGIC;
    fh.startSeconds = kStart;
    fh.SetExtension("mdt");
    return fh;
}

QV_DataHeader DataHeader()
{
    QV_DataHeader dh;
    dh.magic = DATA_HEADER_MAGIC;
    dh.channelCount = 1;
    dh.SetChannelFrameRate(0, 30);
    dh.SetVehicleId(QStringLiteral("BENCH"));
    return dh;
}

// One second of a recorder's records: 30 pictures (a key picture each second), 10 sound
// blocks, 10 GPS records and one tachograph record, in time order.
template <typename Out>
void EmitSecond(quint32 second, Out out)
{
    struct Slot {
        int ms;
        quint8 type;
        quint32 size;
    };
    static const std::vector<Slot> kSlots = [] {
        std::vector<Slot> v;
        for (int i = 0; i < 30; ++i)
            v.push_back({i * 1000 / 30, FRAME_VIDEO, i == 0 ? 120000u : 24000u});
        for (int i = 0; i < 10; ++i) {
            v.push_back({i * 100, FRAME_GPS, 0});
            v.push_back({i * 100, FRAME_AUDIO, 800});
        }
        v.push_back({500, FRAME_EXTERNAL, 32});
        std::stable_sort(v.begin(), v.end(), [](const Slot& a, const Slot& b) { return a.ms < b.ms; });
        return v;
    }();
    for (const Slot& s : kSlots) {
        QV_FrameHeader h;
        h.magic = FRAME_HEADER_MAGIC;
        h.deviceType = 3;
        h.type = s.type;
        h.seconds = kStart + second;
        h.milliseconds = quint16(s.ms);
        h.utcOffsetMinutes = 120;
        h.gpsState = 1;
        h.latitude = 4808.229;
        h.longitude = 1134.524;
        if (s.type == FRAME_VIDEO) {
            h.pictureKind = s.ms == 0 ? FRAME_KIND_I : FRAME_KIND_P;
            h.width = 1280;
            h.height = 720;
        }
        out(h, s.size);
    }
}

const Files& MakeFiles()
{
    static QTemporaryDir dir(qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/rl-bench-XXXXXX"));
    static Files files;
    if (!files.bigData.isEmpty())
        return files;

    // The 500,000-record index and its data file, whose payloads are cut to a few bytes each:
    // the load reads the index and looks only a few of its records up in the data file.
    files.bigIndexData = dir.filePath(QStringLiteral("0000000001_20240510_120000_001.mdt"));
    {
        CDataFileWriter w;
        w.Create(files.bigIndexData, dir.filePath(QStringLiteral("0000000001_20240510_120000_001.mdx")), FileHeader(),
                 DataHeader());
        const QByteArray payload(64, '\x5a');
        qint64 records = 0;
        for (quint32 second = 0; records < 500000; ++second)
            EmitSecond(second, [&](QV_FrameHeader& h, quint32 size) {
                if (records++ < 500000)
                    w.WriteRecord(h, QByteArrayView(payload).first(std::min<quint32>(size, 64)));
            });
        w.Close();
    }

    // About 1 GB of records, written with one reused payload buffer.
    files.bigData = dir.filePath(QStringLiteral("0000000002_20240510_130000_001.mdt"));
    {
        CDataFileWriter w;
        w.Create(files.bigData, QString(), FileHeader(), DataHeader());
        const QByteArray payload(120000, '\x5a');
        for (quint32 second = 0; w.Position() < (qint64(1) << 30); ++second)
            EmitSecond(second, [&](QV_FrameHeader& h, quint32 size) {
                w.WriteRecord(h, QByteArrayView(payload).first(size));
            });
        w.Close();
    }
    return files;
}

void BM_IndexRawRead(benchmark::State& state)
{
    const QString path = MakeFiles().bigIndexData.chopped(3) + QStringLiteral("mdx");
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QByteArray bytes(f.size(), Qt::Uninitialized);
        benchmark::DoNotOptimize(f.read(bytes.data(), bytes.size()));
    }
}

void BM_IndexPlaybackLoad(benchmark::State& state)
{
    const QString path = MakeFiles().bigIndexData;
    CInfoFrameIdx idx;
    for (auto _ : state) {
        idx.Reset();
        if (!idx.LoadIndex(path, 1, 0, FrameIndexOptions{}))
            state.SkipWithError(qPrintable(idx.Error()));
        benchmark::DoNotOptimize(idx.Count());
    }
    state.counters["records"] = idx.Count();
}

void BM_DataFileHeaderWalk(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(MakeFiles().bigData);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        uchar header[117];
        qint64 pos = 270, records = 0;
        while (::pread(fd, header, sizeof header, pos) == sizeof header) {
            const quint32 size = quint32(header[13]) | quint32(header[14]) << 8 | quint32(header[15]) << 16 |
                                 quint32(header[16]) << 24;
            pos += 117 + size;
            ++records;
        }
        ::close(fd);
        benchmark::DoNotOptimize(records);
    }
}

void BM_DataFileRebuild(benchmark::State& state)
{
    const QString path = MakeFiles().bigData;
    CInfoFrameIdx idx;
    for (auto _ : state) {
        if (!idx.RebuildTempIndex(path))
            state.SkipWithError(qPrintable(idx.Error()));
    }
    state.counters["GB"] = double(QFile(path).size()) / double(1 << 30);
}

BENCHMARK(BM_IndexRawRead)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_IndexPlaybackLoad)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DataFileHeaderWalk)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DataFileRebuild)->Unit(benchmark::kMillisecond)->MinTime(2);

// Keeps each benchmark's time per iteration for the ratio lines.
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MakeFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* what, const char* a, const char* b, const char* target) {
        if (reporter.times.count(a) && reporter.times.count(b) && reporter.times[b] > 0)
            std::printf("ratio %s: %.2f%s\n", what, reporter.times[a] / reporter.times[b], target);
    };
    ratio("playback load of 500,000 records / raw read of the index", "BM_IndexPlaybackLoad", "BM_IndexRawRead",
          " (target: at most 2)");
    ratio("rebuild of a 1 GB data file / header-only walk", "BM_DataFileRebuild", "BM_DataFileHeaderWalk",
          " (target: at most 1.2)");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
