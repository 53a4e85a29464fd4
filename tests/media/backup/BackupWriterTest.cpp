// The backup writer on a generated card of three recordings split on the minute, two cameras,
// sound, GPS and tachograph records. The recorder's clock runs at UTC+2; the run crosses the
// spring daylight-saving change of New York (07:00 UTC):
//
//   recording   0                      1                      2
//   UTC         06:59:00 ------------- 07:00:00 ------------- 07:01:00 --- 07:01:30
//   recorder    08:59:00               09:00:00               09:01:00     09:01:30
//   KST-9       15:59:00               16:00:00               16:01:00
//   New York    01:59:00 EST           03:00:00 EDT           03:01:00
//
// The player holds recording 0 (channel 0, display times); the writer walks on into 1 and 2.
// The same card once more with each index damaged as a recorder that lost power leaves it (cut
// half-way, or of full length with records it never wrote), or swapped by a user copying files.
#include "roadlens/media/backup/BackupNames.h"
#include "roadlens/media/backup/BackupSets.h"
#include "roadlens/media/backup/CBackupWriter.h"
#include "tools/cardgen/CCardGenerator.h"
#include "codec/FileSizeLimit.h"
#include "common/card/RecordingNames.h"
#include "common/core/FailureText.h"
#include "common/core/TimeBase.h"
#include "platform/PrivateProfile.h"
#include "roadlens/store/MemoText.h"
#include "roadlens/store/CRecordLocalTime.h"
#include "roadlens/store/QV_DataHeader.h"
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"
#include "support/UserCopies.h"
#include "support/WithoutReadOverride.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
// After GoogleTest: its skip macro.
#include "support/FailingCard.h"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct Card {
    testenv::ScratchDir dir;
    cardgen::CardManifest manifest;
    QStringList paths; // the three recordings' data files, in order
};

// How the card's indexes are damaged: a generator variant (none when null), and for unwritten
// records what they hold from which percentage of the records on.
struct Damage {
    const char* variant = nullptr;
    cardgen::IndexFill fill = cardgen::IndexFill::Zeros;
    int from = 50;
};

const Card& ThreeRecordings(const Damage& damage = {})
{
    static std::map<std::string, std::unique_ptr<Card>> cards;
    std::unique_ptr<Card>& card =
        cards[std::string(damage.variant ? damage.variant : "") + ' ' + std::to_string(int(damage.fill)) + ' ' +
              std::to_string(damage.from)];
    if (!card) {
        cardgen::Scenario s;
        s.seed = 29;
        s.start = SYSTEMTIME{2024, 3, 0, 10, 8, 59, 0, 0};
        s.utcOffsetMinutes = 120;
        s.durationSeconds = 150;
        s.width = 352;
        s.height = 240;
        s.fps = 2;
        s.gop = 2;
        s.gpsRate = 1;
        s.channels = 2;
        s.eventCount = 0;
        s.picture = cardgen::PictureSource::Plain;
        s.layout = cardgen::Layout::Flat;
        if (damage.variant)
            EXPECT_TRUE(cardgen::ApplyVariant(s.variants, QLatin1String(damage.variant)));
        s.variants.unwrittenFill = damage.fill;
        s.variants.unwrittenFromPercent = damage.from;
        card = std::make_unique<Card>();
        av_log_set_level(AV_LOG_ERROR);
        QString error;
        EXPECT_TRUE(cardgen::GenerateCard(s, card->dir.Path(), &error, &card->manifest)) << qPrintable(error);
        for (const cardgen::ManifestRecording& r : card->manifest.recordings)
            card->paths << r.dataPath;
    }
    return *card;
}

class FakeProgress : public IBackupProgress {
public:
    void CategoryCreated(const QString& category) override { created << category; }
    void CopyingChanged(bool copying) override { changes.push_back(copying); }
    void SetProgressRange(int maximum) override { range = maximum; }
    void SetProgressPos(int position) override
    {
        positions.push_back(position);
        if (onPosition)
            onPosition();
    }

    QStringList created;
    std::vector<bool> changes;
    int range = -1;
    std::vector<int> positions;
    std::function<void()> onPosition;
};

SYSTEMTIME At(const char* text)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return SYSTEMTIME{uint16_t(t.date().year()), uint16_t(t.date().month()), 0, uint16_t(t.date().day()),
                      uint16_t(t.time().hour()), uint16_t(t.time().minute()), uint16_t(t.time().second()), 0};
}

FrameIndexOptions Options(int displayTime, int smart = 0)
{
    FrameIndexOptions o;
    o.displayTime = displayTime;
    o.smartCalibration = smart;
    return o;
}

// One backup run: the playing index of recording 0, the following recordings from the card.
struct BackupRun {
    explicit BackupRun(const QString& backupFolder, FrameIndexOptions options, const Damage& damage = {})
        : card(ThreeRecordings(damage)), options(options)
    {
        request.backupFolder = backupFolder;
        request.category = QStringLiteral("Accident");
        request.vehicle = QStringLiteral("B-RL 2024");
        request.driver = QStringLiteral("K. M\u00fcller");
        request.memoTitle = QStringLiteral("Crossing");
        request.memo = QStringLiteral("Red light\nleft lane");
        request.options = options;
        for (size_t i = 0; i < request.mask.size(); ++i)
            request.mask[i] = uint8_t(i * 7);
        EXPECT_EQ(playing.LoadIndex(card.paths[0], 1, 0, options), 1) << qPrintable(playing.Error());
    }
    int Go(const SYSTEMTIME& start, const SYSTEMTIME& end)
    {
        request.rangeStart = start;
        request.rangeEnd = end;
        request.following = Listed(playing.GetFilePath().isEmpty() ? card.paths[0] : playing.GetFilePath());
        return writer.Run(request, playing);
    }
    // The recordings after `path` as the lists hold them: the card's, unless overridden.
    QStringList Listed(const QString& path) const
    {
        const QStringList& all = card.paths;
        const qsizetype i = all.indexOf(path);
        if (emptied)
            return QStringList();
        if (lists)
            return lists(path);
        if (i == 0 && !nextOverride.isEmpty())
            return QStringList{nextOverride} + all.mid(2);
        if (i == 0)
            return afterFirst + all.mid(1) + afterLast;
        return i >= 0 ? all.mid(i + 1) : QStringList();
    }

    const Card& card;
    FrameIndexOptions options;
    BackupRequest request;
    CInfoFrameIdx playing;
    FakeProgress progress;
    QStringList traces;
    QString nextOverride; // when set, the recording after 0 is this file
    QStringList afterFirst, afterLast; // files listed after recording 0, and after the last
    bool emptied = false; // the lists were closed: the card was removed
    std::function<QStringList(const QString&)> lists; // when set, the lists' recordings after each
    CBackupWriter writer{progress, [this](const QString& path) { return Listed(path); }, nullptr,
                         [this](const QString& line) { traces << line; }};
};

QByteArray Slice(const QByteArray& bytes, qsizetype at, qsizetype size) { return bytes.mid(at, size); }
quint32 U32(const QByteArray& b, qsizetype at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}

struct SourceRecord {
    int recording;
    QV_FrameHeader header;
    qint64 displaySeconds;
};

