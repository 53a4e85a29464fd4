// Backward play at x1 beside forward play at x1 through a video pane, on a generated 1920x1080
// recording at 30 pictures a second (a key picture every second). Ticks come every 50 ms of
// real time, as from the playback clock; each tick hands the pane the picture due at that time
// (forward: every picture up to it, in order). Figures: the share of ticks whose due picture is
// shown when the tick returns, and the longest time one tick keeps the interface thread. The
// recording is generated into a temporary folder (RL_BENCH_DIR chooses another parent).
//
// Then a backward step in a 3,000-picture group (one key picture, 1280x720) through the sequence
// decoder: the time the interface thread spends in the step, and the time until the worker has
// the true picture when the step lies past the kept pictures, against the forward decode of
// the whole group in the same run.
//
// Last, jumps into a long group (120 s, a key picture every 3,000, at 1920x1080 and 1280x720)
// through a video pane: the time from the jump until the pane holds the true picture, against
// FFmpeg decoding the same pictures (from the key picture to the one jumped to) on frame
// threading with one thread a core of the process's cores. That reference runs in the process
// on libavcodec, reading the records as the pane does; when the ffmpeg program is installed,
// `ffmpeg -threads N -i <group> -f null -` on the same pictures runs beside it (its time
// includes its start and its probe of the stream).
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/codec/CSequenceDecoder.h"
#include "bench/support/ResidentMemory.h"

#include "roadlens/store/QV_RecorderBlock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFps = 30;
constexpr int kTickMs = 50;

std::unique_ptr<QTemporaryDir> g_dir;
CInfoFrameIdx g_idx;
std::vector<int> g_pictures; // entry of each channel-0 picture

bool Setup()
{
    const QByteArray parent = qgetenv("RL_BENCH_DIR");
    g_dir = std::make_unique<QTemporaryDir>(parent.isEmpty() ? QString() : QString::fromLocal8Bit(parent) + "/rl-bench-XXXXXX");
    cardgen::Scenario s;
    s.durationSeconds = 6;
    s.width = 1920;
    s.height = 1080;
    s.fps = kFps;
    s.gop = kFps;
    s.audio = false;
    s.eventCount = 0;
    s.externalType = 0;
    s.gpsRate = 1;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString error;
    if (!cardgen::GenerateCard(s, g_dir->path(), &error, &manifest) || manifest.recordings.empty()) {
        std::fprintf(stderr, "card generation failed: %s\n", qPrintable(error));
        return false;
    }
    if (g_idx.LoadIndex(manifest.recordings.front().dataPath, 1, 0, FrameIndexOptions{}) != 1)
        return false;
    for (int i = 0; i < g_idx.Count(); ++i) {
        const QV_FrameHeader& h = g_idx.Entries()[size_t(i)].header;
        if (h.type == 1 && h.channel == 0)
            g_pictures.push_back(i);
    }
    return g_pictures.size() > size_t(2 * kFps);
}

struct Figures {
    int ticks = 0, shown = 0;
    double longestMs = 0;
};

// Plays the recording once in the given direction; the pane is shown at the picture's size.
Figures Play(bool backward)
{
    CPaneVideo pane(0);
    pane.resize(1920, 1080);
    pane.SetIndex(&g_idx);
    Figures f;
    const int count = int(g_pictures.size());
    int last = backward ? count : -1;
    auto show = [&](int position) {
        const int entry = g_pictures[size_t(position)];
        pane.ShowFrame(g_idx.ReadVideoFrame(entry, 0), &g_idx.Entries()[size_t(entry)]);
    };
    if (backward) {
        // Backward play starts where the pane stands: the last picture, reached forward.
        int first = count - 1;
        while (first > 0 && g_idx.Entries()[size_t(g_pictures[size_t(first)])].header.pictureKind != 2)
            --first;
        for (int p = first; p < count; ++p)
            show(p);
        pane.WaitRendered(1000);
        last = count - 1;
    }
    const auto start = Clock::now();
    for (int tick = backward ? 1 : 0;; ++tick) {
        const int step = tick * kTickMs * kFps / 1000;
        const int due = backward ? count - 1 - step : step;
        if (due < 0 || due >= count)
            break;
        std::this_thread::sleep_until(start + std::chrono::milliseconds((tick - (backward ? 1 : 0)) * kTickMs));
        const auto t0 = Clock::now();
        if (backward) {
            if (due != last)
                show(due);
        } else {
            for (int p = last + 1; p <= due; ++p)
                show(p);
        }
        last = due;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        f.longestMs = std::max(f.longestMs, ms);
        ++f.ticks;
        f.shown += pane.ShownPosition() == due;
        QCoreApplication::processEvents();
    }
    return f;
}

