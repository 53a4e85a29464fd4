// The video export's worker against a fake movie output on generated recordings: the range
// across recordings, progress, stop, and failures, each of which leaves no file and an existing
// file of the chosen name as it was.
//
//   recording 0        recording 1        recording 2
//   |08:57:30 .. :59|  |08:58:00 .. :59|  |08:59:00 ..     |
//                 [ start ...... end ]          range across the first change

#include "ExportFixture.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/RecordingLayout.h"
#include "roadlens/export/SaveAviThreadProc.h"
#include "platform/OutputFiles.h"
#include "support/UserCopies.h"
#include "support/WithoutReadOverride.h"
#include "common/core/FailureText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>
// After GoogleTest: its skip macro.
#include "support/FailingCard.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct FakeOutput : IMovieOutput {
    struct Opened {
        QString path;
        int width = 0, height = 0, fps = 0, audio = 0;
    };
    std::vector<Opened> opened;
    std::uint32_t mask = 0;
    QString first, second;
    std::vector<QV_FrameHeader> pictures; // header of each picture, repeats included
    int repeats = 0;
    std::vector<QV_FrameHeader> decoded; // pictures decoded only
    std::vector<std::pair<std::int64_t, int>> sound; // where each block goes, and its byte count
    int closed = 0;
    // Failures: the call number (1-based) that fails; 0 never.
    bool failOpen = false;
    int failPicture = 0;
    int failSound = 0;
    std::function<void(int pictures)> onPicture;
    QString writeError; // what WriteError() says
    Refusal refusal;    // what LastRefusal() says

    int Open(const QString& fileName, int width, int height, int fps, int withAudio) override
    {
        opened.push_back({fileName, width, height, fps, withAudio});
        if (failOpen)
            return 0;
        testenv::WriteAll(fileName, "movie");
        return 1;
    }
    void SetOverlayText(std::uint32_t m, const QString& a, const QString& b) override
    {
        mask = m;
        first = a;
        second = b;
    }
    int WriteVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record) override
    {
        pictures.push_back(record);
        if (!data || size == 0)
            ++repeats;
        if (onPicture)
            onPicture(int(pictures.size()));
        return int(pictures.size()) == failPicture ? 0 : 1;
    }
    int DecodeVideoFrame(const std::uint8_t*, int, const QV_FrameHeader& record) override
    {
        decoded.push_back(record);
        return 1;
    }
    int WriteAudioFrameAt(std::int64_t at, const std::uint8_t*, int size) override
    {
        sound.push_back({at, size});
        return int(sound.size()) == failSound ? 0 : 1;
    }
    int FlushVideo() override { return 1; }
    int Close() override
    {
        ++closed;
        return 1;
    }
    QString WriteError() const override { return writeError; }
    Refusal LastRefusal() const override { return refusal; }
};

struct ProgressLog : ISaveAviSink {
    int count = -1;
    std::vector<std::pair<int, int>> steps;
    void Begin(int c) override { count = c; }
    void Progress(int position, int percent) override { steps.push_back({position, percent}); }
};

const ExportRun& WorkerRun()
{
    return GeneratedExportRun("worker");
}

// The worker's card with its indexes damaged by a generator variant; unwritten records hold
// `fill` from `from` percent of the records on.
const ExportRun& DamagedRun(const char* variant, cardgen::IndexFill fill = cardgen::IndexFill::Zeros, int from = 50)
{
    return GeneratedExportRun("worker, " + std::string(variant) + ' ' + std::to_string(int(fill)) + ' ' + std::to_string(from),
                              [&](cardgen::Scenario& s) {
                                  cardgen::ApplyVariant(s.variants, QLatin1String(variant));
                                  s.variants.unwrittenFill = fill;
                                  s.variants.unwrittenFromPercent = from;
                              });
}

SaveAviJob JobFor(const ExportRun& run, const QString& folder, qint64 start, qint64 end)
{
    SaveAviJob job;
    job.recordingPath = run.recordings.value(0);
    job.folder = folder;
    job.name = QStringLiteral("clip");
    job.startSecond = start;
    job.endSecond = end;
    job.audio = true;
    job.overlayMask = 0x1FFF;
    job.following = run.Following(job.recordingPath);
    return job;
}