// The records the backup walks: the player's records of recording 0 (channel 0), then every
// record of the following ones, in file order with their display seconds.
std::vector<SourceRecord> Walked(const std::vector<cardgen::ManifestRecording>& recordings, int displayTime)
{
    std::vector<SourceRecord> all;
    CRecordLocalTime clock(displayTime);
    for (int r = 0; r < int(recordings.size()); ++r)
        for (const QV_FrameHeader& h : recordings[size_t(r)].records)
            if (r != 0 || h.channel == 0)
                all.push_back({r, h, qint64(h.seconds) + clock.OffsetMinutes(h) * 60});
    return all;
}

// What the backup must hold of `all`, without other cameras' video (nor camera 1's when it is
// off): from the range's first record (its first picture, entry `first` or else the first at
// or after the start, with the records of its moment written just before it) to the first
// record after its end.
std::vector<SourceRecord> Expected(const std::vector<SourceRecord>& all, qint64 s, qint64 e, bool camera1, int first = -1)
{
    auto picture = [](const SourceRecord& r) { return r.header.type == FRAME_VIDEO && r.header.channel == 0; };
    auto ms = [](const SourceRecord& r) { return r.displaySeconds * 1000 + r.header.milliseconds; };
    for (size_t i = 0; first < 0 && i < all.size(); ++i)
        if (picture(all[i]) && all[i].displaySeconds >= s)
            first = int(i);
    std::vector<SourceRecord> out;
    if (first < 0)
        return out;
    while (first > 0 && !picture(all[size_t(first - 1)]) && all[size_t(first - 1)].displaySeconds >= s
           && ms(all[size_t(first - 1)]) <= ms(all[size_t(first)]) && ms(all[size_t(first - 1)]) >= ms(all[size_t(first)]) - 1000)
        --first;
    for (size_t i = size_t(first); i < all.size() && all[i].displaySeconds <= e; ++i)
        if (!(all[i].header.type == FRAME_VIDEO && (all[i].header.channel != 0 || !camera1)))
            out.push_back(all[i]);
    return out;
}

std::vector<SourceRecord> Expected(const Card& card, int displayTime, qint64 s, qint64 e, bool camera1)
{
    return Expected(Walked(card.manifest.recordings, displayTime), s, e, camera1);
}

} // namespace

