// A real export through the MP4 writer, read back through libavformat: the range across two
// recordings with sound, a recording without sound, and the date and time burnt into the
// pictures being the time the pane shows for them, in a zone other than UTC; a recorder with a
// key picture every two seconds, each of its pictures in place and its sound in step.

#include "roadlens/app/CFontTable.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/codec/CMovieWriter.h"
#include "ExportFixture.h"
#include "codec/FileSizeLimit.h"
#include "codec/MovieFixture.h"
#include "roadlens/store/RecordingLayout.h"
#include "roadlens/export/SaveAviThreadProc.h"
#include "support/ScopedTimeZone.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QDir>
#include <functional>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

MovieOverlaySettings WriterSettings()
{
    static CFontTable fonts;
    if (!fonts.IsCreated())
        fonts.Create();
    MovieOverlaySettings s;
    s.font = fonts.At(CMovieOverlay::kFontEntry);
    s.largeFont = fonts.At(CMovieOverlay::kLargeFontEntry);
    return s;
}

struct NoProgress : ISaveAviSink {
    void Begin(int) override {}
    void Progress(int, int) override {}
};

SaveAviJob Job(const ExportRun& run, const QString& folder, qint64 start, qint64 end, std::uint32_t mask,
               int displayTime = 0, const PicturePlace& from = {})
{
    SaveAviJob job;
    job.recordingPath = run.recordings.value(0);
    job.folder = folder;
    job.name = QStringLiteral("export");
    job.startSecond = start;
    job.endSecond = end;
    job.from = from;
    job.audio = true;
    job.overlayMask = mask;
    job.options.displayTime = displayTime;
    job.options.audioChannel = 0;
    job.following = run.Following(job.recordingPath);
    return job;
}

SaveAviOutcome Export(const ExportRun& run, const QString& folder, qint64 start, qint64 end, std::uint32_t mask,
                      int displayTime = 0, const PicturePlace& from = {})
{
    const SaveAviJob job = Job(run, folder, start, end, mask, displayTime, from);
    CMovieWriter writer;
    writer.SetOverlaySettings(WriterSettings());
    NoProgress progress;
    std::atomic<bool> stop{false};
    return SaveAviThreadProc(job, writer, stop, progress);
}

// Mean difference of grey values inside the box.
double MeanDifference(const QImage& a, const QImage& b, const QRect& box)
{
    if (a.size() != b.size() || a.isNull())
        return 1e9;
    const QRect r = box.intersected(a.rect());
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return r.isEmpty() ? 1e9 : sum / (r.width() * r.height());
}

// Where the time item of the record is drawn on a picture of that size.
QRect TimeBox(const QV_FrameHeader& record, int width, int height)
{
    CMovieOverlay overlay;
    overlay.SetSettings(WriterSettings());
    overlay.SetOverlayText(OVERLAY_TIME, {}, {});
    const QFontMetrics metrics(overlay.FontFor(height));
    for (const MovieOverlayText& t : overlay.Texts(record, width, height))
        return QRect(t.x - 2, t.y - 2, metrics.horizontalAdvance(t.text) + 4, metrics.height() + 4);
    return {};
}

// Recordings of 720 x 240, which the writer doubles to 480 lines.
const ExportRun& Wide720Run()
{
    return GeneratedExportRun("real 720x240", [](cardgen::Scenario& s) {
        s.width = 720;
        s.height = 240;
        s.durationSeconds = 90;
    });
}

// 15 pictures a second and a key picture every `keySeconds`, as recorders write them.
const ExportRun& FifteenARun(cardgen::PictureSource picture, int keySeconds)
{
    const std::string key = "15 a second, keys " + std::to_string(keySeconds) + " s apart, pictures "
        + std::to_string(int(picture));
    return GeneratedExportRun(key, [=](cardgen::Scenario& s) {
        s.fps = 15;
        s.gop = 15 * keySeconds;
        s.picture = picture;
        s.durationSeconds = 12;
    });
}

// Where the generator's plain picture has its moving mark: the mean column of its pixels.
double MarkColumn(const QImage& picture)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) > 170 && qBlue(p) < 110) {
                sum += x;
                ++count;
            }
        }
    return count ? sum / count : -1;
}

double MeanLuma(const QImage& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            sum += qGray(picture.pixel(x, y));
    return sum / ((picture.height() + 3) / 4 * ((picture.width() + 3) / 4));
}

// MeanLuma of each of the movie's first `count` pictures.
std::vector<double> PictureLumas(const QString& path, int count)
{
    std::vector<double> lumas;
    ForEachPicture(path, count, [&](const QImage& picture) { lumas.push_back(MeanLuma(picture)); });
    return lumas;
}