// An existing movie of the chosen name, which no failure may touch.
QString PlantOldMovie(const testenv::ScratchDir& out)
{
    const QString path = out.File(QStringLiteral("clip.mp4"));
    testenv::WriteAll(path, "old movie");
    return path;
}

void ExpectOnlyOldMovie(const testenv::ScratchDir& out)
{
    EXPECT_EQ(QDir(out.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("clip.mp4")});
    EXPECT_EQ(testenv::ReadAll(out.File(QStringLiteral("clip.mp4"))), QByteArray("old movie"));
}

} // namespace

// A range across recordings; over recordings whose indexes end half-way or hold records never
// written (as a recorder that lost power leaves them) too, whose pictures after the last usable
// record come from the data file as they play, and over indexes swapped between recordings,
// which are read from their data files.
TEST(SaveAviWorker, RangeAcrossRecordingsHoldsTheRateForEverySecondWithProgress)
{
    const struct {
        const char* name;
        std::function<const ExportRun&()> run;
        int lastRecording; // the range ends 3 s into this one
    } cases[] = {
        {"whole indexes", WorkerRun, 1},
        {"indexes cut short", []() -> const ExportRun& { return DamagedRun("cut-index"); }, 2},
        {"index records zeroed from the half", []() -> const ExportRun& { return DamagedRun("unwritten-index-records"); }, 2},
        {"every index record 0xFF",
         []() -> const ExportRun& { return DamagedRun("unwritten-index-records", cardgen::IndexFill::Ones, 0); }, 2},
        {"indexes swapped", []() -> const ExportRun& { return DamagedRun("swapped-index"); }, 2},
        {"a stretch of another index in each", []() -> const ExportRun& { return DamagedRun("foreign-index-stretch"); }, 2},
        {"a block of another index in each", []() -> const ExportRun& { return DamagedRun("foreign-index-block"); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportRun& run = c.run();
        ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
        ASSERT_GE(run.recordings.size(), 3);
        testenv::ScratchDir out;
        const QString old = PlantOldMovie(out);
        const qint64 start = run.LastSecond(0) - 2;
        const qint64 end = run.FirstSecond(c.lastRecording) + 3;
        const int count = int(end - start + 1);
        FakeOutput output;
        ProgressLog progress;
        std::atomic<bool> stop{false};
        const SaveAviOutcome outcome = SaveAviThreadProc(JobFor(run, out.Path(), start, end), output, stop, progress);

        ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
        ASSERT_EQ(output.opened.size(), 1u);
        EXPECT_NE(output.opened[0].path, old);
        EXPECT_EQ(platform::TemporaryFinalName(QFileInfo(output.opened[0].path).fileName()), QStringLiteral("clip.mp4"));
        EXPECT_EQ(QFileInfo(output.opened[0].path).absolutePath(), out.Path());
        EXPECT_EQ(output.opened[0].width, 352);
        EXPECT_EQ(output.opened[0].height, 240);
        EXPECT_EQ(output.opened[0].fps, 10);
        EXPECT_EQ(output.opened[0].audio, 1);
        EXPECT_EQ(output.mask, 0x1FFFu);
        EXPECT_EQ(output.first, run.scenario.vehicleId);
        EXPECT_EQ(output.second, run.scenario.driverId);

        // Every second of the range, its local time handed on with its pictures.
        ASSERT_EQ(int(output.pictures.size()), 10 * count);
        EXPECT_EQ(output.repeats, 0);
        EXPECT_TRUE(output.decoded.empty()) << "the range begins with a key picture";
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(qint64(output.pictures[size_t(k * 10)].seconds), start + k) << k;
        // The sound of the range, each record following the one before.
        std::int64_t next = 0;
        for (const auto& [at, size] : output.sound) {
            EXPECT_EQ(at, next);
            next = at + size;
        }
        EXPECT_EQ(next, std::int64_t(IMovieOutput::kSoundRate) * count);
        EXPECT_EQ(output.closed, 1);

        // The bar runs a second ahead of the text.
        EXPECT_EQ(progress.count, count);
        std::vector<std::pair<int, int>> expected{{0, 0}};
        for (int k = 0; k < count; ++k)
            expected.push_back({k + 2, int(100.0 * (k + 1) / count)});
        EXPECT_EQ(progress.steps, expected);

        EXPECT_EQ(outcome.path, old);
        EXPECT_EQ(testenv::ReadAll(old), QByteArray("movie"));
        EXPECT_EQ(QDir(out.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("clip.mp4")});
    }
}

TEST(SaveAviWorker, StopDeletesTheMovieAndKeepsTheOldFile)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    PlantOldMovie(out);
    std::atomic<bool> stop{false};
    FakeOutput output;
    output.onPicture = [&](int n) {
        if (n == 25)
            stop = true;
    };
    ProgressLog progress;
    const qint64 start = run.FirstSecond(0) + 5;
    const SaveAviOutcome outcome = SaveAviThreadProc(JobFor(run, out.Path(), start, start + 20), output, stop, progress);
    EXPECT_EQ(outcome.result, SaveAviResult::Stopped);
    EXPECT_EQ(output.pictures.size(), 25u);
    EXPECT_EQ(output.closed, 1);
    ExpectOnlyOldMovie(out);
}

TEST(SaveAviWorker, StopBeforeTheMovieBeganEndsWithoutAMessage)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    FakeOutput output;
    std::atomic<bool> stop{false};
    // Stop comes while the index loads (a password prompt, a long rebuild).
    struct StopAtBegin : ProgressLog {
        std::atomic<bool>* stop;
        void Begin(int c) override
        {
            ProgressLog::Begin(c);
            *stop = true;
        }
    } stopping;
    stopping.stop = &stop;
    const qint64 start = run.FirstSecond(0) + 5;
    const SaveAviOutcome outcome = SaveAviThreadProc(JobFor(run, out.Path(), start, start + 3), output, stop, stopping);
    EXPECT_EQ(outcome.result, SaveAviResult::None);
    EXPECT_TRUE(output.opened.empty());
    EXPECT_TRUE(QDir(out.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(SaveAviWorker, FailuresEndWithAnErrorAndNoFile)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir broken;
    const QString notARecording = broken.File(QStringLiteral("0000002_20240514_085800.mdt"));
    testenv::WriteAll(notARecording, QByteArray(4096, 'x'));
    // The first recording with a data header that gives no frame rate.
    const QString noRate = broken.File(QFileInfo(run.recordings[0]).fileName());
    QFile::copy(run.recordings[0], noRate);
    QFile::copy(QString(run.recordings[0]).replace(QLatin1String(".mdt"), QLatin1String(".mdx")),
                QString(noRate).replace(QLatin1String(".mdt"), QLatin1String(".mdx")));
    {
        QByteArray bytes = testenv::ReadAll(noRate);
        bytes[36 + 144] = 0;
        testenv::WriteAll(noRate, bytes);
    }

    const qint64 nearEnd = run.LastSecond(0) - 2;
    const QString movie = QStringLiteral("clip.mp4");
    const struct {
        const char* name;
        std::function<void(FakeOutput&, SaveAviJob&)> arrange;
        bool opened;
        QStringList reason; // what the message's reason holds
    } cases[] = {
        {"the movie cannot be begun",
         [](FakeOutput& o, SaveAviJob&) {
             o.failOpen = true;
             o.refusal = {false, QStringLiteral("the video encoder cannot be set up")};
         },
         true, {movie, QStringLiteral("the video encoder cannot be set up")}},
        {"a picture is not written",
         [](FakeOutput& o, SaveAviJob&) {
             o.failPicture = 7;
             o.writeError = QStringLiteral("No space left on device");
         },
         true, {movie, QStringLiteral("No space left on device")}},
        {"a picture does not decode",
         [](FakeOutput& o, SaveAviJob&) {
             o.failPicture = 3;
             o.refusal = {true, QStringLiteral("does not decode: Invalid data found when processing input")};
         },
         true, {QFileInfo(run.recordings[0]).fileName(),
                QStringLiteral("0 does not decode: Invalid data found when processing input"),
                QStringLiteral(": its picture of 2024-05-14 08:5")}},
        {"the encoder refuses a picture",
         [](FakeOutput& o, SaveAviJob&) {
             o.failPicture = 3;
             o.refusal = {false, QStringLiteral("the video encoder refused a picture: Cannot allocate memory")};
         },
         true, {movie, QStringLiteral("the video encoder refused a picture: Cannot allocate memory")}},
        {"sound is not written", [](FakeOutput& o, SaveAviJob&) { o.failSound = 2; }, true,
         {movie, QStringLiteral("the movie writer failed")}},
        {"the following recording cannot be loaded",
         [&](FakeOutput&, SaveAviJob& j) { j.following = {notARecording}; }, true, {notARecording}},
        {"no I-frame at or after the start",
         [&](FakeOutput&, SaveAviJob& j) {
             j.startSecond = run.LastSecond(run.recordings.size() - 1) + 10;
             j.endSecond = j.startSecond + 5;
         },
         false, {QStringLiteral("no key picture of camera 1 in the range")}},
        {"the recording gives no frame rate", [&](FakeOutput&, SaveAviJob& j) { j.recordingPath = noRate; }, false,
         {noRate, QStringLiteral("gives no frame rate")}},
        {"the playing recording cannot be loaded",
         [&](FakeOutput&, SaveAviJob& j) { j.recordingPath = notARecording; }, false, {notARecording}},
        {"an empty range", [&](FakeOutput&, SaveAviJob& j) { j.endSecond = j.startSecond - 1; }, false,
         {QStringLiteral("The range ends before it begins.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir out;
        PlantOldMovie(out);
        FakeOutput output;
        SaveAviJob job = JobFor(run, out.Path(), nearEnd, nearEnd + 6);
        c.arrange(output, job);
        ProgressLog progress;
        std::atomic<bool> stop{false};
        testenv::TraceCapture trace;
        const WithoutReadOverride lowered;
        const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, progress);
        EXPECT_EQ(outcome.result, SaveAviResult::Failed);
        EXPECT_FALSE(outcome.error.isEmpty());
        EXPECT_EQ(output.opened.size(), c.opened ? 1u : 0u);
        ExpectOnlyOldMovie(out);
        // The reason goes to the trace; a failed write names the file and the system's words.
        EXPECT_TRUE(trace.Text().contains(outcome.error)) << qPrintable(trace.Text());
        // And every message says why.
        for (const QString& part : c.reason)
            EXPECT_TRUE(outcome.reason.contains(part)) << qPrintable(outcome.reason) << " lacks " << qPrintable(part);
        if (!output.writeError.isEmpty()) {
            EXPECT_TRUE(outcome.error.contains(output.writeError)) << qPrintable(outcome.error);
            EXPECT_TRUE(outcome.error.contains(output.opened[0].path)) << qPrintable(outcome.error);
        }
    }
}

namespace {

// What a movie was given, as comparable values: each picture written (repeats included) and
// decoded only, by its place and time, and each sound block's place and size.
std::vector<std::array<qint64, 4>> Given(const FakeOutput& output)
{
    std::vector<std::array<qint64, 4>> all;
    for (const auto* list : {&output.pictures, &output.decoded}) {
        for (const QV_FrameHeader& h : *list)
            all.push_back({h.UtcMs(), qint64(h.payloadOffset), qint64(h.payloadSize), h.pictureKind});
        all.push_back({-1, 0, 0, 0});
    }
    for (const auto& [at, size] : output.sound)
        all.push_back({at, size, 0, 0});
    return all;
}

struct Exported {
    SaveAviOutcome outcome;
    FakeOutput output;
};

// The movie of the range from `path` (and the recordings `after` it), or into `path` from
// recording 0.
std::unique_ptr<Exported> Export(const ExportRun& run, const QString& folder, const QString& path, bool fromIt,
                                 const QStringList& after, qint64 start, qint64 end)
{
    auto done = std::make_unique<Exported>();
    SaveAviJob job = JobFor(run, folder, start, end);
    if (fromIt)
        job.recordingPath = path;
    job.following = fromIt ? after : QStringList{path} + after;
    job.listed = [listed = job.following](const QString&) { return listed; };
    ProgressLog progress;
    std::atomic<bool> stop{false};
    done->outcome = SaveAviThreadProc(job, done->output, stop, progress);
    return done;
}

} // namespace

// On a worn card whose second recording reads only up to half-way: the movie of a range inside
// what reads, from it or across into it, is given the same pictures and sound as from a copy of
// the card cut where its reads stop. A range reaching past the failure ends there, saying so
// (the recording, the byte, the system's words, the last picture): the movie the cut copy gives
// where no recording follows, none of the next recording.
TEST(SaveAviWorker, ARecordingReadOnlyPartWayOnAWornCardIsExportedUpToWhereItsReadsStop)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    const QString& second = run.recordings[1];
    const QString name = QFileInfo(second).fileName();
    const QString index = QString(second).replace(QLatin1String(".mdt"), QLatin1String(".mdx"));
    const QByteArray bytes = testenv::ReadAll(second);
    FailingCard card;
    ASSERT_TRUE(card.Put(QFileInfo(index).fileName(), testenv::ReadAll(index)));
    card.Fail(name, bytes, bytes.size() / 2);
    MAKE_FAILING_CARD_OR_SKIP(card);
    const QString failing = card.Path(name);
    CInfoFrameIdx head;
    ASSERT_EQ(head.LoadIndexForExport(failing, {}), 1) << qPrintable(head.Error());
    ASSERT_GT(head.UnreadFrom(), bytes.size() / 4);
    testenv::ScratchDir copy;
    const QString cut = copy.File(name);
    ASSERT_TRUE(testenv::WriteAll(cut, bytes.left(head.UnreadFrom())));
    ASSERT_TRUE(QFile::copy(index, QString(cut).replace(QLatin1String(".mdt"), QLatin1String(".mdx"))));
    const qint64 last = head.EndTime() / 1000; // the second of the last picture that reads
    ASSERT_GT(last, run.FirstSecond(1) + 10);

    for (const bool fromIt : {true, false}) {
        for (const bool past : {false, true}) {
            SCOPED_TRACE(std::string(fromIt ? "from it" : "across into it") + (past ? ", past the failure" : ", inside"));
            const qint64 start = fromIt ? run.FirstSecond(1) + 2 : run.LastSecond(0) - 3;
            const qint64 end = past ? run.FirstSecond(2) + 5 : last - 3;
            testenv::ScratchDir out;
            const QStringList more{run.recordings[2]};
            const auto worn = Export(run, out.Path(), failing, fromIt, more, start, end);
            const auto sound = Export(run, out.Path(), cut, fromIt, past ? QStringList() : more, start, end);
            ASSERT_EQ(worn->outcome.result, SaveAviResult::Finished) << qPrintable(worn->outcome.error);
            ASSERT_EQ(sound->outcome.result, SaveAviResult::Finished) << qPrintable(sound->outcome.error);
            EXPECT_GT(worn->output.pictures.size(), 50u);
            EXPECT_TRUE(Given(worn->output) == Given(sound->output)) << "the same movie as from the cut copy";
            EXPECT_EQ(worn->outcome.frames, sound->outcome.frames);
            EXPECT_TRUE(worn->outcome.endedEarlyAt.isEmpty());
            EXPECT_EQ(worn->outcome.readStop.isEmpty(), !past);
            if (!past)
                continue;
            EXPECT_EQ(sound->outcome.endedEarlyAt, cut);
            EXPECT_TRUE(worn->outcome.readStop.contains(QStringLiteral("%1 could not be read from byte %2 on: %3")
                                                            .arg(failing).arg(head.UnreadFrom()).arg(SystemWords(EIO))))
                << qPrintable(worn->outcome.readStop);
            EXPECT_EQ(worn->outcome.lastPicturePath, failing);
            EXPECT_EQ(worn->outcome.lastPictureMs, worn->output.pictures.back().UtcMs());
            EXPECT_EQ(worn->outcome.lastPictureMs / 1000, last);
        }
    }
}

// A recording of the range of which nothing can be read (its headers failing on a worn card, no
// permission) ends the movie before it, saying so with the file and the system's words, never
// "not a recording": the movie given where the recordings end there.
TEST(SaveAviWorker, ARecordingOfTheRangeThatCannotBeReadEndsTheMovieBeforeIt)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    const QString name = QFileInfo(run.recordings[1]).fileName();
    testenv::ScratchDir broken;
    const QString unreadable = broken.File(name);
    ASSERT_TRUE(QFile::copy(run.recordings[1], unreadable));
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    FailingCard card;
    card.Fail(name, testenv::ReadAll(run.recordings[1]));
    const bool worn = card.Make();
    ASSERT_TRUE(worn || card.NotHere()) << qPrintable(card.Why());
    const qint64 start = run.LastSecond(0) - 2, end = run.FirstSecond(1) + 3;
    testenv::ScratchDir out;
    const auto alone = Export(run, out.Path(), run.recordings[0], true, {}, start, end);
    ASSERT_EQ(alone->outcome.result, SaveAviResult::Finished) << qPrintable(alone->outcome.error);
    const struct {
        const char* name;
        QString path;
        QString line;
    } cases[] = {
        {"its headers fail on a worn card", card.Path(name), QStringLiteral("%1 could not be read: %2").arg(card.Path(name), SystemWords(EIO))},
        {"without permission", unreadable, unreadable + ": " + SystemWords(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!worn && c.path == card.Path(name))
            continue; // no worn card here
        const WithoutReadOverride lowered;
        const auto movie = Export(run, out.Path(), c.path, false, {run.recordings[2]}, start, end);
        ASSERT_EQ(movie->outcome.result, SaveAviResult::Finished) << qPrintable(movie->outcome.error);
        EXPECT_TRUE(movie->outcome.readStop.contains(c.line)) << qPrintable(movie->outcome.readStop);
        EXPECT_FALSE(movie->outcome.readStop.contains(QStringLiteral("not a recording")));
        EXPECT_EQ(movie->outcome.lastPicturePath, run.recordings[0]);
        EXPECT_TRUE(Given(movie->output) == Given(alone->output));
    }
}

// The dialog's length walk reads the range and writes nothing: no file made in the job's folder
// (the dialog gives it none, so that was the program's working folder), none of its own there
// removed, no descriptor kept; a folder it cannot write to does not keep it from the length.
TEST(SaveAviWorker, TheLengthWalkMakesNoFileAndKeepsNoDescriptor)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    const qint64 start = run.FirstSecond(0) + 1;
    const auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
    };
    // A temporary a killed export left: only an export's own start removes it.
    const QString left = out.File(QStringLiteral(".clip.mp4.~rltmp-abcdef.tmp"));
    ASSERT_TRUE(QFile(left).open(QIODevice::WriteOnly));
    const auto before = descriptors();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(SaveAviMovieSeconds(JobFor(run, out.Path(), start, start + 3)), 4);
    EXPECT_EQ(descriptors(), before);
    EXPECT_EQ(QDir(out.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(left).fileName()});
    EXPECT_EQ(SaveAviMovieSeconds(JobFor(run, out.File(QStringLiteral("missing")), start, start + 3)), 4);
}

// An export killed while it writes leaves its hidden temporary; the next movie begun in that
// folder removes it and traces it. A temporary another export still writes (locked) stays, as
// do the users' files, hidden movies among them.
TEST(SaveAviWorkerDeathTest, KilledExportsTemporaryGoesWithTheNextExport)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    const qint64 start = run.FirstSecond(0) + 5;
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            FakeOutput output;
            output.onPicture = [](int n) {
                if (n == 5)
                    ::kill(::getpid(), SIGKILL);
            };
            ProgressLog progress;
            std::atomic<bool> stop{false};
            SaveAviThreadProc(JobFor(run, out.Path(), start, start + 3), output, stop, progress);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");
    const QStringList left = QDir(out.Path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(platform::TemporaryFinalName(left[0]), QStringLiteral("clip.mp4")) << qPrintable(left[0]);

    QString held;
    const int holder = platform::CreateLockedTemporary(out.File(QStringLiteral("other.mp4")), 0600, &held);
    ASSERT_GE(holder, 0);
    ASSERT_TRUE(testenv::WriteUserCopies(out.Path()));
    FakeOutput output;
    ProgressLog progress;
    std::atomic<bool> stop{false};
    testenv::TraceCapture trace;
    const SaveAviOutcome outcome = SaveAviThreadProc(JobFor(run, out.Path(), start, start + 1), output, stop, progress);
    const QString traced = trace.Text();
    ::close(holder);
    ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
    EXPECT_TRUE(traced.contains(out.File(left[0]))) << qPrintable(traced);
    QStringList expected = testenv::UserCopyNames();
    expected << QFileInfo(held).fileName() << QStringLiteral("clip.mp4");
    expected.sort();
    EXPECT_EQ(QDir(out.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(testenv::LostUserCopies(out.Path()), QStringList());
}

TEST(SaveAviWorker, WithoutAFollowingRecordingTheMovieEndsWithTheLast)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir out;
    FakeOutput output;
    const qint64 start = run.LastSecond(0) - 1;
    SaveAviJob job = JobFor(run, out.Path(), start, start + 10);
    job.audio = false;
    job.following.clear();
    ProgressLog progress;
    std::atomic<bool> stop{false};
    const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, progress);
    EXPECT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
    EXPECT_EQ(output.pictures.size(), 20u);
    EXPECT_EQ(output.opened.at(0).audio, 0);
    EXPECT_TRUE(output.sound.empty());
    EXPECT_TRUE(QFileInfo::exists(out.File(QStringLiteral("clip.mp4"))));
}

// The recordings of the range are those the lists held at Start. One that can no longer be had
// on the way fails the export, the movie's temporary goes and the reason names the recording:
// lists emptied under it or the player's recording closed (the card removed: the recording's
// file may still read), or one gone while still listed (why it cannot be loaded, no removed card).
TEST(SaveAviWorker, ARecordingOfTheRangeLostOnTheWayFailsTheExportAndSaysWhy)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    ASSERT_GE(run.recordings.size(), 3);
    testenv::ScratchDir card;
    const QString gone = card.File(QFileInfo(run.recordings[1]).fileName());
    std::atomic<bool> emptied{false};
    const auto lists = [&](const QString& path) { return emptied ? QStringList() : run.Following(path); };
    const struct {
        const char* name;
        std::function<void(SaveAviJob&)> arrange;
        int emptiedAt; // the picture after which the lists are empty; 0 never
        QString lost;
        bool cardRemoved;
    } cases[] = {
        {"the lists emptied", [&](SaveAviJob& j) { j.listed = lists; }, 5, run.recordings[1], true},
        {"the lists emptied in the second recording",
         [&](SaveAviJob& j) {
             j.listed = lists;
             j.endSecond = run.FirstSecond(2) + 2;
         },
         50, run.recordings[2], true},
        {"a recording gone while still listed",
         [&](SaveAviJob& j) {
             j.following = QStringList{gone, run.recordings[2]};
             j.listed = [listed = j.following](const QString&) { return listed; };
         },
         0, gone, false},
        {"the playing recording closed where none follows in the lists",
         [&](SaveAviJob& j) {
             j.following = QStringList{gone};
             j.playingClosed = [&] { return bool(emptied); };
         },
         5, gone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir out;
        PlantOldMovie(out);
        emptied = false;
        FakeOutput output;
        output.onPicture = [&](int n) {
            if (n == c.emptiedAt)
                emptied = true;
        };
        SaveAviJob job = JobFor(run, out.Path(), run.LastSecond(0) - 2, run.FirstSecond(1) + 3);
        c.arrange(job);
        ProgressLog progress;
        std::atomic<bool> stop{false};
        testenv::TraceCapture trace;
        const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, progress);
        EXPECT_EQ(outcome.result, SaveAviResult::Failed);
        EXPECT_EQ(outcome.cardRemoved, c.cardRemoved);
        EXPECT_TRUE(outcome.reason.contains(c.lost)) << qPrintable(outcome.reason);
        EXPECT_TRUE(trace.Text().contains(outcome.error)) << qPrintable(trace.Text());
        EXPECT_EQ(output.closed, 1);
        ExpectOnlyOldMovie(out);
    }
}

