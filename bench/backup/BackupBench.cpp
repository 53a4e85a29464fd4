// A backup of a 10-minute range of a generated 1280x720 recording (30 pictures a second, sound,
// GPS, tachograph) against a raw copy of the same bytes: the source data file's byte range of
// those records read and written in 4 MiB blocks. A backup is on disk, names and all, when it
// reports done; so the raw copy is measured twice: as it is, and brought to disk as the backup
// is (its data flushed, then its folder). Both write into the same folder and remove what they
// wrote after each round. The peak resident memory of the two is printed beside the ratio. The card
// is generated into a temporary folder (RL_BENCH_DIR chooses its parent), or kept in
// RL_BENCH_CARD.
#include "roadlens/media/backup/CBackupWriter.h"
#include "tools/cardgen/CCardGenerator.h"
#include "common/card/RecordingNames.h"
#include "common/core/TimeBase.h"
#include "bench/support/RatioReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kRangeSeconds = 600;

struct Setup {
    std::unique_ptr<QTemporaryDir> dir;
    QString source;
    CInfoFrameIdx playing;
    SYSTEMTIME start{}, end{};
    qint64 firstByte = 0, lastByte = 0; // the range's records in the source
    QString out;
};
Setup g;

class NoProgress : public IBackupProgress {
    void CategoryCreated(const QString&) override {}
    void CopyingChanged(bool) override {}
    void SetProgressRange(int) override {}
    void SetProgressPos(int) override {}
};

bool MakeCard()
{
    // RL_BENCH_CARD keeps the card in that folder between runs; otherwise it is temporary.
    const QString parent = qEnvironmentVariable("RL_BENCH_DIR", QDir::tempPath());
    g.dir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/rl-backup-bench-XXXXXX"));
    const QString card = qEnvironmentVariable("RL_BENCH_CARD", g.dir->filePath(QStringLiteral("card")));
    cardgen::Scenario s;
    s.width = 1280;
    s.height = 720;
    s.fps = 30;
    s.gop = 30;
    s.picture = cardgen::PictureSource::Plain; // RL_BENCH_PICTURE and RL_BENCH_CRF choose others
    cardgen::ParsePictureSource(qEnvironmentVariable("RL_BENCH_PICTURE", QStringLiteral("plain")), s.picture);
    s.crf = qEnvironmentVariableIntValue("RL_BENCH_CRF") > 0 ? qEnvironmentVariableIntValue("RL_BENCH_CRF") : s.crf;
    s.durationSeconds = kRangeSeconds + 20;
    s.splitMinutes = 60;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    const QString title = MakeRecordingTitle(s.firstSequence, s.start, 1);
    QString error;
    av_log_set_level(AV_LOG_ERROR);
    if (!QDir(card).exists() && !cardgen::GenerateCard(s, card, &error)) {
        std::fprintf(stderr, "card: %s\n", qPrintable(error));
        return false;
    }
    g.source = card + QString::asprintf("/media/%04d%02d%02d/%02d/", s.start.wYear, s.start.wMonth, s.start.wDay,
                                        s.start.wHour) + title + QStringLiteral(".mdt");
    if (!g.playing.LoadIndex(g.source, 1, 0, FrameIndexOptions{})) {
        std::fprintf(stderr, "load: %s\n", qPrintable(g.playing.Error()));
        return false;
    }
    // From the 10th second on for 10 minutes, in the index's (recorder) local time.
    const qint64 first = g.playing.Entries().front().header.seconds + 10;
    g.start = MsToSystemTime(first * 1000);
    g.end = MsToSystemTime((first + kRangeSeconds - 1) * 1000 + 999);
    g.firstByte = -1;
    for (const QV_FrameIdx& e : g.playing.Entries()) {
        const qint64 t = e.header.seconds;
        if (t < first || t >= first + kRangeSeconds)
            continue;
        if (g.firstByte < 0)
            g.firstByte = qint64(e.header.payloadOffset) - QV_FrameHeader::kSize;
        g.lastByte = std::max(g.lastByte, qint64(e.header.payloadOffset) + e.header.payloadSize);
    }
    g.out = g.dir->filePath(QStringLiteral("out"));
    return QDir().mkpath(g.out + QStringLiteral("/Bench"));
}