// The start in seconds of the generator's 50 ms beep nearest to `second`: the middle of the
// sound's energy within half a second either side, less half the beep; -1 without a beep there.
double BeepStart(const std::vector<float>& sound, int second)
{
    const int rate = IMovieOutput::kSoundRate;
    const std::size_t from = std::size_t(std::max(0, second * rate - rate / 2));
    const std::size_t to = std::min(sound.size(), std::size_t(second * rate + rate / 2));
    double energy = 0, moment = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double e = double(sound[i]) * sound[i];
        energy += e;
        moment += e * double(i);
    }
    if (energy < 1.0)
        return -1;
    return moment / energy / rate - 0.025;
}

// A minute of sync marks from a whole minute (one recording), with the recorder's clock
// stepping or records missing as `adjust` says. Cases that ask for the same minute share it.
const ExportRun& SyncMinute(int fps, int keySeconds, bool soundFirst, const std::function<void(cardgen::Scenario&)>& adjust)
{
    cardgen::Scenario asked;
    if (adjust)
        adjust(asked);
    std::string key = "sync minute, " + std::to_string(fps) + " a second, keys " + std::to_string(keySeconds) + " s apart";
    for (const cardgen::RecordGap& g : asked.gaps)
        key += ", gap of " + std::to_string(g.length) + " s at " + std::to_string(g.second);
    for (const cardgen::ClockStep& c : asked.clockSteps)
        key += ", clock " + std::to_string(c.delta) + " s at " + std::to_string(c.second);
    return GeneratedExportRun(key + (soundFirst ? ", sound first" : ""), [=](cardgen::Scenario& s) {
        s.start = SYSTEMTIME{2024, 5, 0, 14, 8, 57, 0, 0};
        s.durationSeconds = 60;
        s.fps = fps;
        s.gop = fps * keySeconds;
        s.picture = cardgen::PictureSource::Sync;
        s.soundFirst = soundFirst;
        if (adjust)
            adjust(s);
    });
}

// The movie's seconds from `from` to `to` (inclusive), for the table below.
std::vector<int> Seconds(int from, int to)
{
    std::vector<int> s;
    for (int n = from; n <= to; ++n)
        s.push_back(n);
    return s;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The range starts between two key pictures: its first pictures decode from the key picture a
// second before. Every picture of the range is in the movie once, in its place, and the
// video and sound streams are as long as the range.
TEST(MovieExport, KeyPicturesTwoSecondsApartGiveEveryPictureOfTheRange)
{
    const ExportRun& run = FifteenARun(cardgen::PictureSource::Plain, 2);
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    const qint64 start = run.FirstSecond(0) + 3;
    const int seconds = 6;
    const SaveAviOutcome outcome = Export(run, out.Path(), start, start + seconds - 1, 0);
    ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);

    const MovieInfo movie = ReadMovie(outcome.path);
    ASSERT_TRUE(movie.error.isEmpty()) << qPrintable(movie.error);
    const MovieStream* video = movie.Video();
    const MovieStream* audio = movie.Audio();
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(int(video->packets.size()), 15 * seconds);
    EXPECT_NEAR(video->End(), seconds, 1e-6);
    EXPECT_NEAR(audio->End(), seconds, 0.13); // whole encoder frames of 128 ms
    EXPECT_NEAR(audio->LargestGap(), 0, 1e-6);

    // The generator's mark moves 4 pixels a picture across 80 places: picture k of the movie is
    // the recording's picture 45 + k.
    std::vector<double> columns;
    ForEachPicture(outcome.path, 15 * seconds, [&](const QImage& picture) { columns.push_back(MarkColumn(picture)); });
    ASSERT_EQ(int(columns.size()), 15 * seconds);
    for (int k = 0; k < 15 * seconds; ++k)
        EXPECT_NEAR(columns[size_t(k)], (45 + k) % 80 * 4 + 15.5, 1.5) << k;
}

