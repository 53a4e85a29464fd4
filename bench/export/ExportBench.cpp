// Video export of a generated 1280x720 range (ten minutes unless a length in seconds is given)
// with every overlay item, through the export worker, against libavcodec decoding the same
// pictures and libx264 encoding them again with the writer's settings and no overlay, and
// against the writer fed the same pictures directly; in the same run, alternately, best of two.

#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/codec/CMovieWriter.h"
#include "roadlens/store/RecordingLayout.h"
#include "bench/movie/ReencodeReference.h"
#include "roadlens/export/SaveAviThreadProc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/log.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::uint32_t kAllItems = 0x1FFF;

struct Picture {
    QByteArray payload;
    QV_FrameHeader header;
};

struct NoProgress : ISaveAviSink {
    void Begin(int) override {}
    void Progress(int, int) override {}
};

// Best-of-rounds record: both fields start at 1e30, so the first Keep always replaces them, and
// each later round keeps the smaller value of each field on its own.
struct Timing {
    double seconds = 1e30;
    double cpu = 1e30;
    void Keep(double s, double c)
    {
        seconds = std::min(seconds, s);
        cpu = std::min(cpu, c);
    }
};

// Processor time used by the process, not wall time, so work done on other threads is counted
// along with the calling thread's.
double ProcessCpu()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Runs work once and records its wall seconds and processor seconds; because Keep takes each
// minimum separately, the best wall time and the best processor time may come from different
// rounds.
template <typename Work>
void Measure(Timing& t, Work work)
{
    QElapsedTimer wall;
    const double cpu = ProcessCpu();
    wall.start();
    work();
    t.Keep(wall.nsecsElapsed() / 1e9, ProcessCpu() - cpu);
}

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives whole megabytes, rounded down.
long PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QGuiApplication is built; offscreen lets the benchmark
    // run without a display unless the caller has picked a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    // The length is clamped to at least 10 seconds; a non-numeric argument gives atoi 0 and so
    // also becomes 10.
    const int seconds = argc > 1 ? std::max(10, atoi(argv[1])) : 600;

    QTemporaryDir dir;
    cardgen::Scenario s;
    s.seed = 31;
    // Two extra seconds make up for the trimming below, which drops the first partial second and
    // the last second. For example, 600 requested gives 602 generated, first = S+1 and end =
    // S+600, so 600 seconds are exported.
    s.durationSeconds = seconds + 2;
    s.width = 1280;
    s.height = 720;
    s.fps = 30;
    s.gop = 30;
    s.picture = cardgen::PictureSource::Plain;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString error;
    std::fprintf(stderr, "generating %d seconds of 1280x720...\n", s.durationSeconds);
    if (!cardgen::GenerateCard(s, dir.filePath(QStringLiteral("card")), &error, &manifest)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Only recordings not marked as events are used, in manifest order; the first is the export's
    // start and the rest are its following recordings.
    QStringList recordings;
    for (const auto& r : manifest.recordings)
        if (!r.event)
            recordings << r.dataPath;

    // The range: from the first whole second to the last picture; the pictures of it as the
    // worker reads them.
    std::vector<Picture> pictures;
    qint64 first = -1, last = -1;
    for (const QString& path : recordings) {
        CInfoFrameIdx index;
        if (!index.LoadIndexForExport(path, {})) {
            std::fprintf(stderr, "%s\n", qPrintable(index.Error()));
            return 1;
        }
        for (int i = 0; i < index.Count(); ++i) {
            const QV_FrameHeader h = index.Entries()[size_t(i)].header;
            if (h.type != FRAME_VIDEO || h.channel != 0)
                continue;
            // The range starts at the second after the first video picture's second, so pictures
            // of a possibly partial first second are skipped.
            if (first < 0)
                first = h.seconds + 1;
            if (qint64(h.seconds) < first)
                continue;
            // The returned view does not own its bytes and index is destroyed at the end of each
            // pass, so the picture is copied.
            const QByteArrayView p = index.ReadVideoFrame(i, 0);
            pictures.push_back({QByteArray(p.data(), p.size()), h});
            last = h.seconds;
        }
    }
    // The last second may be cut: the range ends before it.
    const qint64 end = last - 1;
    // Pictures of the last second are removed, so all three measurements work on the same range of
    // [first, end].
    std::erase_if(pictures, [&](const Picture& p) { return qint64(p.header.seconds) > end; });
    std::vector<QByteArray> payloads;
    for (const Picture& p : pictures)
        payloads.push_back(p.payload);

    CFontTable fonts;
    fonts.Create();
    MovieOverlaySettings overlay;
    overlay.font = fonts.At(CMovieOverlay::kFontEntry);
    overlay.largeFont = fonts.At(CMovieOverlay::kLargeFontEntry);
    overlay.titles = {"Door", "Panic", "Cargo", "Aux", "Buzzer", "Lamp", "Left", "Right", "Brake", "Reverse"};
    for (int row = 20; row < 22; ++row)
        overlay.mask[std::size_t(row * 4 + 1)] = 0x07;
    overlay.recordingMask[std::size_t(5 * 4 + 3)] = 0x80;
    overlay.recordingMaskApplies = true;

    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    Timing reference, worker, writer;
    std::int64_t referenceFrames = 0, workerFrames = 0;
    // The three measurements alternate within each round, so drift over the run affects all of
    // them alike; each Timing keeps the better of the two rounds.
    for (int round = 0; round < 2; ++round) {
        Measure(reference, [&] {
            const char* why = nullptr;
            referenceFrames = ReencodePictures(payloads, 1280, 720, 30, &why);
        });
        // The worker reads the recordings from disk itself over the same second range that the
        // pictures were taken from.
        Measure(worker, [&] {
            SaveAviJob job;
            job.recordingPath = recordings.value(0);
            job.folder = out;
            job.name = QStringLiteral("export");
            job.startSecond = first;
            job.endSecond = end;
            job.overlayMask = kAllItems;
            job.following = recordings.mid(1);
            CMovieWriter movie;
            movie.SetOverlaySettings(overlay);
            NoProgress progress;
            std::atomic<bool> stop{false};
            // A failed export is only reported; its time is still kept.
            const SaveAviOutcome outcome = SaveAviThreadProc(job, movie, stop, progress);
            if (outcome.result != SaveAviResult::Finished)
                std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.error));
            workerFrames = outcome.frames;
        });
        // The writer gets the pictures already in memory, so this figure leaves out file reading
        // and indexing.
        Measure(writer, [&] {
            CMovieWriter movie;
            movie.SetOverlaySettings(overlay);
            movie.Open(dir.filePath(QStringLiteral("direct.mp4")), 1280, 720, 30, 0);
            movie.SetOverlayText(kAllItems, QStringLiteral("B-RL 2024"), QStringLiteral("K. M\u00fcller"));
            for (const Picture& p : pictures)
                movie.WriteVideoFrame(reinterpret_cast<const std::uint8_t*>(p.payload.constData()),
                                      int(p.payload.size()), p.header);
            movie.FlushVideo();
            movie.Close();
        });
    }

    // Each rate divides by the number of collected pictures; the encoded and written counts are
    // printed so that any mismatch shows.
    const double n = double(pictures.size());
    std::printf("1280x720, 30 pictures a second, %lld seconds (%zu pictures in %d recordings); best of 2\n",
                end - first + 1, pictures.size(), int(recordings.size()));
    std::printf("reference (decode + libx264, no overlay): %7.1f pictures/s, %5.2f ms processor a picture (%lld encoded)\n",
                n / reference.seconds, reference.cpu * 1000 / n, static_cast<long long>(referenceFrames));
    std::printf("writer fed directly, every item:         %7.1f pictures/s, %5.2f ms processor a picture\n",
                n / writer.seconds, writer.cpu * 1000 / n);
    std::printf("export worker, every item:                %7.1f pictures/s, %5.2f ms processor a picture (%lld written)\n",
                n / worker.seconds, worker.cpu * 1000 / n, static_cast<long long>(workerFrames));
    // Both ratios are the other time divided by the worker's time, so a value above 1 means the
    // worker was faster.
    std::printf("ratio worker / reference = %.2f;  worker / writer alone = %.2f;  peak resident memory %ld MB\n",
                reference.seconds / worker.seconds, writer.seconds / worker.seconds, PeakResidentMb());
    return 0;
}