// Each case backs up one range and checks the two recording files byte by byte against the
// source, then opens the backup as the player does and compares the times shown.
TEST(BackupWriter, CopiesTheRangeAsTheSourceReads)
{
    const struct Case {
        const char* name;
        const char* zone;
        int displayTime;
        int smart;
        bool camera1;
        const char* start;
        const char* end;
        int traces;
        qint64 block; // read and write block; small ones put records across and beyond its edges
        Damage damage; // of the card's indexes
    } cases[] = {
        {"inside, recorder's zone, calibrated", kZoneEast, 0, 1, true, "2024-03-10 08:59:10", "2024-03-10 08:59:40", 0, CBackupWriter::kBlockSize, {}},
        {"inside, PC zone", kZoneEast, 1, 0, true, "2024-03-10 15:59:10", "2024-03-10 15:59:40", 0, 1500, {}},
        {"across the spring change, PC zone", kZoneWestDst, 1, 1, true, "2024-03-10 01:59:40", "2024-03-10 03:00:20", 1, CBackupWriter::kBlockSize, {}},
        {"into the third recording", kZoneWestDst, 0, 0, true, "2024-03-10 08:59:50", "2024-03-10 09:01:10", 2, 20000, {}},
        {"past the last recording", kZoneEast, 0, 0, true, "2024-03-10 09:01:20", "2024-03-10 09:05:00", 2, CBackupWriter::kBlockSize, {}},
        {"no record in the range", kZoneEast, 0, 0, true, "2024-03-10 09:03:00", "2024-03-10 09:04:00", 2, 1, {}},
        {"camera 1 off", kZoneEast, 0, 0, false, "2024-03-10 08:59:50", "2024-03-10 09:00:10", 1, 1500, {}},
        // The records after each cut are copied: the backup holds the recordings as they play.
        {"indexes cut short, to the last record", kZoneEast, 0, 0, true, "2024-03-10 08:59:50", "2024-03-10 09:05:00", 2, 20000, {"cut-index"}},
        // So are those after the records never written, and the records of a data file whose
        // index is another's: every record of the data files.
        {"index records zeroed from the half", kZoneEast, 0, 0, true, "2024-03-10 08:59:10", "2024-03-10 09:05:00", 2, 20000, {"unwritten-index-records"}},
        {"random index records from the half", kZoneEast, 0, 0, true, "2024-03-10 08:59:10", "2024-03-10 09:05:00", 2, 20000, {"unwritten-index-records", cardgen::IndexFill::Random}},
        {"every index record 0xFF", kZoneEast, 0, 0, true, "2024-03-10 08:59:00", "2024-03-10 09:05:00", 2, CBackupWriter::kBlockSize, {"unwritten-index-records", cardgen::IndexFill::Ones, 0}},
        {"indexes swapped", kZoneEast, 0, 0, true, "2024-03-10 08:59:00", "2024-03-10 09:05:00", 2, CBackupWriter::kBlockSize, {"swapped-index"}},
        // Indexes holding a stretch, or a 4 KiB block, of the next recording's index: each
        // recording's own records, from the data file where its index is not its own.
        {"a stretch of another index in each", kZoneEast, 0, 0, true, "2024-03-10 08:59:00", "2024-03-10 09:05:00", 2, 20000, {"foreign-index-stretch"}},
        {"a block of another index in each", kZoneEast, 0, 0, true, "2024-03-10 08:59:00", "2024-03-10 09:05:00", 2, CBackupWriter::kBlockSize, {"foreign-index-block"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTimeZone zone(c.zone);
        testenv::ScratchDir backups;
        BackupRun run(backups.Path(), Options(c.displayTime, c.smart), c.damage);
        run.request.camera1 = c.camera1;
        run.writer.SetBlockSize(c.block);
        const SYSTEMTIME start = At(c.start), end = At(c.end);
        ASSERT_EQ(run.Go(start, end), BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
        EXPECT_EQ(run.writer.CutRecordings(), QStringList());
        EXPECT_TRUE(run.writer.LeftOutFiles().empty());
        EXPECT_EQ(run.traces, QStringList(c.traces, QStringLiteral("Load Next MDX File...")));
        EXPECT_EQ(run.progress.created, QStringList{QStringLiteral("Accident")});
        EXPECT_EQ(run.progress.changes, (std::vector<bool>{true, false}));

        const qint64 s = *SystemTimeToTime(start), e = *SystemTimeToTime(end);
        EXPECT_EQ(run.progress.range, int(e - s + 1));
        const std::vector<SourceRecord> expected = Expected(run.card, c.displayTime, s, e, c.camera1);
        if (std::string(c.name) != "no record in the range") {
            ASSERT_GT(expected.size(), 10u);
        }

        const QStringList& files = run.writer.Files();
        ASSERT_EQ(files.size(), 4);
        for (const QString& f : files)
            EXPECT_TRUE(QFileInfo::exists(f)) << qPrintable(f);
        const QByteArray mdt = testenv::ReadAll(files[0]);
        const QByteArray mdx = testenv::ReadAll(files[1]);
        // The card's recordings, each read once for all its records.
        std::vector<QByteArray> sources;
        for (const QString& path : run.card.paths)
            sources.push_back(testenv::ReadAll(path));
        const QByteArray& source = sources[0];

        // Headers: the range start in UTC at 8..11, every other byte the source's.
        const qint64 offset = c.displayTime == 1 ? GetUtcOffsetMinutes(start) : 120;
        EXPECT_EQ(U32(mdt, 8), quint32(s - 60 * offset));
        EXPECT_EQ(Slice(mdt, 0, 8), Slice(source, 0, 8));
        EXPECT_EQ(Slice(mdt, 12, 258), Slice(source, 12, 258));
        EXPECT_EQ(U32(mdx, 0), INDEX_FILE_MAGIC);
        EXPECT_EQ(Slice(mdx, 4, 18), Slice(mdt, 4, 18));
        EXPECT_EQ(Slice(mdx, 22, 3), QByteArray("mdx"));
        EXPECT_EQ(Slice(mdx, 25, 11), Slice(mdt, 25, 11));

        // Records: the source's header with its payload offset moved, then the same payload.
        ASSERT_EQ(mdx.size(), 36 + 117 * qsizetype(expected.size()));
        qsizetype at = 270;
        QByteArray headers;
        for (size_t k = 0; k < expected.size(); ++k) {
            const SourceRecord& r = expected[k];
            const QByteArray& from = sources[size_t(r.recording)];
            const qsizetype size = 117 + qsizetype(r.header.payloadSize);
            QByteArray want = Slice(from, qsizetype(r.header.payloadOffset) - 117, size);
            ASSERT_EQ(want.size(), size);
            const QByteArray got = Slice(mdt, at, size);
            ASSERT_EQ(U32(got, 9), quint32(at + 117)) << k;
            EXPECT_EQ(U32(got, 17), r.header.seconds) << k;
            want.replace(9, 4, got.mid(9, 4));
            ASSERT_EQ(got, want) << "record " << k;
            headers += got.left(117);
            at += size;
        }
        EXPECT_EQ(mdt.size(), at);
        EXPECT_EQ(mdx.mid(36), headers);

        // The player shows the backup at the times it showed the source.
        if (expected.empty())
            continue;
        CInfoFrameIdx backup;
        if (!c.camera1) {
            // Sound and positions without a picture: the player says so instead of playing.
            EXPECT_EQ(backup.LoadIndex(files[0], 1, 0, run.options), 0);
            EXPECT_EQ(backup.FailureReason(), CInfoFrameIdx::LoadFailure::NoPictures);
            continue;
        }
        ASSERT_EQ(backup.LoadIndex(files[0], 1, 0, run.options), 1) << qPrintable(backup.Error());
        std::vector<qint64> shown, wanted;
        for (const QV_FrameIdx& entry : backup.Entries())
            shown.push_back(entry.header.UtcMs());
        for (const SourceRecord& r : expected)
            wanted.push_back(r.displaySeconds * 1000 + r.header.milliseconds);
        std::stable_sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted);
    }
}

// Data files cut about two thirds in under their whole indexes (a card pulled while the recorder
// wrote): the backup copies what they hold, and names every recording whose cut the range goes
// on past, whether the backup ends there or a later recording follows after a gap.
TEST(BackupWriter, NamesEveryRecordingCutOffWithinTheRange)
{
    ScopedTimeZone zone(kZoneEast);
    const struct {
        const char* end;
        std::vector<int> cut; // the recordings named
        bool endsAtCut;
    } cases[] = {
        {"2024-03-10 08:59:20", {}, false},        // before the first cut
        {"2024-03-10 08:59:39", {}, false},        // to the last second before it (at 08:59:40)
        {"2024-03-10 08:59:55", {0}, true},        // past it, before the next recording
        {"2024-03-10 09:00:20", {0}, false},       // the next recording goes on within the range
        {"2024-03-10 09:00:55", {0, 1}, true},     // past the second cut
        {"2024-03-10 09:05:00", {0, 1, 2}, true},  // past the last recording's cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        testenv::ScratchDir backups;
        BackupRun run(backups.Path(), Options(0), {"truncated"});
        const SYSTEMTIME start = At("2024-03-10 08:59:10"), end = At(c.end);
        ASSERT_EQ(run.Go(start, end), BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
        QStringList named;
        for (int r : c.cut)
            named << run.card.paths[r];
        EXPECT_EQ(run.writer.CutRecordings(), named);
        EXPECT_EQ(run.writer.EndsAtCut(), c.endsAtCut);
        // Every record of the range that the data files still hold, and no other.
        qint64 held = 0;
        for (const SourceRecord& r : Expected(run.card, 0, *SystemTimeToTime(start), *SystemTimeToTime(end), true))
            held += qint64(r.header.payloadOffset) + r.header.payloadSize <= QFileInfo(run.card.paths[r.recording]).size();
        ASSERT_GT(held, 10);
        EXPECT_EQ(QFileInfo(run.writer.Files()[1]).size(), 36 + 117 * held);
    }
}

// After a power loss the newest file is often a stub. One inside the range (or at its end) is
// passed over and named with why, the rest of the range is copied; one that begins after the
// range ends the walk as any recording there does.
TEST(BackupWriter, PassesOverAFileThatHoldsNothingAndNamesIt)
{
    ScopedTimeZone zone(kZoneEast);
    using Reason = CInfoFrameIdx::LoadFailure;
    const QString& second = ThreeRecordings().paths[1];
    const QByteArray headers = testenv::ReadAll(second).left(QV_FileHeader::kSize + QV_DataHeader::kSize);
    const QByteArray indexHeader = testenv::ReadAll(IndexPathForDataFile(second)).left(QV_FileHeader::kSize);
    ASSERT_EQ(headers.size(), 270);
    const struct {
        const char* name;
        QByteArray data;
        QByteArray index; // none when empty
        Reason reason;
    } stubs[] = {
        {"79 bytes", QByteArray(79, '\x11'), {}, Reason::NotARecording},
        {"a cluster of zeros", QByteArray(32768, '\0'), {}, Reason::NotARecording},
        {"its headers alone", headers, {}, Reason::NoPictures},
        {"its headers alone, and its index's", headers, indexHeader, Reason::NoPictures},
        {"its headers and part of a record", headers + QByteArray(60, '\x5a'), indexHeader, Reason::NoPictures},
    };
    const struct {
        const char* name;
        const char* title;      // of the stub
        QStringList BackupRun::*where;
        const char* end;
        int recordings;         // walked into after recording 0
        bool leftOut;
    } places[] = {
        {"between two recordings", "0000000009_20240310_085959_001", &BackupRun::afterFirst, "2024-03-10 09:00:20", 1, true},
        {"the newest file", "0000000009_20240310_090130_001", &BackupRun::afterLast, "2024-03-10 09:05:00", 2, true},
        {"after the range", "0000000009_20240310_090510_001", &BackupRun::afterLast, "2024-03-10 09:05:00", 2, false},
    };
    for (const auto& stub : stubs) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(stub.name) + ", " + place.name);
            testenv::ScratchDir card, backups;
            const QString path = card.File(QLatin1String(place.title) + QStringLiteral(".mdt"));
            ASSERT_TRUE(testenv::WriteAll(path, stub.data));
            if (!stub.index.isEmpty()) {
                ASSERT_TRUE(testenv::WriteAll(IndexPathForDataFile(path), stub.index));
            }
            BackupRun run(backups.Path(), Options(0));
            (run.*place.where) << path;
            const SYSTEMTIME start = At("2024-03-10 08:59:50"), end = At(place.end);
            ASSERT_EQ(run.Go(start, end), BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
            EXPECT_EQ(run.traces.count(QStringLiteral("Load Next MDX File...")), place.recordings);
            if (place.leftOut) {
                ASSERT_EQ(run.writer.LeftOutFiles().size(), 1u);
                EXPECT_EQ(run.writer.LeftOutFiles()[0].path, path);
                EXPECT_EQ(run.writer.LeftOutFiles()[0].reason, stub.reason);
                EXPECT_EQ(run.traces.filter(path).size(), 1) << qPrintable(run.traces.join('\n'));
            } else {
                EXPECT_TRUE(run.writer.LeftOutFiles().empty());
            }
            EXPECT_EQ(run.writer.CutRecordings(), QStringList());
            // The rest of the range, whole.
            const size_t records = Expected(run.card, 0, *SystemTimeToTime(start), *SystemTimeToTime(end), true).size();
            ASSERT_GT(records, 10u);
            EXPECT_EQ(QFileInfo(run.writer.Files()[1]).size(), 36 + 117 * qint64(records));
            EXPECT_EQ(testenv::ReadAll(path), stub.data); // the card as it was
        }
    }
}

// A recorder whose clock stepped 10 s back at second 30 of a minute reads 08:59:20..29 twice.
// A backup holds every record from its first picture to the first record after its end in file
// order: from the picture shown when the range starts there (of either pass), else from the
// first pass of its start; the seconds the step brings back inside the range are in it.
TEST(BackupWriter, ARangeAcrossAStepBackHoldsEveryRecordBetweenItsEndsInOrder)
{
    ScopedTimeZone zone(kZoneEast);
    static Card card;
    if (card.paths.isEmpty()) {
        cardgen::Scenario s;
        s.start = SYSTEMTIME{2024, 3, 0, 10, 8, 59, 0, 0};
        s.durationSeconds = 60;
        s.width = 352;
        s.height = 240;
        s.fps = 5;
        s.gop = 5;
        s.gpsRate = 1;
        s.eventCount = 0;
        s.picture = cardgen::PictureSource::Plain;
        s.clockSteps.push_back({30, -10});
        QString error;
        ASSERT_TRUE(cardgen::GenerateCard(s, card.dir.Path(), &error, &card.manifest)) << qPrintable(error);
        for (const cardgen::ManifestRecording& r : card.manifest.recordings)
            card.paths << r.dataPath;
        ASSERT_EQ(card.paths.size(), 1);
    }
    const std::vector<SourceRecord> all = Walked(card.manifest.recordings, 0);
    // The file entry of channel 0's picture `k` of the run (five a second).
    auto pictureAt = [&](int k) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].header.type == FRAME_VIDEO && all[i].header.channel == 0 && k-- == 0)
                return int(i);
        return -1;
    };
    const struct {
        const char* name;
        const char* start;
        const char* end;
        int shown;    // the run's picture the range starts from, -1 none
        int first;    // the run's first and last picture in the backup
        int last;
    } cases[] = {
        {"a typed time: its first pass, and the second pass up to the end", "2024-03-10 08:59:25", "2024-03-10 08:59:35", -1, 125, 229},
        {"from the picture shown in the second pass", "2024-03-10 08:59:26", "2024-03-10 08:59:40", 181, 180, 254},
        {"from the picture shown in the first pass", "2024-03-10 08:59:26", "2024-03-10 08:59:40", 131, 130, 254},
        {"from the second pass's first picture", "2024-03-10 08:59:20", "2024-03-10 08:59:21", 150, 150, 159},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir backups;
        FakeProgress progress;
        CBackupWriter writer(progress, {}, nullptr, [](const QString&) {});
        CInfoFrameIdx playing;
        ASSERT_EQ(playing.LoadIndex(card.paths[0], 1, 0, Options(0)), 1) << qPrintable(playing.Error());
        BackupRequest request;
        request.backupFolder = backups.Path();
        request.category = QStringLiteral("Step");
        request.rangeStart = At(c.start);
        request.rangeEnd = At(c.end);
        request.rangeEnd.wMilliseconds = 999;
        request.options = Options(0);
        int shown = -1;
        if (c.shown >= 0) {
            shown = pictureAt(c.shown);
            const SourceRecord& r = all[size_t(shown)];
            request.from = PicturePlace{card.paths[0], r.header.payloadOffset, r.displaySeconds * 1000 + r.header.milliseconds};
        }
        ASSERT_EQ(writer.Run(request, playing), BACKUP_RESULT_DONE) << qPrintable(writer.Error());

        // Every record from the first picture on, in file order, to the first after the end.
        const qint64 s = *SystemTimeToTime(request.rangeStart), e = *SystemTimeToTime(request.rangeEnd);
        const std::vector<SourceRecord> expected = Expected(all, s, e, true, shown < 0 ? -1 : pictureAt(c.first));
        const QByteArray mdx = testenv::ReadAll(writer.Files()[1]);
        ASSERT_EQ(mdx.size(), 36 + 117 * qsizetype(expected.size()));
        int pictures = 0;
        for (size_t k = 0; k < expected.size(); ++k) {
            QV_FrameHeader got;
            ASSERT_TRUE(QV_FrameHeader::Read(mdx.mid(36 + 117 * qsizetype(k), 117), got));
            EXPECT_EQ(got.type, expected[k].header.type) << k;
            EXPECT_EQ(got.UtcMs(), expected[k].header.UtcMs()) << k;
            if (got.type == FRAME_VIDEO) {
                EXPECT_EQ(expected[k].header.payloadOffset, all[size_t(pictureAt(c.first + pictures))].header.payloadOffset) << k;
                ++pictures;
            }
        }
        EXPECT_EQ(pictures, c.last - c.first + 1);
    }
}