// Every second of the recording begins with a white picture and a beep at the same moment: in
// the movie each beep starts within 40 ms of its white picture, the first at 0 s, with key
// pictures one and two seconds apart.
TEST(MovieExport, EachBeepStartsWithItsWhitePicture)
{
    for (const int keySeconds : {1, 2}) {
        SCOPED_TRACE(keySeconds);
        const ExportRun& run = FifteenARun(cardgen::PictureSource::Sync, keySeconds);
        ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
        testenv::ScratchDir out;
        const qint64 start = run.FirstSecond(0) + 3;
        const int seconds = 5;
        const SaveAviOutcome outcome = Export(run, out.Path(), start, start + seconds - 1, 0);
        ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);

        const std::vector<float> sound = DecodeSound(outcome.path);
        EXPECT_NEAR(double(sound.size()) / IMovieOutput::kSoundRate, seconds, 0.13);
        for (int n = 0; n < seconds; ++n)
            EXPECT_NEAR(BeepStart(sound, n), n, 0.040) << n;

        const std::vector<double> lumas = PictureLumas(outcome.path, 15 * seconds);
        EXPECT_EQ(int(lumas.size()), 15 * seconds);
        for (int k = 0; k < int(lumas.size()); ++k)
            EXPECT_EQ(lumas[size_t(k)] > 128, k % 15 == 0) << k;
    }
}

// Each recorded second's white picture is in the movie once and its beep starts within 40 ms of
// it, wherever the movie's time departs from the recorded time: a gap of up to 10 s stands as
// repeats of the last picture and silence, a longer one and a step of the clock either way are
// closed up, and the sound is as long as the pictures; whether the recorder writes the sound of
// a moment before its pictures or after them.
TEST(MovieExport, EachRecordedSecondsBeepStaysWithItsWhitePicture)
{
    using cardgen::Scenario;
    const auto gap = [](int second, int length) {
        return [=](Scenario& s) { s.gaps.push_back({second, length}); };
    };
    const auto step = [](int second, int delta) {
        return [=](Scenario& s) { s.clockSteps.push_back({second, delta}); };
    };
    const struct {
        const char* name;
        int fps;
        int keySeconds;
        std::function<void(Scenario&)> adjust;
        int from, to;            // the range, on the recorder's clock in seconds from the first picture
        std::vector<int> whites; // the movie's seconds that begin with a white picture and a beep
        int length;              // seconds of movie, as the dialog's length box says
        int shown = -1;          // the recording's picture the range starts from (the one shown), -1 none
    } cases[] = {
        {"keys 1 s apart at 15, from a group's middle", 15, 1, {}, 4, 9, Seconds(0, 5), 6},
        {"keys 2 s apart at 30, from a group's middle", 30, 2, {}, 5, 10, Seconds(0, 5), 6},
        {"keys 3 s apart at 15, from a group's middle", 15, 3, {}, 4, 9, Seconds(0, 5), 6},
        {"a gap of 2 s", 15, 1, gap(24, 2), 0, 59, Seconds(0, 23) + Seconds(26, 59), 60},
        {"a gap of 9 s", 30, 2, gap(24, 9), 0, 59, Seconds(0, 23) + Seconds(33, 59), 60},
        {"a gap of 12 s", 15, 1, gap(24, 12), 0, 59, Seconds(0, 47), 48},
        {"a gap of 25 s", 15, 2, gap(10, 25), 0, 59, Seconds(0, 34), 35},
        // A range that ends inside a gap: the last picture stands to its end only where the gap
        // is time that passed, as inside the movie.
        {"a gap of 12 s, the range ending in it", 15, 1, gap(24, 12), 0, 33, Seconds(0, 23), 24},
        {"a gap of 9 s, the range ending in it", 30, 2, gap(24, 9), 0, 30, Seconds(0, 23), 31},
        {"the clock 30 s on", 15, 1, step(30, 30), 0, 89, Seconds(0, 59), 60},
        {"the clock 10 s back", 15, 1, step(30, -10), 0, 49, Seconds(0, 59), 60},
        {"the clock 10 s back, keys 2 s apart", 30, 2, step(31, -10), 0, 49, Seconds(0, 59), 60},
        // The range runs in the file's order from its first picture to the first past its end:
        // the seconds the step brings back before its start go with it.
        {"the clock 10 s back, a range across the step", 15, 1, step(30, -10), 25, 35, Seconds(0, 20), 21},
        // From the picture shown, in the pass it belongs to.
        {"the clock 10 s back, from a picture of the second pass", 15, 1, step(30, -10), 25, 49, Seconds(0, 24), 25, 530},
        {"the clock 10 s back, from a picture of the first pass", 15, 1, step(30, -10), 25, 35, Seconds(0, 20), 21, 380},
        {"the clock 10 s back, keys 2 s apart, from the second pass's first second", 30, 2, step(31, -10), 21, 25,
         Seconds(0, 4), 5, 935},
        {"the clock 10 s back at 40, from the second pass, a range the first also holds", 15, 1, step(40, -10), 30, 45, Seconds(0, 15), 16, 615},
    };
    for (const auto& c : cases)
    for (const bool soundFirst : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (soundFirst ? ", sound first" : ""));
        const ExportRun& run = SyncMinute(c.fps, c.keySeconds, soundFirst, c.adjust);
        ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
        ASSERT_EQ(run.recordings.size(), 1);
        testenv::ScratchDir out;
        const qint64 first = run.FirstSecond(0);
        PicturePlace shown;
        int k = c.shown;
        for (const QV_FrameHeader& h : run.manifest.recordings[0].records)
            if (h.type == FRAME_VIDEO && h.channel == 0 && k-- == 0)
                shown = PicturePlace{run.recordings[0], h.payloadOffset, h.UtcMs() + 60000 * qint64(h.utcOffsetMinutes)};
        ASSERT_EQ(shown.IsSet(), c.shown >= 0);
        const SaveAviOutcome outcome = Export(run, out.Path(), first + c.from, first + c.to, 0, 0, shown);
        ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
        EXPECT_EQ(SaveAviMovieSeconds(Job(run, out.Path(), first + c.from, first + c.to, 0, 0, shown)), c.length);

        const int count = c.fps * c.length;
        const std::vector<double> lumas = PictureLumas(outcome.path, count + 1);
        EXPECT_EQ(int(lumas.size()), count);
        std::vector<int> whites;
        for (int k = 0; k < int(lumas.size()); ++k)
            if (lumas[size_t(k)] > 128) {
                EXPECT_EQ(k % c.fps, 0) << k;
                whites.push_back(k / c.fps);
            }
        EXPECT_EQ(whites, c.whites);

        const std::vector<float> sound = DecodeSound(outcome.path);
        EXPECT_NEAR(double(sound.size()) / IMovieOutput::kSoundRate, c.length, 0.13);
        std::vector<int> beeps;
        for (int n = 0; n < c.length; ++n) {
            const double at = BeepStart(sound, n);
            if (at == -1)
                continue;
            beeps.push_back(n);
            EXPECT_NEAR(at, n, 0.040) << n;
        }
        EXPECT_EQ(beeps, c.whites);
    }
}

