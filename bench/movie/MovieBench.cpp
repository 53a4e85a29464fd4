// MP4 export of a generated 1280x720 recording through CMovieWriter, in pictures a second,
// against libavcodec decoding the same packets and libx264 encoding them again with the same
// encoder settings and no overlay, in the same run.

#include "roadlens/app/CFontTable.h"
#include "roadlens/codec/CMovieWriter.h"
#include "tests/codec/MovieFixture.h"
#include "ReencodeReference.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// These four values set the generated recording and are printed in the summary line, so they
// change both what is encoded and what the figures report.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kSeconds = 10;

// Built on the first call and kept for the whole process, so every benchmark and main share one
// recording and generating it is never timed; main checks its error before any benchmark is
// registered.
const StoredRecording& Recording()
{
    static const StoredRecording r = MakeRecording(kWidth, kHeight, kFps, kSeconds);
    return r;
}

// One temporary folder for the whole process, so every export iteration overwrites the same file
// and the folder is removed at exit.
QString OutputPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("export.mp4"));
}

// The font table is static and created only once, while each call returns a new settings value.
MovieOverlaySettings OverlaySettings()
{
    static CFontTable fonts;
    if (!fonts.IsCreated())
        fonts.Create();
    MovieOverlaySettings s;
    s.font = fonts.At(CMovieOverlay::kFontEntry);
    s.largeFont = fonts.At(CMovieOverlay::kLargeFontEntry);
    s.titles = {"Door", "Panic", "Cargo", "Aux", "Buzzer", "Lamp", "Left", "Right", "Brake", "Reverse"};
    // A privacy region of six cells over the road and one from the recording's own mask.
    for (int row = 20; row < 22; ++row)
        s.mask[std::size_t(row * 4 + 1)] = 0x07;
    s.recordingMask[std::size_t(5 * 4 + 3)] = 0x80;
    s.recordingMaskApplies = true;
    return s;
}

// Every item: texts, signal and input names, both masks.
constexpr std::uint32_t kAllItems = 0x1FFF;

// The export's calls: a second's sound before its first picture, then its pictures.
void Export(benchmark::State& state)
{
    const StoredRecording& r = Recording();
    // range(0) carries the overlay item mask and range(1) the sound flag, as set by the Args in
    // main: {kAllItems, 1}, {kAllItems, 0} and {0, 0}.
    const std::uint32_t mask = std::uint32_t(state.range(0));
    const bool audio = state.range(1) != 0;
    // Copied once outside the timed loop, so creating the fonts is not measured.
    const MovieOverlaySettings settings = OverlaySettings();
    std::int64_t frames = 0;
    for (auto _ : state) {
        // A new writer in each iteration, so opening, encoder setup and the final flush and close
        // are timed along with the pictures.
        CMovieWriter writer;
        writer.SetOverlaySettings(settings);
        // On an open failure the benchmark ends at once and runs no further iterations.
        if (!writer.Open(OutputPath(), r.width, r.height, r.fps, audio)) {
            state.SkipWithError("not opened");
            return;
        }
        writer.SetOverlayText(mask, QStringLiteral("B-RL 2024"), QStringLiteral("K. M\u00fcller"));
        for (std::size_t s = 0; s < r.seconds.size(); ++s) {
            if (audio)
                writer.WriteAudioFrame(reinterpret_cast<const std::uint8_t*>(r.sound[s].constData()),
                                       int(r.sound[s].size()));
            for (const StoredPicture& p : r.seconds[s]) {
                // A failed picture marks the run as an error but the loop goes on; Collector later
                // drops that run.
                if (!writer.WriteVideoFrame(reinterpret_cast<const std::uint8_t*>(p.payload.constData()),
                                            int(p.payload.size()), p.header))
                    state.SkipWithError("picture not written");
                // Counted over every iteration, so items_per_second becomes pictures a second over
                // the real time measured.
                ++frames;
            }
        }
        // Close is skipped when FlushVideo fails, because || stops at the first true operand.
        if (!writer.FlushVideo() || !writer.Close())
            state.SkipWithError("not closed");
    }
    state.SetItemsProcessed(frames);
}