TEST(BackupWriter, WritesMemoAndMaskBesideTheRecording)
{
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir backups;
    BackupRun run(backups.Path(), Options(0));
    run.request.memo = QStringLiteral("line 1\r\nline 2");
    ASSERT_EQ(run.Go(At("2024-03-10 08:59:30"), At("2024-03-10 08:59:31")), BACKUP_RESULT_DONE);
    const QString folder = backups.File(QStringLiteral("Accident"));
    const QString title = QStringLiteral("0000000001_20240310_085930_001");
    const QString base = folder + '/' + title + QStringLiteral("@B-RL 2024@K. M\u00fcller");
    EXPECT_EQ(run.writer.Files(), (QStringList{folder + '/' + title + ".mdt", folder + '/' + title + ".mdx",
                                               base + ".txt", base + ".ini"}));

    QByteArray memo("\xFF\xFE", 2);
    for (QChar ch : QStringLiteral("Crossing\r\nline 1\r\nline 2\r\n")) {
        memo += char(ch.unicode() & 0xFF);
        memo += char(ch.unicode() >> 8);
    }
    EXPECT_EQ(testenv::ReadAll(base + ".txt"), memo);
    EXPECT_EQ(ParseMemoFile(memo), (MemoText{QStringLiteral("Crossing"), {QStringLiteral("line 1"), QStringLiteral("line 2")}}));

    std::array<uint8_t, 1024> mask{};
    ASSERT_TRUE(platform::GetPrivateProfileStruct(QStringLiteral("GUI"), QStringLiteral("MOSAIC"), mask.data(), mask.size(), base + ".ini"));
    EXPECT_EQ(mask, run.request.mask);
}