void Run(benchmark::State& state, bool backward)
{
    Figures f;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f = Play(backward);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["shown_share"] = f.ticks ? double(f.shown) / f.ticks : 0;
    state.counters["longest_tick_ms"] = f.longestMs;
}

void BM_ForwardX1(benchmark::State& state) { Run(state, false); }
void BM_BackwardX1(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ForwardX1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackwardX1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// One recording of a single long group (no sound, events or external data) in `dir`, indexed
// into `idx`; false, with the failure printed under `what`, when it cannot be made.
bool MakeLongGroup(const QString& dir, int seconds, int width, int height, int gop,
                   cardgen::PictureSource picture, CInfoFrameIdx& idx, const char* what)
{
    cardgen::Scenario s;
    s.durationSeconds = seconds;
    s.width = width;
    s.height = height;
    s.fps = kFps;
    s.gop = gop;
    s.picture = picture;
    s.audio = false;
    s.eventCount = 0;
    s.externalType = 0;
    s.gpsRate = 1;
    s.layout = cardgen::Layout::Flat;
    s.splitMinutes = 60;
    cardgen::CardManifest manifest;
    QString error;
    if (!cardgen::GenerateCard(s, dir, &error, &manifest) || manifest.recordings.empty()
        || idx.LoadIndex(manifest.recordings.front().dataPath, 1, 0, FrameIndexOptions{}) != 1) {
        std::fprintf(stderr, "%s: generation failed %s\n", what, qPrintable(error));
        return false;
    }
    return true;
}

void LongGroupBackwardStep()
{
    QTemporaryDir dir;
    CInfoFrameIdx idx;
    if (!MakeLongGroup(dir.path(), 101, 1280, 720, 36000, cardgen::PictureSource::Plain, idx, "long group"))
        return;
    std::vector<int> pics;
    for (int i = 0; i < idx.Count(); ++i)
        if (idx.Entries()[size_t(i)].header.type == 1 && idx.Entries()[size_t(i)].header.channel == 0)
            pics.push_back(i);
    const int n = std::min<int>(3001, int(pics.size()));
    std::mutex lock;
    std::condition_variable wake;
    bool ready = false;
    CSequenceDecoder d(0);
    d.SetReadyCallback([&] {
        std::lock_guard l(lock);
        ready = true;
        wake.notify_all();
    });
    d.SetIndex(&idx);
    auto step = [&](int p, double& callMs, double& readyMs) {
        QByteArray payload;
        idx.ReadPayloadCopy(pics[size_t(p)], payload);
        {
            std::lock_guard l(lock);
            ready = false;
        }
        const auto t0 = Clock::now();
        CSequenceDecoder::Outcome o = d.Decode(payload, idx.Entries()[size_t(pics[size_t(p)])]);
        callMs = MsSince(t0);
        while (o == CSequenceDecoder::Outcome::Pending) {
            std::unique_lock l(lock);
            wake.wait_for(l, std::chrono::milliseconds(20), [&] { return ready; });
            ready = false;
            l.unlock();
            o = d.TakeReady();
        }
        readyMs = MsSince(t0);
        return o == CSequenceDecoder::Outcome::Shown;
    };
    double call = 0, done = 0;
    const auto f0 = Clock::now();
    for (int p = 0; p < n; ++p)
        step(p, call, done);
    const double forwardMs = MsSince(f0);
    const int kept = d.CachedPictures();
    double hitReady = 0, missCall = 0, missReady = 0, longestCall = 0;
    int shown = 0;
    for (int p = n - 2; p >= n - 2 - kept - 2 && p >= 0; --p) {
        shown += step(p, call, done);
        longestCall = std::max(longestCall, call);
        if (p == n - 2) {
            hitReady = done;
        } else if (done > 10 * std::max(hitReady, 0.1)) {
            missCall = call;
            missReady = done;
        }
    }
    std::printf("backward step in a %d-picture group at 1280x720 (%d pictures kept, peak cache %.0f MB of %.0f):\n"
                "  kept picture: %.2f ms; past the kept pictures: interface thread %.2f ms, true picture after %.0f ms;"
                " longest interface-thread step %.2f ms (target under 50 ms); %d of %d steps shown\n"
                "  ratio picture past the kept ones / forward decode of the whole group (%.0f ms): %.2f\n",
                n, kept, d.PeakCacheBytes() / 1048576.0, d.CacheBudget() / 1048576.0, hitReady, missCall, missReady,
                longestCall, shown, kept + 3, forwardMs, forwardMs > 0 ? missReady / forwardMs : 0.0);
}

double CpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) / 1000;
}