// libavcodec alone: the same decoder settings, the decoded pictures straight into libx264 with
// the writer's settings, packets dropped.
void Reference(benchmark::State& state)
{
    const StoredRecording& r = Recording();
    // The payloads are gathered before the timed loop, so collecting them is not measured.
    std::vector<QByteArray> payloads;
    for (const auto& second : r.seconds)
        for (const StoredPicture& p : second)
            payloads.push_back(p.payload);
    std::int64_t frames = 0;
    for (auto _ : state) {
        const char* error = nullptr;
        const std::int64_t n = ReencodePictures(payloads, r.width, r.height, r.fps, &error);
        // ReencodePictures returns a negative count only when a codec cannot be opened, and then
        // error holds its message.
        if (n < 0) {
            state.SkipWithError(error);
            return;
        }
        frames += n;
    }
    state.SetItemsProcessed(frames);
}

// Keeps the best pictures a second of each benchmark over its repetitions, and the least
// processor time (all threads) a picture: on a shared machine the best run is the one least
// disturbed by other work, for both paths alike.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> fps;
    std::map<std::string, double> cpuMs;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            // Skips errored runs, the mean, median and deviation rows of the repetitions, and runs
            // without a positive rate.
            if (r.error_occurred || r.run_type != Run::RT_Iteration || it == r.counters.end() || it->second <= 0)
                continue;
            // The registered name, such as "export: every item, sound", which every repetition of
            // one benchmark shares.
            const std::string& name = r.run_name.function_name;
            fps[name] = std::max(fps[name], double(it->second));
            // Rate times real time gives the pictures processed; for example 120 pictures a second
            // over 2.5 s is 300 pictures, and 0.6 s of CPU then gives 2 ms a picture.
            const double pictures = it->second * r.real_accumulated_time;
            const double ms = pictures > 0 ? r.cpu_accumulated_time * 1000 / pictures : 0;
            if (ms > 0 && (!cpuMs.count(name) || ms < cpuMs[name]))
                cpuMs[name] = ms;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Offscreen lets the QGuiApplication that the fonts need start without a display; a value
    // already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Keeps libavcodec messages out of the console report.
    av_log_set_level(AV_LOG_QUIET);
    if (!Recording().error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Recording().error));
        return 1;
    }
    // Rates are taken over real time, while CPU time covers every thread of the process, because
    // the codecs run on several threads.
    benchmark::RegisterBenchmark("reference: decode + libx264", Reference)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("export: every item, sound", Export)
        ->Args({kAllItems, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("export: every item, no sound", Export)
        ->Args({kAllItems, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("export: no item, no sound", Export)
        ->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=8";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char minTime[] = "--benchmark_min_time=0.1";
    // The flags go right after the program name, ahead of the user's own, so flags given on the
    // command line are parsed after them; eight randomly interleaved repetitions spread outside
    // disturbances over all four benchmarks.
    args.insert(args.begin() + 1, {repetitions, interleave, minTime});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    auto fps = [&](const std::string& name) {
        auto it = collector.fps.find(name);
        return it == collector.fps.end() ? 0.0 : it->second;
    };
    const std::string referenceName = "reference: decode + libx264";
    const double reference = fps(referenceName);
    // operator[] yields 0 when the reference has no valid run, and 0 is then what gets printed.
    const double referenceCpu = collector.cpuMs[referenceName];
    std::printf("\n%dx%d, %d pictures a second, %d seconds; pictures a second and processor time a picture"
                " (all threads), best of the repetitions\n",
                kWidth, kHeight, kFps, kSeconds);
    for (const char* name : {"export: every item, sound", "export: every item, no sound", "export: no item, no sound"}) {
        const double value = fps(name);
        const double cpu = collector.cpuMs[name];
        // A ratio is printed only when both sides have a valid run; for example 90 / 120 gives
        // 0.75.
        if (reference > 0 && value > 0)
            std::printf("ratio %-30s %6.1f / reference %6.1f = %.2f;  processor %5.2f ms / %5.2f ms a picture\n", name,
                        value, reference, value / reference, cpu, referenceCpu);
    }
    return 0;
}