TEST(BackupWriter, SameSecondTwiceMoreGetsTildeTitlesAndTruncatesNothing)
{
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir backups;
    BackupRun run(backups.Path(), Options(0));
    const QString title = QStringLiteral("0000000001_20240310_085930_001");
    QStringList titles;
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(run.Go(At("2024-03-10 08:59:30"), At("2024-03-10 08:59:33")), BACKUP_RESULT_DONE);
        titles << QFileInfo(run.writer.Files()[0]).completeBaseName();
    }
    EXPECT_EQ(titles, (QStringList{title, title + "~00001", title + "~00002"}));
    EXPECT_TRUE(run.progress.created.size() == 1);

    // A memo of the next title already there takes that title: the run takes the one after and
    // leaves that file as it was.
    const QString folder = backups.File(QStringLiteral("Accident"));
    const QString stray = folder + '/' + title + QStringLiteral("~00003@B-RL 2024@K. M\u00fcller.txt");
    ASSERT_TRUE(testenv::WriteAll(stray, "keep me"));
    EXPECT_EQ(run.Go(At("2024-03-10 08:59:30"), At("2024-03-10 08:59:33")), BACKUP_RESULT_DONE);
    EXPECT_EQ(QFileInfo(run.writer.Files()[0]).completeBaseName(), title + "~00004");
    EXPECT_EQ(testenv::ReadAll(stray), QByteArray("keep me"));
}