// A Start in a dialog left open after its card went: the playing recording closed and its file
// gone fail the export as a card removed; a file gone while the player still holds it does not.
TEST(SaveAviWorker, ARecordingGoneBeforeStartIsCalledRemovedOnlyWhenThePlayerClosedIt)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir card;
    const QString gone = card.File(QFileInfo(run.recordings.value(0)).fileName());
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "still held");
        testenv::ScratchDir out;
        PlantOldMovie(out);
        FakeOutput output;
        SaveAviJob job = JobFor(run, out.Path(), run.FirstSecond(0), run.FirstSecond(0) + 3);
        job.recordingPath = gone;
        job.playingClosed = [closed] { return closed; };
        ProgressLog progress;
        std::atomic<bool> stop{false};
        const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, progress);
        EXPECT_EQ(outcome.result, SaveAviResult::Failed);
        EXPECT_EQ(outcome.cardRemoved, closed);
        EXPECT_TRUE(outcome.reason.contains(gone)) << qPrintable(outcome.reason);
        ExpectOnlyOldMovie(out);
    }
}

// A recording that can no longer be loaded (unreadable, or gone with its card), named after the
// range's end: the range lay in the gap before it, and the movie is whole up to its end; one
// named inside the range fails it.
TEST(SaveAviWorker, ARecordingLostAfterTheRangeLeavesTheMovieWhole)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    const qint64 start = run.LastSecond(0) - 1;
    const qint64 end = start + 10;
    for (const bool gone : {false, true})
    for (const qint64 begins : {end + 20, end - 3}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(begins).arg(gone ? "gone" : "unreadable").toStdString());
        testenv::ScratchDir card;
        const QString lost = card.File(
            QStringLiteral("0000000009_%1_001.mdt")
                .arg(QDateTime::fromSecsSinceEpoch(begins, QTimeZone::utc()).toString(QStringLiteral("yyyyMMdd_HHmmss"))));
        if (!gone)
            testenv::WriteAll(lost, QByteArray(4096, 'x'));
        testenv::ScratchDir out;
        FakeOutput output;
        SaveAviJob job = JobFor(run, out.Path(), start, end);
        job.audio = false;
        job.following = {lost};
        ProgressLog progress;
        std::atomic<bool> stop{false};
        const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, progress);
        if (begins > end) {
            ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
            EXPECT_EQ(output.pictures.size(), 10u * (end - start + 1)) << "the last picture stands to the end";
            EXPECT_TRUE(QFileInfo::exists(out.File(QStringLiteral("clip.mp4"))));
        } else {
            EXPECT_EQ(outcome.result, SaveAviResult::Failed);
            EXPECT_TRUE(outcome.reason.contains(lost)) << qPrintable(outcome.reason);
            EXPECT_TRUE(QDir(out.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
}

// A recording whose data file is cut off before its index ends: the movie holds what is whole
// and the outcome names the recording, so that the dialog does not call it complete.
TEST(SaveAviWorker, AMovieEndingAtACutRecordingSaysSo)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    testenv::ScratchDir card;
    const QString data = card.File(QFileInfo(run.recordings[1]).fileName());
    QString index = data;
    index.replace(QLatin1String(".mdt"), QLatin1String(".mdx"));
    ASSERT_TRUE(QFile::copy(run.recordings[1], data));
    ASSERT_TRUE(QFile::copy(QString(run.recordings[1]).replace(QLatin1String(".mdt"), QLatin1String(".mdx")), index));
    ASSERT_TRUE(QFile::resize(data, QFileInfo(data).size() / 2));

    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "whole");
        testenv::ScratchDir out;
        FakeOutput output;
        SaveAviJob job = JobFor(run, out.Path(), run.FirstSecond(1) + 1, run.LastSecond(1) - 1);
        job.recordingPath = cut ? data : run.recordings[1];
        job.following.clear();
        ProgressLog progress;
        std::atomic<bool> stop{false};
        const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, progress);
        EXPECT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
        EXPECT_EQ(outcome.endedEarlyAt, cut ? data : QString());
        EXPECT_TRUE(QFileInfo::exists(out.File(QStringLiteral("clip.mp4"))));
    }
}

// The movie is written under a private temporary name; it ends with the mode any new file of
// the user's gets.
TEST(SaveAviWorker, TheMovieGetsTheUsersUsualMode)
{
    const ExportRun& run = WorkerRun();
    ASSERT_TRUE(run.error.isEmpty()) << qPrintable(run.error);
    for (const auto& [mask, mode] : {std::pair{mode_t(022), 0644}, std::pair{mode_t(077), 0600}, std::pair{mode_t(002), 0664}}) {
        testenv::ScratchDir out;
        FakeOutput output;
        SaveAviJob job = JobFor(run, out.Path(), run.FirstSecond(0) + 1, run.FirstSecond(0) + 2);
        ProgressLog progress;
        std::atomic<bool> stop{false};
        const mode_t old = ::umask(mask);
        const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, progress);
        ::umask(old);
        ASSERT_EQ(outcome.result, SaveAviResult::Finished) << qPrintable(outcome.error);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(outcome.path).constData(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 0777), mode) << std::oct << mask;
    }
}