// `durable`: the copy's bytes, then its name, flushed to disk before the round ends.
void RawCopy(benchmark::State& state, bool durable)
{
    constexpr qint64 kBlock = 4 << 20;
    std::vector<char> buffer(kBlock);
    const QString target = g.out + QStringLiteral("/Bench/raw.bin");
    for (auto _ : state) {
        const int in = ::open(QFile::encodeName(g.source).constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        qint64 done = 0;
        for (qint64 at = g.firstByte; at < g.lastByte;) {
            const ssize_t n = ::pread(in, buffer.data(), size_t(std::min(kBlock, g.lastByte - at)), off_t(at));
            if (n <= 0 || ::pwrite(out, buffer.data(), size_t(n), off_t(done)) != n) {
                state.SkipWithError("raw copy failed");
                break;
            }
            at += n;
            done += n;
        }
        if (durable) {
            const int folder = ::open(QFile::encodeName(g.out + QStringLiteral("/Bench")).constData(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (::fdatasync(out) != 0 || ::fsync(folder) != 0)
                state.SkipWithError("raw copy not flushed");
            ::close(folder);
        }
        ::close(in);
        ::close(out);
        QFile::remove(target);
    }
    state.counters["MB"] = double(g.lastByte - g.firstByte) / 1e6;
}

void BM_RawCopy(benchmark::State& state)
{
    RawCopy(state, false);
}

void BM_RawCopyToDisk(benchmark::State& state)
{
    RawCopy(state, true);
}

void BM_Backup(benchmark::State& state)
{
    NoProgress progress;
    CBackupWriter writer(progress, [](const QString&) { return QStringList(); }, nullptr, [](const QString&) {});
    BackupRequest request;
    request.backupFolder = g.out;
    request.category = QStringLiteral("Bench");
    request.vehicle = QStringLiteral("V");
    request.driver = QStringLiteral("D");
    request.rangeStart = g.start;
    request.rangeEnd = g.end;
    for (auto _ : state) {
        if (writer.Run(request, g.playing) != BACKUP_RESULT_DONE) {
            state.SkipWithError(qPrintable(writer.Error()));
            break;
        }
        state.PauseTiming();
        state.counters["MB"] = double(QFile(writer.Files()[0]).size()) / 1e6;
        for (const QString& f : writer.Files())
            QFile::remove(f);
        state.ResumeTiming();
    }
}

// What a backup costs whatever its length: names, four new files, memo and mask, and bringing
// them and their names to disk.
void BM_BackupNoRecords(benchmark::State& state)
{
    NoProgress progress;
    CBackupWriter writer(progress, [](const QString&) { return QStringList(); }, nullptr, [](const QString&) {});
    BackupRequest request;
    request.backupFolder = g.out;
    request.category = QStringLiteral("Bench");
    request.rangeStart = MsToSystemTime(SystemTimeToMs(g.end).value_or(0) + 3600000);
    request.rangeEnd = request.rangeStart;
    for (auto _ : state) {
        if (writer.Run(request, g.playing) != BACKUP_RESULT_DONE) {
            state.SkipWithError(qPrintable(writer.Error()));
            break;
        }
        state.PauseTiming();
        for (const QString& f : writer.Files())
            QFile::remove(f);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RawCopy)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RawCopyToDisk)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BackupNoRecords)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!MakeCard())
        return 1;
    // The generator's encoders are gone; the peak counts from here on.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times["BM_RawCopy"] > 0)
        std::printf("ratio backup of 10 minutes / raw copy of the same bytes: %.2f (target: at most 1.5)\n",
                    reporter.times["BM_Backup"] / reporter.times["BM_RawCopy"]);
    if (reporter.times["BM_RawCopyToDisk"] > 0)
        std::printf("ratio backup of 10 minutes / raw copy of the same bytes brought to disk as the backup is: %.2f\n",
                    reporter.times["BM_Backup"] / reporter.times["BM_RawCopyToDisk"]);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:") || line.startsWith("VmRSS:"))
                std::printf("%s (peak since the card was made)\n", line.simplified().constData());
    benchmark::Shutdown();
    return 0;
}