// Every run that does not finish leaves none of its four files and nothing else changed.
TEST(BackupWriter, UnfinishedRunsLeaveNoFile)
{
    ScopedTimeZone zone(kZoneEast);
    const SYSTEMTIME start = At("2024-03-10 08:59:50"), end = At("2024-03-10 09:00:40");
    const struct {
        const char* name;
        std::function<void(BackupRun&)> arrange;
        int result;
        QStringList traced; // what the trace line of the failure holds; none without
    } cases[] = {
        {"cancelled while copying",
         [](BackupRun& r) { r.progress.onPosition = [&r] { if (r.progress.positions.size() == 3) r.writer.Cancel(); }; },
         BACKUP_RESULT_CANCELLED, {}},
        {"the disk fills", [](BackupRun&) {}, BACKUP_RESULT_ERROR,
         {QStringLiteral("0000000001_20240310_085950_001.mdt"), QString::fromLocal8Bit(std::strerror(EFBIG))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir backups;
        ASSERT_TRUE(QDir().mkdir(backups.File(QStringLiteral("Accident"))));
        BackupRun run(backups.Path(), Options(0));
        c.arrange(run);
        int result = 0;
        if (std::string(c.name) == "the disk fills") {
            FileSizeLimit limit(20000);
            result = run.Go(start, end);
        } else {
            result = run.Go(start, end);
        }
        EXPECT_EQ(result, c.result) << qPrintable(run.writer.Error());
        EXPECT_EQ(run.writer.Files().size(), 4);
        EXPECT_EQ(QDir(backups.File(QStringLiteral("Accident"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(run.progress.changes, (std::vector<bool>{true, false}));
        EXPECT_EQ(run.progress.positions.back(), 0);
        // Why it failed reaches the trace, the file and the system's words in one line.
        QStringList failures = run.traces;
        failures.removeAll(QStringLiteral("Load Next MDX File..."));
        if (c.traced.isEmpty()) {
            EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join('\n'));
            continue;
        }
        ASSERT_EQ(failures, QStringList{run.writer.Error()});
        for (const QString& part : c.traced) {
            EXPECT_TRUE(failures[0].contains(part)) << qPrintable(failures[0]) << " lacks " << qPrintable(part);
            // The message's reason: the file and the system's words, as the trace has them.
            EXPECT_TRUE(run.writer.Reason().contains(part)) << qPrintable(run.writer.Reason()) << " lacks " << qPrintable(part);
        }
        EXPECT_FALSE(run.writer.CardRemoved());
    }
}

// The card goes while the backup runs: the lists are emptied, the player's recording closed,
// the following recording no longer listed or gone. The backup holds part of the range only,
// so it fails, keeps nothing and says why, naming the recording: the card went, or the
// system's words for a recording still listed; a card that goes once the range is copied
// leaves it whole.
TEST(BackupWriter, ACardRemovedOnTheWayFailsTheBackup)
{
    ScopedTimeZone zone(kZoneEast);
    const QStringList& paths = ThreeRecordings().paths;
    const QString gone = ThreeRecordings().dir.File(QStringLiteral("gone/0000000002_20240310_090000_001.mdt"));
    const struct {
        const char* name;
        const char* start;
        const char* end;
        QString next; // listed after the playing recording, when set
        std::function<void(BackupRun&)> removed; // called at the third second copied
        int result;
        bool cardRemoved;
        QString named; // the recording the reason names
    } cases[] = {
        {"lists emptied", "2024-03-10 08:59:50", "2024-03-10 09:00:40", {}, [](BackupRun& r) { r.emptied = true; },
         BACKUP_RESULT_ERROR, true, paths[1]},
        {"lists emptied and the player's recording closed", "2024-03-10 08:59:02", "2024-03-10 09:00:40", {},
         [](BackupRun& r) {
             r.emptied = true;
             r.playing.Reset();
         },
         BACKUP_RESULT_ERROR, true, paths[0]},
        {"the following recording gone, still listed", "2024-03-10 08:59:50", "2024-03-10 09:00:40", gone,
         [](BackupRun&) {}, BACKUP_RESULT_ERROR, false, gone},
        {"lists emptied, the range copied", "2024-03-10 08:59:50", "2024-03-10 08:59:59", {},
         [](BackupRun& r) { r.emptied = true; }, BACKUP_RESULT_DONE, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir backups;
        BackupRun run(backups.Path(), Options(0));
        run.nextOverride = c.next;
        ASSERT_GT(run.playing.Count(), 256); // more than the writer takes of it at once
        run.progress.onPosition = [&] {
            if (run.progress.positions.size() == 3)
                c.removed(run);
        };
        EXPECT_EQ(run.Go(At(c.start), At(c.end)), c.result) << qPrintable(run.writer.Error());
        const QStringList left = QDir(backups.File(QStringLiteral("Accident"))).entryList(QDir::Files | QDir::Hidden);
        if (c.result == BACKUP_RESULT_DONE) {
            EXPECT_EQ(left.size(), 4);
            EXPECT_FALSE(run.writer.CardRemoved());
            continue;
        }
        EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(' '));
        EXPECT_EQ(run.writer.CardRemoved(), c.cardRemoved);
        EXPECT_TRUE(run.writer.Reason().contains(c.named)) << qPrintable(run.writer.Reason());
        EXPECT_TRUE(run.traces.contains(run.writer.Error())) << qPrintable(run.traces.join('\n'));
    }
}

// A Start after the card went (the player's recording closed, its file gone) names the
// recording with the system's words, and the category folder the run made goes again.
TEST(BackupWriter, AStartAfterTheCardWentNamesTheRecordingAndLeavesNoFolder)
{
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir elsewhere, backups;
    const QString gone = elsewhere.File(QStringLiteral("0000000001_20240310_085900_001.mdt"));
    BackupRun run(backups.Path(), Options(0));
    run.request.source = gone;
    run.playing.Reset();
    EXPECT_EQ(run.Go(At("2024-03-10 08:59:50"), At("2024-03-10 09:00:40")), BACKUP_RESULT_ERROR);
    EXPECT_TRUE(run.writer.Reason().contains(FailureLine(gone, SystemWords(ENOENT)))) << qPrintable(run.writer.Reason());
    EXPECT_TRUE(run.writer.CardRemoved());
    EXPECT_EQ(QDir(backups.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

namespace {

// The four files of a backup, as read back.
std::vector<QByteArray> BackupBytes(const BackupRun& run)
{
    std::vector<QByteArray> bytes;
    for (const QString& file : run.writer.Files())
        bytes.push_back(testenv::ReadAll(file));
    return bytes;
}

// A backup of the range into recording 0's follower `next` (and recording 2 after it when
// `more`), or from `next` itself when `fromIt`.
std::unique_ptr<BackupRun> BackUp(const testenv::ScratchDir& dir, const QString& next, bool fromIt, bool more,
                                  const SYSTEMTIME& start, const SYSTEMTIME& end, int* result)
{
    auto run = std::make_unique<BackupRun>(dir.Path(), Options(0));
    const QStringList& paths = run->card.paths;
    const QStringList after = more ? QStringList{paths[2]} : QStringList();
    if (fromIt)
        EXPECT_EQ(run->playing.LoadIndex(next, 1, 0, run->options), 1) << qPrintable(run->playing.Error());
    run->lists = [=](const QString& path) {
        return path == next ? after : path == paths[0] ? QStringList{next} + after : QStringList();
    };
    *result = run->Go(start, end);
    return run;
}

} // namespace

// On a worn card whose second recording reads only up to half-way: a backup of a range inside
// what reads, from that recording or across into it, is byte for byte the backup of the same
// range from a copy of the card cut where its reads stop. A range reaching past the failure ends
// there, saying so (the recording, the byte, the system's words, the last picture it holds): it
// holds what the backup from the cut copy holds where no recording follows, and goes on into no
// later recording.
TEST(BackupWriter, ARecordingReadOnlyPartWayOnAWornCardIsBackedUpUpToWhereItsReadsStop)
{
    ScopedTimeZone zone(kZoneEast);
    const QString& second = ThreeRecordings().paths[1];
    const QString name = QFileInfo(second).fileName();
    const QByteArray bytes = testenv::ReadAll(second);
    FailingCard card;
    ASSERT_TRUE(card.Put(QFileInfo(IndexPathForDataFile(second)).fileName(), testenv::ReadAll(IndexPathForDataFile(second))));
    card.Fail(name, bytes, bytes.size() / 2);
    MAKE_FAILING_CARD_OR_SKIP(card);
    const QString failing = card.Path(name);
    CInfoFrameIdx head;
    ASSERT_EQ(head.LoadIndex(failing, 1, 0, Options(0)), 1) << qPrintable(head.Error());
    ASSERT_GT(head.UnreadFrom(), bytes.size() / 4);
    testenv::ScratchDir copy;
    const QString cut = copy.File(name);
    ASSERT_TRUE(testenv::WriteAll(cut, bytes.left(head.UnreadFrom())));
    ASSERT_TRUE(QFile::copy(IndexPathForDataFile(second), IndexPathForDataFile(cut)));
    const qint64 last = head.EndTime(); // the last picture that reads, as shown
    ASSERT_GT(last / 1000, *SystemTimeToTime(At("2024-03-10 09:00:10")));

    const struct {
        const char* name;
        bool fromIt;
        const char* start;
        bool past; // the range's end: past the failure, else 3 s before the last picture that reads
    } cases[] = {
        {"from it, inside", true, "2024-03-10 09:00:05", false},
        {"across into it, inside", false, "2024-03-10 08:59:50", false},
        {"from it, past the failure", true, "2024-03-10 09:00:05", true},
        {"across into it, past the failure", false, "2024-03-10 08:59:50", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SYSTEMTIME start = At(c.start);
        const SYSTEMTIME end = c.past ? At("2024-03-10 09:01:10") : MsToSystemTime(last - 3000);
        testenv::ScratchDir worn, sound;
        int wornResult = 0, soundResult = 0;
        const auto fromWorn = BackUp(worn, failing, c.fromIt, true, start, end, &wornResult);
        // From the cut copy, without the recording after it where the range goes past the cut.
        const auto fromCopy = BackUp(sound, cut, c.fromIt, !c.past, start, end, &soundResult);
        ASSERT_EQ(wornResult, BACKUP_RESULT_DONE) << qPrintable(fromWorn->writer.Error());
        ASSERT_EQ(soundResult, BACKUP_RESULT_DONE) << qPrintable(fromCopy->writer.Error());
        const std::vector<QByteArray> got = BackupBytes(*fromWorn), want = BackupBytes(*fromCopy);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_GT(got[1].size(), 36 + 117 * 20);
        EXPECT_TRUE(got == want) << "the same backup as from the cut copy";
        EXPECT_EQ(fromWorn->traces.count(QStringLiteral("Load Next MDX File...")), c.fromIt ? 0 : 1);
        EXPECT_TRUE(fromWorn->writer.CutRecordings().isEmpty());
        const auto& stop = fromWorn->writer.ReadStopped();
        ASSERT_EQ(stop.has_value(), c.past);
        if (!c.past)
            continue;
        EXPECT_EQ(fromCopy->writer.CutRecordings(), QStringList{cut});
        EXPECT_EQ(stop->path, failing);
        EXPECT_TRUE(stop->reason.contains(QStringLiteral("%1 could not be read from byte %2 on: %3")
                                              .arg(failing).arg(head.UnreadFrom()).arg(SystemWords(EIO))))
            << qPrintable(stop->reason);
        EXPECT_EQ(stop->last.path, failing);
        EXPECT_EQ(stop->last.ms, last);
    }
}

// A recording of the range of which nothing can be read (its headers failing on a worn card, no
// permission, a link to itself: what root meets where a user meets a permission) ends the backup
// before it, saying so with the file and the system's words: the backup holds the range up to
// there, as where the recordings end there, and nothing is passed over.
TEST(BackupWriter, ARecordingOfTheRangeThatCannotBeReadEndsTheBackupBeforeIt)
{
    ScopedTimeZone zone(kZoneEast);
    const QString& second = ThreeRecordings().paths[1];
    const QString name = QFileInfo(second).fileName();
    testenv::ScratchDir elsewhere;
    const QString looped = elsewhere.File(QStringLiteral("loop/") + name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(looped).path()));
    ASSERT_TRUE(QFile::link(looped, looped));
    const QString unreadable = elsewhere.File(name);
    ASSERT_TRUE(QFile::copy(second, unreadable));
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    FailingCard card;
    card.Fail(name, testenv::ReadAll(second));
    const bool worn = card.Make();
    const struct {
        const char* name;
        QString path;
        QString line; // the file and the system's words the reason holds
    } cases[] = {
        {"its headers fail on a worn card", card.Path(name), QStringLiteral("%1 could not be read: %2").arg(card.Path(name), SystemWords(EIO))},
        {"without permission", unreadable, unreadable + ": " + SystemWords(EACCES)},
        {"a link to itself", looped, looped + ": " + SystemWords(ELOOP)},
    };
    const SYSTEMTIME start = At("2024-03-10 08:59:50"), end = At("2024-03-10 09:00:40");
    testenv::ScratchDir alone;
    BackupRun whereTheyEnd(alone.Path(), Options(0));
    whereTheyEnd.lists = [](const QString&) { return QStringList(); };
    ASSERT_EQ(whereTheyEnd.Go(start, end), BACKUP_RESULT_DONE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == card.Path(name) && !worn) {
            ASSERT_TRUE(card.NotHere()) << qPrintable(card.Why());
            continue; // no worn card here
        }
        const WithoutReadOverride lowered;
        testenv::ScratchDir backups;
        int result = 0;
        const auto run = BackUp(backups, c.path, false, true, start, end, &result);
        ASSERT_EQ(result, BACKUP_RESULT_DONE) << qPrintable(run->writer.Error());
        EXPECT_TRUE(run->writer.LeftOutFiles().empty());
        ASSERT_TRUE(run->writer.ReadStopped().has_value());
        EXPECT_EQ(run->writer.ReadStopped()->path, c.path);
        EXPECT_TRUE(run->writer.ReadStopped()->reason.contains(c.line)) << qPrintable(run->writer.ReadStopped()->reason);
        EXPECT_FALSE(run->writer.ReadStopped()->reason.contains(QStringLiteral("not a recording")));
        EXPECT_EQ(run->writer.ReadStopped()->last.path, run->card.paths[0]);
        EXPECT_TRUE(BackupBytes(*run) == BackupBytes(whereTheyEnd));
    }
}

// A run that ended between its renames (killed, or the machine went down) left its index under
// its final name and the rest as temporaries. The next runs take the next free titles and
// succeed; the lone index stays, since files of a backup without its memo may be the user's,
// and each run names it in the trace.
TEST(BackupWriter, ARunEndedBetweenItsRenamesBlocksNoLaterRun)
{
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir backups;
    const QString folder = backups.File(QStringLiteral("Accident"));
    const SYSTEMTIME start = At("2024-03-10 08:59:30"), end = At("2024-03-10 08:59:33");
    BackupRun run(backups.Path(), Options(0));
    ASSERT_EQ(run.Go(start, end), BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
    const QStringList first = run.writer.Files();
    for (int f : {0, 2, 3}) {
        const QFileInfo file(first[f]);
        ASSERT_TRUE(QFile::rename(first[f], file.path() + "/." + file.fileName() + ".~rltmp-Ab12Cd.tmp"));
    }
    ASSERT_TRUE(ListBackupSets(folder, 0).isEmpty());
    const QString title = QFileInfo(first[0]).completeBaseName();

    for (const char* suffix : {"~00001", "~00002"}) {
        SCOPED_TRACE(suffix);
        run.traces.clear();
        ASSERT_EQ(run.Go(start, end), BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
        EXPECT_EQ(QFileInfo(run.writer.Files()[0]).completeBaseName(), title + suffix);
        EXPECT_EQ(testenv::ReadAll(first[1]).size(), QFileInfo(run.writer.Files()[1]).size());
        EXPECT_EQ(run.traces.filter(first[1]).size(), 1) << qPrintable(run.traces.join('\n'));
    }
    EXPECT_EQ(ListBackupSets(folder, 0).size(), 2);
    // No temporary is left; the lone index and the two backups are.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 9);
}

// A run killed on the way (a crash, kill -9) leaves only temporary files, which the browser
// does not list; the next run into the folder removes them and writes a whole backup.
TEST(BackupWriterDeathTest, KilledRunLooksUnfinishedAndTheNextRunClearsIt)
{
    ScopedTimeZone zone(kZoneEast);
    ThreeRecordings(); // made before the fork
    testenv::ScratchDir backups;
    const QString folder = backups.File(QStringLiteral("Accident"));
    const SYSTEMTIME start = At("2024-03-10 08:59:50"), end = At("2024-03-10 09:00:40");
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            BackupRun run(backups.Path(), Options(0));
            run.writer.SetBlockSize(4096); // written as it goes, as a long run is
            run.progress.onPosition = [&run] {
                if (run.progress.positions.size() == 20)
                    ::kill(::getpid(), SIGKILL);
            };
            run.Go(start, end);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");

    EXPECT_TRUE(ListBackupSets(folder, 0).isEmpty());
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), 3) << left.join(' ').toStdString();
    for (const QString& name : left)
        EXPECT_TRUE(IsBackupTempName(name)) << qPrintable(name);
    ASSERT_TRUE(testenv::WriteUserCopies(folder));

    testenv::TraceCapture trace;
    BackupRun run(backups.Path(), Options(0));
    ASSERT_EQ(run.Go(start, end), BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
    const QString traced = trace.Text();
    QStringList names = testenv::UserCopyNames();
    for (const QString& file : run.writer.Files())
        names << QFileInfo(file).fileName();
    names.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    EXPECT_EQ(testenv::LostUserCopies(folder), QStringList());
    for (const QString& name : left)
        EXPECT_TRUE(traced.contains(folder + "/" + name)) << qPrintable(name) << "\n" << qPrintable(traced);
    EXPECT_EQ(ListBackupSets(folder, 0).size(), 1);
}

// Every file of a backup, and every copy an export makes of it, has the mode the user's umask
// gives, as any file the user makes would.
TEST(BackupWriter, FilesGetTheUsersUsualMode)
{
    ScopedTimeZone zone(kZoneEast);
    for (const auto& [mask, mode] : {std::pair{mode_t(022), 0644}, std::pair{mode_t(077), 0600}}) {
        testenv::ScratchDir backups, target;
        BackupRun run(backups.Path(), Options(0));
        const mode_t old = ::umask(mask);
        const int result = run.Go(At("2024-03-10 08:59:30"), At("2024-03-10 08:59:31"));
        const QList<BackupSet> sets = ListBackupSets(backups.File(QStringLiteral("Accident")), 0);
        const BackupExportResult exported = ExportBackupSets(sets, target.Path(), QDateTime::currentDateTime());
        ::umask(old);
        ASSERT_EQ(result, BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
        ASSERT_TRUE(exported.failed.isEmpty());
        QStringList files = run.writer.Files();
        for (const QString& file : run.writer.Files())
            files << exported.folder + QStringLiteral("/Accident/") + QFileInfo(file).fileName();
        for (const QString& file : files) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << qPrintable(file);
            EXPECT_EQ(int(st.st_mode & 0777), mode) << qPrintable(file) << " umask " << std::oct << mask;
        }
    }
}

// The clean-up takes only what a run left: a temporary file a running run holds locked (another
// program writing into the same folder) stays, as do the users' files and temporaries of other
// files than a backup's; a link under a temporary name goes without its target being touched.
TEST(BackupWriter, CleanUpPassesOverRunsStillWriting)
{
    testenv::ScratchDir dir;
    const QString title = "0000000001_20240310_085930_001";
    const QString held = dir.File("." + title + ".mdt.~rltmp-Hd0000.tmp");
    const QStringList left = {dir.File("." + title + "~00001.MDX.~rltmp-Ab12Cd.tmp"),
                              dir.File("." + title + "@V@D.txt.~rltmp-Ab12Cd.tmp"),
                              dir.File("." + title + "@V@D.ini.~rltmp-Ab12Cd.tmp")};
    const QString other = dir.File(".clip.mp4.~rltmp-Ab12Cd.tmp");
    const QString target = dir.File("target");
    for (const QString& file : left + QStringList{held, other, target})
        ASSERT_TRUE(testenv::WriteAll(file, "x"));
    ASSERT_TRUE(testenv::WriteUserCopies(dir.Path()));
    const QString link = dir.File(".0000000002_20240310_085930_001.mdt.~rltmp-Ab12Cd.tmp");
    ASSERT_TRUE(QFile::link(target, link));
    QFile holder(held);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);

    RemoveUnfinishedBackups(dir.Path());
    QStringList stay = testenv::UserCopyNames() + QStringList{QFileInfo(held).fileName(), QFileInfo(other).fileName(), "target"};
    stay.sort();
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), stay);
    EXPECT_EQ(testenv::LostUserCopies(dir.Path()), QStringList());
    EXPECT_EQ(testenv::ReadAll(target), QByteArray("x"));
    holder.close();
    RemoveUnfinishedBackups(dir.Path());
    EXPECT_FALSE(QFileInfo::exists(held));
}

TEST(BackupWriter, HostileNamesWriteNothingOutsideTheCategoryFolder)
{
    ScopedTimeZone zone(kZoneEast);
    const SYSTEMTIME start = At("2024-03-10 08:59:30"), end = At("2024-03-10 08:59:31");
    const QString longName(300, QLatin1Char('n'));
    for (const QString& category : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".."), longName}) {
        testenv::ScratchDir root;
        const QString backups = root.File(QStringLiteral("backups"));
        ASSERT_TRUE(QDir().mkdir(backups));
        BackupRun run(backups, Options(0));
        run.request.category = category;
        EXPECT_EQ(run.Go(start, end), BACKUP_RESULT_ERROR) << qPrintable(category);
        EXPECT_EQ(QDir(root.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"backups"});
        EXPECT_TRUE(QDir(backups).isEmpty());
    }

    const struct {
        QString vehicle, driver;
        int result;
        QString memoName; // the memo's name after the title, when written
    } ids[] = {
        {QStringLiteral("../v"), QStringLiteral("a/b"), BACKUP_RESULT_DONE, QStringLiteral("@.._v@a_b.txt")},
        {QStringLiteral(".."), QStringLiteral("x:*?"), BACKUP_RESULT_DONE, QStringLiteral("@_@x___.txt")},
        {longName, QStringLiteral("d"), BACKUP_RESULT_ERROR, QString()},
    };
    for (const auto& id : ids) {
        testenv::ScratchDir backups;
        BackupRun run(backups.Path(), Options(0));
        run.request.vehicle = id.vehicle;
        run.request.driver = id.driver;
        EXPECT_EQ(run.Go(start, end), id.result) << qPrintable(id.vehicle);
        // A run that fails takes the category folder it made away again.
        const QStringList expected = id.result == BACKUP_RESULT_DONE ? QStringList{QStringLiteral("Accident")} : QStringList();
        EXPECT_EQ(QDir(backups.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), expected);
        const QStringList inside = QDir(backups.File(QStringLiteral("Accident"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (id.memoName.isEmpty()) {
            EXPECT_TRUE(inside.isEmpty());
        } else {
            EXPECT_EQ(inside.size(), 4);
            EXPECT_TRUE(inside.contains(QStringLiteral("0000000001_20240310_085930_001") + id.memoName)) << inside.join(' ').toStdString();
        }
    }
}

// A category folder that is a symbolic link leading out of the backup folder (or to nothing) is
// refused, naming the link: nothing is written through it, nor removed where it leads (a file
// of the backup's name, a temporary a run would clear up). One that stays inside the backup
// folder takes the backup.
TEST(BackupWriter, ACategoryFolderLinkedOutOfTheBackupFolderIsRefused)
{
    ScopedTimeZone zone(kZoneEast);
    const SYSTEMTIME start = At("2024-03-10 08:59:30"), end = At("2024-03-10 08:59:33");
    const QString title = QStringLiteral("0000000001_20240310_085930_001");
    for (const char* where : {"outside", "nowhere", "inside"}) {
        SCOPED_TRACE(where);
        testenv::ScratchDir backups, outside;
        const QString elsewhere = std::string(where) == "nowhere"  ? outside.File(QStringLiteral("gone"))
                                  : std::string(where) == "inside" ? backups.File(QStringLiteral("Other"))
                                                                   : outside.Path();
        if (std::string(where) == "inside") {
            ASSERT_TRUE(QDir().mkdir(elsewhere));
        }
        const QStringList planted{outside.File(title + QStringLiteral(".mdt")),
                                  outside.File(QStringLiteral(".") + title + QStringLiteral(".mdx.~rltmp-Ab12Cd.tmp"))};
        for (const QString& file : planted)
            ASSERT_TRUE(testenv::WriteAll(file, "the user's"));
        const QString link = backups.File(QStringLiteral("Accident"));
        ASSERT_TRUE(QFile::link(elsewhere, link));
        BackupRun run(backups.Path(), Options(0));
        const int result = run.Go(start, end);
        for (const QString& file : planted)
            EXPECT_EQ(testenv::ReadAll(file), QByteArray("the user's")) << qPrintable(file);
        EXPECT_EQ(QDir(outside.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
        if (std::string(where) == "inside") {
            ASSERT_EQ(result, BACKUP_RESULT_DONE) << qPrintable(run.writer.Error());
            EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files).size(), 4);
            continue;
        }
        EXPECT_EQ(result, BACKUP_RESULT_ERROR);
        EXPECT_TRUE(run.writer.Reason().startsWith(link + QStringLiteral(": a symbolic link leading out of the backup folder")))
            << qPrintable(run.writer.Reason());
        EXPECT_TRUE(run.writer.Files().isEmpty());
        EXPECT_EQ(QDir(backups.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{QStringLiteral("Accident")});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}