// The channel-0 pictures of a loaded index, by position.
std::vector<int> ChannelPictures(const CInfoFrameIdx& idx)
{
    std::vector<int> pics;
    for (int i = 0; i < idx.Count(); ++i)
        if (idx.Entries()[size_t(i)].header.type == 1 && idx.Entries()[size_t(i)].header.channel == 0)
            pics.push_back(i);
    return pics;
}

// The H.264 data of a record, without the recorder's block.
QByteArray PictureData(const CInfoFrameIdx& idx, int entry)
{
    QByteArray payload;
    if (!idx.ReadPayloadCopy(entry, payload))
        return {};
    return payload.mid(std::max(0, QV_RecorderBlock::PictureOffset(payload)));
}

// libavcodec on its own, as the ffmpeg program sets it up: pictures 0..last read from the index
// and decoded on `threads` threads, every picture received and dropped. Milliseconds, -1 on
// failure.
double ReferenceDecodeMs(const CInfoFrameIdx& idx, const std::vector<int>& pics, int last, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = threads;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int received = 0;
    const auto t0 = Clock::now();
    if (avcodec_open2(ctx, codec, nullptr) >= 0) {
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, frame) == 0) {
                ++received;
                av_frame_unref(frame);
            }
        };
        for (int p = 0; p <= last; ++p) {
            QByteArray data = PictureData(idx, pics[size_t(p)]);
            packet->data = reinterpret_cast<uint8_t*>(data.data());
            packet->size = int(data.size());
            avcodec_send_packet(ctx, packet);
            drain();
        }
        avcodec_send_packet(ctx, nullptr);
        drain();
    }
    const double ms = MsSince(t0);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return received == last + 1 ? ms : -1;
}

// The ffmpeg program on pictures 0..last written out as a raw stream; -1 without the program.
double ProgramDecodeMs(const QString& program, const QString& dir, const CInfoFrameIdx& idx,
                       const std::vector<int>& pics, int last, int threads)
{
    if (program.isEmpty())
        return -1;
    const QString path = dir + QStringLiteral("/group-%1.h264").arg(last);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return -1;
        for (int p = 0; p <= last; ++p)
            f.write(PictureData(idx, pics[size_t(p)]));
    }
    QProcess ffmpeg;
    const QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error", "-threads", QString::number(threads),
                           "-i", path, "-f", "null", "-"};
    const auto t0 = Clock::now();
    ffmpeg.start(program, args);
    const bool ok = ffmpeg.waitForFinished(600000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    const double ms = MsSince(t0);
    QFile::remove(path);
    return ok ? ms : -1;
}