TEST(MovieExport, RangeAcrossTwoRecordingsWithSoundReadsBack)
{
    const ExportRun& run = Wide720Run();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    const qint64 start = run.LastSecond(0) - 3;
    const qint64 end = run.FirstSecond(1) + 3;
    const SaveAviOutcome outcome = Export(run, out.Path(), start, end, 0x1FFF);
    ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);

    const MovieInfo movie = ReadMovie(outcome.path);
    ASSERT_TRUE(movie.error.isEmpty()) << qPrintable(movie.error);
    const MovieStream* video = movie.Video();
    const MovieStream* audio = movie.Audio();
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codecId, int(AV_CODEC_ID_H264));
    EXPECT_EQ(video->width, 720);
    EXPECT_EQ(video->height, 480);
    EXPECT_EQ(int(video->packets.size()), 10 * int(end - start + 1));
    EXPECT_EQ(audio->codecId, int(AV_CODEC_ID_AAC));
    EXPECT_NEAR(audio->End(), video->End(), 0.1);
}

// The recorder's clock 20 s on between two recordings: the movie holds the recorded seconds
// on either side, not the clock's, and the dialog's length says so before the export is run.
TEST(MovieExport, ARangeAcrossAStepBetweenTwoRecordingsIsAsLongAsWhatWasRecorded)
{
    const ExportRun& run = GeneratedExportRun("sync, 20 s on between two recordings", [](cardgen::Scenario& s) {
        s.start = SYSTEMTIME{2024, 5, 0, 14, 7, 10, 0, 0};
        s.durationSeconds = 120;
        s.fps = 15;
        s.gop = 15;
        s.picture = cardgen::PictureSource::Sync;
        s.clockSteps.push_back({60, 20});
    });
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    ASSERT_EQ(run.recordings.size(), 2);
    ASSERT_EQ(run.FirstSecond(1) - run.LastSecond(0), 21);
    testenv::ScratchDir out;
    const qint64 start = run.FirstSecond(0) + 30, end = run.FirstSecond(1) + 29; // 80 s of clock
    EXPECT_EQ(SaveAviMovieSeconds(Job(run, out.Path(), start, end, 0)), 60);
    const SaveAviOutcome outcome = Export(run, out.Path(), start, end, 0);
    ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
    EXPECT_EQ(ForEachPicture(outcome.path, 15 * 61, [](const QImage&) {}), 15 * 60);
}