// Jumps into a long group through a pane, each against the references decoding the same pictures.
void LongGroupJumps(int width, int height)
{
    QTemporaryDir dir;
    CInfoFrameIdx idx;
    if (!MakeLongGroup(dir.path(), 120, width, height, 3000, cardgen::Scenario{}.picture, idx, "long-group jumps"))
        return;
    const std::vector<int> pics = ChannelPictures(idx);
    if (pics.size() < 3000) {
        std::fprintf(stderr, "long-group jumps: %zu pictures\n", pics.size());
        return;
    }
    const int threads = av_cpu_count();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    CPaneVideo pane(0);
    pane.resize(1280, 720);
    pane.show();
    pane.SetIndex(&idx);
    auto show = [&](int p, bool seek) {
        const int entry = pics[size_t(p)];
        const QByteArrayView payload = idx.ReadVideoFrame(entry, 0);
        if (seek)
            pane.SeekFrame(payload, &idx.Entries()[size_t(entry)]);
        else
            pane.ShowFrame(payload, &idx.Entries()[size_t(entry)]);
    };
    show(0, false);
    pane.WaitRendered(2000);
    std::printf("jumps in a %d-picture group at %dx%d, %d threads (the process's cores)%s:\n", 3000, width, height,
                threads, program.isEmpty() ? "; no ffmpeg program installed" : "");
    // From the key picture to the group's end, back to its middle, on ahead of it.
    const struct {
        int target;
        const char* what;
        bool fromKey;
    } jumps[] = {{2999, "to the group's end", true}, {1500, "back to its middle", true}, {2500, "on ahead", false}};
    // The jumps one after the other (a worker left idle lets its decoder go), then the references.
    struct Figure {
        double ms = 0, cpu = 0;
        bool drawn = false;
    } figures[std::size(jumps)];
    for (size_t i = 0; i < std::size(jumps); ++i) {
        const int target = jumps[i].target;
        const double cpu0 = CpuMs();
        const auto t0 = Clock::now();
        show(target, true);
        // The interface thread sleeps in its event loop until the worker's picture comes, as the
        // program's does.
        bool late = false;
        QTimer::singleShot(120000, &pane, [&] { late = true; });
        while (pane.ShownPosition() != target && !late)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        figures[i].ms = MsSince(t0);
        figures[i].cpu = CpuMs() - cpu0;
        pane.WaitRendered(2000);
        figures[i].drawn = pane.ShownPosition() == target && pane.PictureDrawn();
    }
    for (size_t i = 0; i < std::size(jumps); ++i) {
        const auto& j = jumps[i];
        const Figure& f = figures[i];
        const double refCpu0 = CpuMs();
        const double reference = ReferenceDecodeMs(idx, pics, j.target, threads);
        const double refCpu = CpuMs() - refCpu0;
        std::printf("  jump %s (picture %d): true picture after %.0f ms (%.0f ms of CPU)%s; libavcodec on %d frame "
                    "threads, pictures 0..%d: %.0f ms (%.0f ms of CPU)\n",
                    j.what, j.target, f.ms, f.cpu, f.drawn ? "" : " (NOT SHOWN)", threads, j.target, reference, refCpu);
        if (j.fromKey) {
            std::printf("  ratio jump / libavcodec frame-threaded decode of the same pictures: %.2f (goal at most 1.10)\n",
                        reference > 0 ? f.ms / reference : 0.0);
            const double cli = ProgramDecodeMs(program, dir.path(), idx, pics, j.target, threads);
            if (cli > 0)
                std::printf("  ratio jump / ffmpeg -threads %d -f null (%.0f ms): %.2f (goal at most 1.10)\n", threads,
                            cli, f.ms / cli);
        } else {
            std::printf("  ratio jump on ahead / decode from the key picture: %.2f (it goes on from the picture before)\n",
                        reference > 0 ? f.ms / reference : 0.0);
        }
    }
    pane.SetIndex(nullptr);
    std::printf("  resident memory: %.0f MB, peak %.0f MB\n", ResidentMb("VmRSS:"), ResidentMb("VmHWM:"));
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            for (const auto& [name, counter] : r.counters)
                figures[r.benchmark_name() + "/" + name] = counter.value;
    }
    std::map<std::string, double> figures;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "could not generate the benchmark recording\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.figures;
    const double fs = m["BM_ForwardX1/iterations:1/manual_time/shown_share"];
    const double bs = m["BM_BackwardX1/iterations:1/manual_time/shown_share"];
    const double ft = m["BM_ForwardX1/iterations:1/manual_time/longest_tick_ms"];
    const double bt = m["BM_BackwardX1/iterations:1/manual_time/longest_tick_ms"];
    std::printf("ticks showing their due picture: backward x1 %.3f, forward x1 %.3f (target 1.000)\n", bs, fs);
    std::printf("longest interface-thread tick: backward x1 %.1f ms, forward x1 %.1f ms, backward/forward %.2f (target under 50 ms)\n",
                bt, ft, ft > 0 ? bt / ft : 0.0);
    LongGroupBackwardStep();
    LongGroupJumps(1920, 1080);
    LongGroupJumps(1280, 720);
    benchmark::Shutdown();
    return 0;
}