// A disk that fills while the movie is written: the export fails, leaves no file, and its
// reason names the movie's file and the system's words.
TEST(MovieExport, AFullDiskFailsWithTheSystemsWords)
{
    const ExportRun& run = Wide720Run();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    SaveAviOutcome outcome;
    {
        FileSizeLimit limit(30000);
        outcome = Export(run, out.Path(), run.FirstSecond(0) + 1, run.FirstSecond(0) + 20, 0);
    }
    ASSERT_EQ(outcome.result, SaveAviResult::Failed);
    EXPECT_TRUE(outcome.error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(outcome.error);
    EXPECT_TRUE(outcome.error.contains(out.Path() + QStringLiteral("/.export.mp4.~rltmp-"))) << qPrintable(outcome.error);
    EXPECT_TRUE(QDir(out.Path()).isEmpty());
}

TEST(MovieExport, RecordingWithoutSoundGivesNoSoundStream)
{
    const ExportRun& run = GeneratedExportRun("silent", [](cardgen::Scenario& s) {
        s.audio = false;
        s.durationSeconds = 20;
    });
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    const qint64 start = run.FirstSecond(0) + 2;
    const SaveAviOutcome outcome = Export(run, out.Path(), start, start + 2, 0);
    ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
    const MovieInfo movie = ReadMovie(outcome.path);
    ASSERT_TRUE(movie.Video());
    EXPECT_EQ(movie.Audio(), nullptr);
}

// The time burnt in is the one of the entry the pane shows: a movie written from the playback
// load's entry gives the same picture; one written with the record's UTC time does not.
TEST(MovieExport, TimeItemIsThePanesTime)
{
    const ScopedTimeZone zone(kZoneWestDst);
    const ExportRun& run = GeneratedExportRun("time", [](cardgen::Scenario& s) {
        s.durationSeconds = 12;
        s.audio = false;
    });
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    const QString path = run.recordings.value(0);
    for (const int displayTime : {0, 1}) {
        SCOPED_TRACE(displayTime);
        FrameIndexOptions options;
        options.displayTime = displayTime;
        CInfoFrameIdx pane;
        ASSERT_EQ(pane.LoadIndex(path, 1, 0, options), 1) << qPrintable(pane.Error());
        int shown = -1;
        for (int i = 0; i < pane.Count() && shown < 0; ++i) {
            const QV_FrameHeader& h = pane.Entries()[size_t(i)].header;
            if (h.type == FRAME_VIDEO && h.channel == 0 && h.pictureKind == FRAME_KIND_I && i > 0)
                shown = i;
        }
        ASSERT_GE(shown, 0);
        const QV_FrameHeader shownHeader = pane.Entries()[size_t(shown)].header;
        // The second's pictures as the pane shows them.
        std::vector<std::pair<QV_FrameHeader, QByteArray>> second;
        for (int i = shown; i < pane.Count(); ++i) {
            const QV_FrameHeader h = pane.Entries()[size_t(i)].header;
            if (h.type != FRAME_VIDEO || h.channel != 0)
                continue;
            if (h.seconds != shownHeader.seconds)
                break;
            const QByteArrayView payload = pane.ReadVideoFrame(i, 0);
            ASSERT_FALSE(payload.isNull());
            second.push_back({h, QByteArray(payload.data(), payload.size())});
        }
        ASSERT_EQ(int(second.size()), run.scenario.fps);

        testenv::ScratchDir out;
        const SaveAviOutcome outcome =
            Export(run, out.Path(), shownHeader.seconds, shownHeader.seconds, OVERLAY_TIME, displayTime);
        ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
        const std::vector<QImage> exported = DecodePictures(outcome.path, 1);
        ASSERT_EQ(exported.size(), 1u);

        // The same pictures into the writer with the pane's records, or with records an hour off.
        auto reference = [&](qint64 shift, const QString& name) {
            CMovieWriter writer;
            writer.SetOverlaySettings(WriterSettings());
            const QString file = out.File(name);
            if (!writer.Open(file, run.scenario.width, run.scenario.height, run.scenario.fps, 0))
                return QImage();
            writer.SetOverlayText(OVERLAY_TIME, {}, {});
            for (auto [record, picture] : second) {
                record.seconds = quint32(record.seconds + shift);
                writer.WriteVideoFrame(reinterpret_cast<const std::uint8_t*>(picture.constData()),
                                       int(picture.size()), record);
            }
            writer.FlushVideo();
            writer.Close();
            const std::vector<QImage> decoded = DecodePictures(file, 1);
            return decoded.empty() ? QImage() : decoded.front();
        };
        const QRect box = TimeBox(shownHeader, exported.front().width(), exported.front().height());
        EXPECT_LT(MeanDifference(exported.front(), reference(0, QStringLiteral("pane.mp4")), box), 0.05);
        EXPECT_GT(MeanDifference(exported.front(), reference(-3600, QStringLiteral("other.mp4")), box), 0.5);
    }
}
