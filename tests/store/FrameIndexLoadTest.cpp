// The frame index loads (playback, compact, raw with its data file walk), the index rebuild,
// the password check and what a playback load hands to the views.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/CDataFileReader.h"
#include "roadlens/store/CIndexFile.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/CRecordLocalTime.h"
#include "roadlens/store/CRttFile.h"
#include "FrameIndexTestKit.h"
#include "common/card/RecordingNames.h"
#include "roadlens/store/TempIndexFiles.h"
#include "common/core/TimeBase.h"
#include "platform/Folders.h"
#include "common/core/FailureText.h"
#include "support/ScopedTimeZone.h"
#include "support/FailingCard.h"
#include "support/WithoutReadOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace kit;

const auto* const g_tempEnv = ::testing::AddGlobalTestEnvironment(new PrivateTempEnvironment);

enum class Load { Playback, Compact, Raw };
const char* Name(Load l) { return l == Load::Playback ? "playback" : l == Load::Compact ? "compact" : "raw"; }

int LoadAs(CInfoFrameIdx& idx, Load l, const QString& path, const FrameIndexOptions& options)
{
    idx.Reset();
    return idx.LoadIndex(path, l == Load::Playback ? 1 : 0, l == Load::Compact ? 1 : 0, options);
}

// --- Generated recordings -------------------------------------------------------------------

struct Card {
    testenv::ScratchDir dir;
    cardgen::CardManifest manifest;
};

// A few seconds of one camera at two pictures a second, one event recording; small enough that
// every variant is written in a moment. Cards are made once per process.
const Card& GeneratedCard(const std::string& key, const std::function<void(cardgen::Scenario&)>& adjust = {})
{
    static std::map<std::string, std::unique_ptr<Card>> cards;
    auto& card = cards[key];
    if (!card) {
        cardgen::Scenario s;
        s.seed = 5;
        s.durationSeconds = 4;
        s.width = 352;
        s.height = 240;
        s.fps = 2;
        s.gop = 2;
        s.gpsRate = 2;
        s.eventCount = 1;
        s.eventPreSeconds = 1;
        s.eventPostSeconds = 2;
        s.layout = cardgen::Layout::Flat;
        if (adjust)
            adjust(s);
        card = std::make_unique<Card>();
        av_log_set_level(AV_LOG_ERROR); // the encoder's statistics
        QString error;
        EXPECT_TRUE(cardgen::GenerateCard(s, card->dir.Path(), &error, &card->manifest)) << qPrintable(error);
    }
    return *card;
}

const Card& VariantCard(const QString& variant)
{
    return GeneratedCard("variant " + variant.toStdString(), [&](cardgen::Scenario& s) {
        if (variant == QLatin1String("channel1-only"))
            s.channels = 2;
        if (!variant.isEmpty())
            cardgen::ApplyVariant(s.variants, variant);
    });
}

// The path a recording list hands to the store: the data file with ".mdt", in the case the
// card uses.
QString StorePath(const cardgen::ManifestRecording& r)
{
    const QString p = ReplaceRecordingExtension(r.dataPath, QStringLiteral("mdd"), QStringLiteral("mdt"));
    return p.isEmpty() ? r.dataPath : p;
}

qint64 LocalMs(const QV_FrameHeader& h) { return h.UtcMs() + qint64(h.utcOffsetMinutes) * 60000; }

// What each load should hold of a recording as written: records identified by their payload
// offsets, in the order the load keeps them; none past the end of a data file cut short.
std::vector<quint32> Expected(const cardgen::ManifestRecording& r, Load load)
{
    std::vector<QV_FrameHeader> kept;
    bool unsorted = false;
    const qint64 dataSize = QFileInfo(r.dataPath).size();
    for (const QV_FrameHeader& h : r.records) {
        if (qint64(h.payloadOffset) + h.payloadSize > dataSize)
            break;
        unsorted |= h.eventPhase != 0;
        const bool video0 = h.type == FRAME_VIDEO && h.channel == 0;
        if (load == Load::Raw || (load == Load::Playback && h.channel == 0) || (load == Load::Compact && video0))
            kept.push_back(h);
    }
    if (load != Load::Raw || unsorted)
        std::stable_sort(kept.begin(), kept.end(), [](const QV_FrameHeader& a, const QV_FrameHeader& b) {
            return LocalMs(a) < LocalMs(b);
        });
    std::vector<quint32> offsets;
    for (const QV_FrameHeader& h : kept)
        offsets.push_back(h.payloadOffset);
    return offsets;
}

TEST(FrameIndexLoad, EveryGeneratorVariantInEveryLoad)
{
    ForgetPassword fresh;
    struct Case {
        const char* variant;
        bool playback, compact, raw;
    };
    const Case cases[] = {
        {"", true, true, true},
        {"mdd-only", true, true, true},
        {"missing-index", true, true, true},        // playback and compact rebuild, raw walks
        {"partial-index-record", true, true, true}, // the trailing partial record is ignored
        {"cut-index", true, true, true},            // every load reads the rest from the data file
        {"unwritten-index-records", true, true, true}, // so do they after the records the recorder never wrote
        {"swapped-index", true, true, true},        // another recording's index: rebuilt, or the data file walked
        {"foreign-index-stretch", true, true, true}, // another's records in the middle: the rest from the data file
        {"foreign-index-block", true, true, true},  // and so after a 4 KiB block of another's index
        {"wrong-magic-data", false, false, false},  // the data header, and with it the password, is unreadable
        {"wrong-magic-index", true, true, true},    // playback and compact rebuild an unusable index, raw walks
        {"wrong-magic-record", true, true, true},   // the index is whole
        {"embedded-headers", true, true, true},
        {"headers-only", false, false, false},      // a 36-byte index holds no record
        {"no-pictures", false, false, true},        // sound and positions alone: nothing to play or find
        {"channel1-only", false, false, true},      // no channel-0 record
        {"events-out-of-order", true, true, true},
        {"invalid-gps", true, true, true},
        {"recorder-block", true, true, true},
        {"bad-recorder-block", true, true, true},
        {"size-change", true, true, true},
        {"oversized-audio", true, true, true},
        {"truncated", true, true, true},            // the index is whole; records past the cut are not used
        {"upper-case-extensions", true, true, true},
        {"loose-names", true, true, true},          // the names hold no date or time
        {"record-marks", true, true, true},
    };
    ASSERT_EQ(std::size(cases), size_t(cardgen::VariantNames().size() + 1)) << "a generator variant has no case";
    FrameIndexOptions settings;
    for (const Case& c : cases) {
        const Card& card = VariantCard(QLatin1String(c.variant));
        ASSERT_FALSE(card.manifest.recordings.empty()) << c.variant;
        for (const cardgen::ManifestRecording& r : card.manifest.recordings) {
            for (Load load : {Load::Playback, Load::Compact, Load::Raw}) {
                SCOPED_TRACE(std::string(c.variant) + " " + Name(load) + (r.event ? " event" : " normal"));
                FakeHost host;
                CInfoFrameIdx idx(&host);
                const bool ok = load == Load::Playback ? c.playback : load == Load::Compact ? c.compact : c.raw;
                const int result = LoadAs(idx, load, StorePath(r), settings);
                ASSERT_EQ(result, ok ? 1 : 0) << qPrintable(idx.Error());
                EXPECT_FALSE(host.progressShown) << "the progress window is hidden again";
                if (!ok) {
                    EXPECT_EQ(idx.Count(), 0);
                    EXPECT_FALSE(idx.Error().isEmpty());
                    continue;
                }
                std::vector<quint32> offsets;
                if (load == Load::Compact) {
                    // Compact entries carry no offset: compare their times instead.
                    const std::vector<quint32> expected = Expected(r, load);
                    ASSERT_EQ(idx.LiteEntries().size(), expected.size());
                    std::vector<qint64> want;
                    for (quint32 off : expected)
                        for (const QV_FrameHeader& h : r.records)
                            if (h.payloadOffset == off)
                                want.push_back(LocalMs(h));
                    for (size_t i = 0; i < want.size(); ++i) {
                        const QV_FrameIdxLite& e = idx.LiteEntries()[i];
                        EXPECT_EQ(qint64(quint32(e.localSeconds)) * 1000 + e.milliseconds, want[i]) << i;
                    }
                    EXPECT_EQ(idx.StartTime(), want.front());
                    EXPECT_EQ(idx.EndTime(), want.back());
                    continue;
                }
                for (const QV_FrameIdx& e : idx.Entries())
                    offsets.push_back(e.header.payloadOffset);
                EXPECT_EQ(offsets, Expected(r, load));
                if (load == Load::Playback) {
                    EXPECT_TRUE(InTimeOrder(idx.Entries()));
                    EXPECT_TRUE(idx.IsDataFileOpen());
                    EXPECT_EQ(host.ids.first, r.dataHeader.VehicleId());
                }
            }
        }
    }
}

TEST(FrameIndexLoad, OutOfOrderEventRecordingIsSortedWithItsPreEventRecordsFirst)
{
    const Card& card = VariantCard(QStringLiteral("events-out-of-order"));
    auto event = std::find_if(card.manifest.recordings.begin(), card.manifest.recordings.end(),
                              [](const cardgen::ManifestRecording& r) { return r.event; });
    ASSERT_NE(event, card.manifest.recordings.end());
    ASSERT_EQ(event->records.front().eventPhase, EVENT_PHASE_POST) << "the file holds post-event records first";
    FrameIndexOptions settings;
    for (Load load : {Load::Playback, Load::Raw}) {
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, load, StorePath(*event), settings), 1) << Name(load) << ": " << qPrintable(idx.Error());
        EXPECT_TRUE(InTimeOrder(idx.Entries())) << Name(load);
        EXPECT_EQ(idx.Entries().front().header.eventPhase, EVENT_PHASE_PRE) << Name(load);
        EXPECT_EQ(idx.Entries().back().header.eventPhase, EVENT_PHASE_POST) << Name(load);
    }
}

// An event recording across a step back of the recorder's clock holds a time twice: sorted,
// its two passes would interleave (pictures decoded out of their groups, one braking found
// again at every picture of the other pass). Every load keeps its file order; an event
// recording that only comes out of order is still sorted (above).
TEST(FrameIndexLoad, EventRecordingAcrossAStepBackKeepsItsFileOrder)
{
    // The event at 10 s of the run, its recording from 5 s to 15 s; the clock 4 s back at 8 s.
    const Card& card = GeneratedCard("event across a step back", [](cardgen::Scenario& s) {
        s.durationSeconds = 20;
        s.eventPreSeconds = 5;
        s.eventPostSeconds = 5;
        s.clockSteps.push_back({8, -4});
    });
    auto event = std::find_if(card.manifest.recordings.begin(), card.manifest.recordings.end(),
                              [](const cardgen::ManifestRecording& r) { return r.event; });
    ASSERT_NE(event, card.manifest.recordings.end());
    FrameIndexOptions settings;
    for (Load load : {Load::Playback, Load::Compact, Load::Raw}) {
        SCOPED_TRACE(Name(load));
        std::vector<quint32> fileOrder;
        for (const QV_FrameHeader& h : event->records)
            if (load == Load::Raw || (h.channel == 0 && (load == Load::Playback || h.type == FRAME_VIDEO)))
                fileOrder.push_back(h.payloadOffset);
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, load, StorePath(*event), settings), 1) << qPrintable(idx.Error());
        std::vector<quint32> kept;
        if (load == Load::Compact)
            for (const QV_FrameIdxLite& e : idx.LiteEntries())
                kept.push_back(e.payloadOffset);
        else
            for (const QV_FrameIdx& e : idx.Entries())
                kept.push_back(e.header.payloadOffset);
        EXPECT_EQ(kept, fileOrder);
        if (load != Load::Compact)
            EXPECT_FALSE(idx.IsSorted());
    }
}

TEST(FrameIndexLoad, VehicleIdOfThirtyCharactersIsReadWhole)
{
    const QString id = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    const Card& card = GeneratedCard("thirty", [&](cardgen::Scenario& s) {
        s.vehicleId = id;
        s.driverId = QStringLiteral("D\u00e9j\u00e0 vu");
    });
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Playback, StorePath(card.manifest.recordings[0]), settings), 1) << qPrintable(idx.Error());
    EXPECT_EQ(idx.GetVehicleId(), id);
    EXPECT_EQ(idx.GetUserId(), QStringLiteral("D\u00e9j\u00e0 vu"));
    EXPECT_EQ(host.ids, std::make_pair(id, QStringLiteral("D\u00e9j\u00e0 vu")));
    EXPECT_EQ(host.recorderType, 3);
}

// --- Local times ----------------------------------------------------------------------------

TEST(FrameIndexLoad, RecordOffsetIsTheRecordersOrTheZonesAtTheRecordsInstant)
{
    constexpr qint64 kSpring = 1710054000; // 2024-03-10 07:00:00 UTC, 02:00 EST becomes 03:00 EDT
    constexpr qint64 kAutumn = 1730613600; // 2024-11-03 06:00:00 UTC, 02:00 EDT becomes 01:00 EST
    constexpr qint64 kNoon = 1715688000;   // 2024-05-14 12:00:00 UTC
    const struct {
        const char* zone;
        int displayTime;
        qint64 utc;
        qint16 recorderOffset;
        int minutes;
    } cases[] = {
        {kZoneWestDst, 0, kNoon, -300, -300}, // the recorder's offset: 12:00 UTC shows as 07:00
        {kZoneWestDst, 0, kNoon, 540, 540},   // ... or 21:00
        {kZoneEast, 1, kNoon, -300, 540},     // the PC's zone instead
        {kZoneWestDst, 1, kSpring - 1, 0, -300},
        {kZoneWestDst, 1, kSpring, 0, -240},
        {kZoneWestDst, 1, kAutumn - 1, 0, -240},
        {kZoneWestDst, 1, kAutumn, 0, -300},
        // A change in the middle of a minute (30 seconds past) is found to the second.
        {"EST5EDT,M3.2.0/2:00:30,M11.1.0", 1, kSpring + 29, 0, -300},
        {"EST5EDT,M3.2.0/2:00:30,M11.1.0", 1, kSpring + 30, 0, -240},
    };
    for (const auto& c : cases) {
        ScopedTimeZone tz(c.zone);
        CRecordLocalTime clock(c.displayTime);
        QV_FrameHeader h = Gps(c.utc * 1000);
        h.utcOffsetMinutes = c.recorderOffset;
        EXPECT_EQ(clock.OffsetMinutes(h), c.minutes) << c.zone << " " << c.utc;
        // The cache of a minute never carries an offset across a change.
        QV_FrameHeader before = Gps((c.utc - 1) * 1000);
        before.utcOffsetMinutes = c.recorderOffset;
        EXPECT_EQ(clock.OffsetMinutes(before), CRecordLocalTime(c.displayTime).OffsetMinutes(before));
        EXPECT_EQ(clock.OffsetMinutes(h), c.minutes);
    }
}

TEST(FrameIndexLoad, LocalTimesOfAGeneratedRecordingAcrossADaylightSavingChange)
{
    ScopedTimeZone tz(kZoneWestDst);
    // The recorder's clock stays on standard time; the PC's zone moves to daylight time at
    // 07:00:00 UTC, two seconds into the recording.
    const Card& card = GeneratedCard("dst", [](cardgen::Scenario& s) {
        s.start = SYSTEMTIME{2024, 3, 0, 10, 1, 59, 58, 0};
        s.utcOffsetMinutes = -300;
        s.eventCount = 0;
    });
    const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
    constexpr qint64 kChange = 1710054000000;
    for (int displayTime : {0, 1}) {
        FrameIndexOptions settings;
        settings.displayTime = displayTime;
        auto local = [&](const QV_FrameHeader& h) {
            const int minutes = displayTime == 0 ? -300 : h.UtcMs() < kChange ? -300 : -240;
            return h.UtcMs() + minutes * 60000LL;
        };
        for (Load load : {Load::Playback, Load::Compact, Load::Raw}) {
            SCOPED_TRACE(std::string(Name(load)) + " DISPLAYTIME " + std::to_string(displayTime));
            FakeHost host;
            CInfoFrameIdx idx(&host);
            ASSERT_EQ(LoadAs(idx, load, r.dataPath, settings), 1) << qPrintable(idx.Error());
            std::vector<qint64> got, want;
            if (load == Load::Compact) {
                for (const QV_FrameIdxLite& e : idx.LiteEntries())
                    got.push_back(qint64(quint32(e.localSeconds)) * 1000 + e.milliseconds);
                for (const QV_FrameHeader& h : r.records)
                    if (h.type == FRAME_VIDEO)
                        want.push_back(local(h));
            } else {
                for (const QV_FrameIdx& e : idx.Entries())
                    got.push_back(EntryMs(e));
                for (const QV_FrameHeader& h : r.records)
                    want.push_back(load == Load::Raw ? h.UtcMs() : local(h)); // the raw load keeps UTC
            }
            EXPECT_EQ(got, want);
        }
    }
}

TEST(FrameIndexLoad, SmartCalibrationRebasesGpsAndPictureValuesSeparately)
{
    testenv::ScratchDir dir;
    // No GPS record lies near the first picture, so the hand-off leaves the values as loaded.
    auto gps = [](int s, qint16 x, qint16 y, qint16 z) {
        QV_FrameHeader h = Gps(Ms(s + 10));
        h.accelX = x, h.accelY = y, h.accelZ = z;
        return h;
    };
    auto video = [](int s, qint16 x, qint16 z) {
        QV_FrameHeader h = Video(Ms(s), s == 0 ? FRAME_KIND_I : FRAME_KIND_P);
        h.accelX = x, h.accelZ = z;
        return h;
    };
    const Written w = WriteRecording(dir.Path(), QStringLiteral("cal"),
                                     {video(0, 5, 990), gps(0, 10, 20, 1000), video(1, 7, 995), gps(1, 12, 25, 1010),
                                      gps(2, 32767, -32768, 990), gps(3, -32768, 32767, 990), video(2, 7, 995)});
    const struct {
        int smart;
        std::vector<std::array<qint16, 3>> gps, video;
    } cases[] = {
        {0, {{10, 20, 1000}, {12, 25, 1010}, {32767, -32768, 990}, {-32768, 32767, 990}}, {{5, 0, 990}, {7, 0, 995}, {7, 0, 995}}},
        // 16-bit wrap-around: -32768 - 32767 is 1, 32767 - (-32768) is -1.
        {1, {{0, 0, 1000}, {2, 5, 1010}, {32755, 32743, 980}, {1, -1, 1000}}, {{0, 0, 1000}, {2, 0, 1005}, {0, 0, 1000}}},
    };
    for (const auto& c : cases) {
        FrameIndexOptions settings;
        settings.smartCalibration = c.smart;
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << qPrintable(idx.Error());
        ASSERT_FALSE(idx.IsGpsAligned());
        std::vector<std::array<qint16, 3>> gotGps, gotVideo;
        for (const QV_FrameIdx& e : idx.Entries())
            (e.header.type == FRAME_GPS ? gotGps : gotVideo).push_back({e.header.accelX, e.header.accelY, e.header.accelZ});
        EXPECT_EQ(gotGps, c.gps) << "SMARTCALIBRATION " << c.smart;
        EXPECT_EQ(gotVideo, c.video) << "SMARTCALIBRATION " << c.smart;
    }
}

TEST(FrameIndexLoad, GpsAlignmentWindowIsFifteenHundredMilliseconds)
{
    const struct {
        qint64 gpsAfterKey; // ms; none when 99999
        bool aligned;
    } cases[] = {{0, true}, {1500, true}, {1501, false}, {-1500, true}, {-1501, false}, {99999, false}};
    FrameIndexOptions settings;
    for (const auto& c : cases) {
        testenv::ScratchDir dir;
        std::vector<QV_FrameHeader> recs{Video(Ms(5) - 40), Video(Ms(5), FRAME_KIND_I), Video(Ms(6))};
        if (c.gpsAfterKey != 99999)
            recs.push_back(Gps(Ms(5) + c.gpsAfterKey));
        const Written w = WriteRecording(dir.Path(), QStringLiteral("a"), recs);
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << qPrintable(idx.Error());
        EXPECT_EQ(idx.IsGpsAligned(), c.aligned) << c.gpsAfterKey;
        EXPECT_EQ(idx.StartTime(), Ms(5)) << "the first key picture starts the recording";
        EXPECT_EQ(idx.EndTime(), Ms(6));
    }
}

// --- Hand-off to the views ------------------------------------------------------------------

// The second event word is merged into the first where the entries are made, by every load,
// from the index or from the data file: nothing writes into the entries while playback reads
// them on the pane's worker.
TEST(FrameIndexLoad, EveryLoadMergesTheSecondEventWord)
{
    testenv::ScratchDir dir;
    std::vector<QV_FrameHeader> recs;
    for (int s = 0; s < 6; ++s) {
        QV_FrameHeader v = Video(Ms(s), FRAME_KIND_I);
        v.eventFlags = s == 1 ? EVENT_SHOCK : 0;
        v.eventFlags2 = s >= 3 ? EVENT_PANIC : 0;
        recs.push_back(v);
    }
    for (bool withIndex : {true, false}) {
        WriteOptions o;
        o.withIndex = withIndex;
        const Written w = WriteRecording(dir.Path(), withIndex ? QStringLiteral("indexed") : QStringLiteral("walked"), recs, o);
        for (Load load : {Load::Playback, Load::Compact, Load::Raw}) {
            SCOPED_TRACE(std::string(Name(load)) + (withIndex ? ", index" : ", data file"));
            FrameIndexOptions settings;
            FakeHost host;
            CInfoFrameIdx idx(&host);
            ASSERT_EQ(LoadAs(idx, load, w.data, settings), 1) << qPrintable(idx.Error());
            std::vector<quint16> events;
            if (load == Load::Compact)
                for (const QV_FrameIdxLite& e : idx.LiteEntries())
                    events.push_back(e.eventFlags);
            else
                for (const QV_FrameIdx& e : idx.Entries())
                    events.push_back(e.header.eventFlags);
            EXPECT_EQ(events, (std::vector<quint16>{0, EVENT_SHOCK, 0, EVENT_PANIC, EVENT_PANIC, EVENT_PANIC}));
        }
    }
}

TEST(FrameIndexHandOff, GpsRecordsGiveRoutePointsAndFiveSamplesASecond)
{
    testenv::ScratchDir dir;
    // 25 seconds, a key picture at each second and ten GPS records a second. The first three
    // GPS records and the last have no fix; a shock at second 3, a panic in word 107 at 5.
    std::vector<QV_FrameHeader> recs;
    int gpsNo = 0;
    for (int s = 0; s < 25; ++s) {
        QV_FrameHeader v = Video(Ms(s), FRAME_KIND_I);
        v.accelX = 77;
        if (s == 3)
            v.eventFlags = EVENT_SHOCK;
        recs.push_back(v);
        for (int k = 0; k < 10; ++k, ++gpsNo) {
            QV_FrameHeader g = Gps(Ms(s, k * 100));
            const bool fix = gpsNo >= 3 && gpsNo != 249;
            g.gpsState = fix ? 1 : 0;
            g.latitude = 4807.0 + gpsNo * 0.01;
            g.longitude = 1134.5;
            g.accelX = qint16(gpsNo);
            g.pulseSpeed = quint16(gpsNo);
            if (s == 5 && k == 7)
                g.eventFlags2 = EVENT_PANIC;
            recs.push_back(g);
        }
    }
    const Written w = WriteRecording(dir.Path(), QStringLiteral("route"), recs);
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << qPrintable(idx.Error());
    ASSERT_TRUE(idx.IsGpsAligned());

    EXPECT_EQ(host.calls, (std::vector<std::string>{"show ", "clear external", "clear route", "clear samples",
                                                    "smooth", "draw route", "time range", "hide"}));
    EXPECT_EQ(host.range, std::make_pair(Ms(0), Ms(24)));
    EXPECT_EQ(host.ids, std::make_pair(QStringLiteral("V-1"), QStringLiteral("U-1")));

    // Points: the first GPS record with a fix (the 4th), then the 100th and 200th; the last
    // record has no fix, so no closing point.
    ASSERT_EQ(host.route.size(), 3u);
    const int pointNo[] = {3, 99, 199};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(host.route[size_t(i)].lat, 48 + (7.0 + pointNo[i] * 0.01) / 60, 1e-9) << i;
        EXPECT_NEAR(host.route[size_t(i)].lon, 11 + 34.5 / 60, 1e-9) << i;
        EXPECT_EQ(host.route[size_t(i)].time, MsToSystemTime(Ms(pointNo[i] / 10, pointNo[i] % 10 * 100))) << i;
    }

    // Samples: five a second from records 0, 2, 4, 6 and 8 of the second, carrying the
    // events of the whole second.
    ASSERT_EQ(host.samples.size(), 25u * 5);
    for (int s = 0; s < 25; ++s)
        for (int k = 0; k < 5; ++k) {
            const QV_FrameIdx& sample = host.samples[size_t(s * 5 + k)];
            EXPECT_EQ(EntryMs(sample), Ms(s, k * 200)) << s << "/" << k;
            const quint16 events = s == 3 ? EVENT_SHOCK : s == 5 ? EVENT_PANIC : 0;
            EXPECT_EQ(sample.header.eventFlags, events) << s << "/" << k;
        }
    // Pictures take the sensor values of the GPS record before them.
    const auto& e = idx.Entries();
    auto picture = std::find_if(e.begin() + 1, e.end(), [](const QV_FrameIdx& x) { return x.header.type == FRAME_VIDEO; });
    ASSERT_NE(picture, e.end());
    EXPECT_EQ(picture->header.accelX, 9) << "the picture of second 1 follows GPS record 9";
    EXPECT_EQ(e.front().header.accelX, 0) << "no GPS record before the first picture";
    // A GPS record carries the events of the pictures since the previous GPS record.
    auto gpsAt = [&](qint64 ms) {
        return std::find_if(e.begin(), e.end(), [&](const QV_FrameIdx& x) { return x.header.type == FRAME_GPS && EntryMs(x) == ms; });
    };
    EXPECT_EQ(gpsAt(Ms(3, 0))->header.eventFlags, EVENT_SHOCK);
    EXPECT_EQ(gpsAt(Ms(3, 100))->header.eventFlags, 0);
}

TEST(FrameIndexHandOff, FiveSamplesEvenlySpreadOverAnyNumberOfGpsRecordsInASecond)
{
    const struct {
        int records;                  // GPS records in the second
        std::array<int, 5> positions; // which of them become the five samples
    } cases[] = {
        {1, {0, 0, 0, 0, 0}},  {3, {0, 0, 1, 1, 2}},   {5, {0, 1, 2, 3, 4}},    {7, {0, 1, 2, 4, 5}},
        {10, {0, 2, 4, 6, 8}}, {20, {0, 4, 8, 12, 16}}, {25, {0, 4, 8, 12, 16}}, // at most 20 are collected
    };
    FrameIndexOptions settings;
    for (const auto& c : cases) {
        testenv::ScratchDir dir;
        std::vector<QV_FrameHeader> recs{Video(Ms(0), FRAME_KIND_I)};
        for (int k = 0; k < c.records; ++k)
            recs.push_back(Gps(Ms(0, k * 1000 / c.records)));
        recs.push_back(Gps(Ms(1)));
        const Written w = WriteRecording(dir.Path(), QStringLiteral("n"), recs);
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << qPrintable(idx.Error());
        ASSERT_EQ(host.samples.size(), 10u) << c.records << ": five for each of the two seconds";
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(EntryMs(host.samples[k]), Ms(0, c.positions[k] * 1000 / c.records)) << c.records << "/" << k;
            EXPECT_EQ(EntryMs(host.samples[5 + k]), Ms(1)) << "the last second, one record";
        }
    }
}

TEST(FrameIndexHandOff, PicturesGiveSamplesWhenTheirValuesChangeAndPointsEveryHundred)
{
    testenv::ScratchDir dir;
    std::vector<QV_FrameHeader> recs;
    const std::array<qint16, 3> values[] = {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 205; ++i) {
        QV_FrameHeader v = Video(Ms(0) + i * 100, i % 10 == 0 ? FRAME_KIND_I : FRAME_KIND_P);
        const auto& xyz = values[std::min(i, 4)];
        v.accelX = xyz[0], v.accelY = xyz[1], v.accelZ = xyz[2];
        v.gpsState = 1;
        v.latitude = 3733.0;
        v.longitude = i == 204 ? 0 : 12659.0; // the last picture has no position
        recs.push_back(v);
    }
    const Written w = WriteRecording(dir.Path(), QStringLiteral("pics"), recs);
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << qPrintable(idx.Error());
    ASSERT_FALSE(idx.IsGpsAligned()) << "no GPS record";
    ASSERT_EQ(host.samples.size(), 2u);
    EXPECT_EQ(EntryMs(host.samples[0]), Ms(0) + 100);
    EXPECT_EQ(EntryMs(host.samples[1]), Ms(0) + 300);
    ASSERT_EQ(host.route.size(), 3u) << "pictures 1, 100 and 200; the last has no position";
    EXPECT_EQ(host.route[1].time, MsToSystemTime(Ms(0) + 99 * 100));
    EXPECT_EQ(host.route[2].time, MsToSystemTime(Ms(0) + 199 * 100));
}

TEST(FrameIndexHandOff, GeneratedRecordingsGiveFiveSamplesEachSecondAtOneAndTenGpsRecords)
{
    for (int rate : {1, 10}) {
        const Card& card = GeneratedCard("gps" + std::to_string(rate), [&](cardgen::Scenario& s) {
            s.gpsRate = rate;
            s.durationSeconds = 3;
            s.eventCount = 0;
        });
        const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
        FrameIndexOptions settings;
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, Load::Playback, r.dataPath, settings), 1) << qPrintable(idx.Error());
        ASSERT_TRUE(idx.IsGpsAligned()) << rate;
        ASSERT_EQ(host.samples.size(), 3u * 5) << rate << " GPS records a second";
        for (size_t i = 0; i < host.samples.size(); ++i) {
            const QV_FrameIdx& s = host.samples[i];
            EXPECT_EQ(s.header.type, FRAME_GPS);
            // One record a second is repeated five times; of ten, every second one is taken.
            EXPECT_EQ(EntryMs(s) % 1000, rate == 1 ? 0 : qint64(i % 5) * 200) << rate << " " << i;
        }
        EXPECT_FALSE(host.route.empty());
    }
}

// --- Passwords ------------------------------------------------------------------------------

struct PasswordLoad {
    const char* name;
    Load load;
    bool withIndex;
};
const PasswordLoad kPasswordLoads[] = {
    {"playback", Load::Playback, true},
    {"playback from a rebuilt index", Load::Playback, false},
    {"compact", Load::Compact, true},
    {"raw", Load::Raw, true},
    {"raw by walking the data file", Load::Raw, false},
};

Written ProtectedRecording(const testenv::ScratchDir& dir, bool withIndex, int password = 4321)
{
    WriteOptions o;
    o.password = password;
    o.withIndex = withIndex;
    return WriteRecording(dir.Path(), QStringLiteral("locked"),
                          {Video(Ms(0), FRAME_KIND_I), Audio(Ms(0, 50)), Video(Ms(0, 500)), Gps(Ms(0, 600))}, o);
}

TEST(FrameIndexPassword, AskedOnceThenRememberedAndAWrongOrCancelledAnswerLoadsNothing)
{
    FrameIndexOptions settings;
    for (const PasswordLoad& p : kPasswordLoads) {
        SCOPED_TRACE(p.name);
        ForgetPassword fresh;
        testenv::ScratchDir dir;
        const Written w = ProtectedRecording(dir, p.withIndex);
        FakeHost host;
        host.answers = {1234, std::nullopt, 4321};
        CInfoFrameIdx idx(&host);
        for (const char* answer : {"wrong", "cancelled"}) {
            EXPECT_EQ(LoadAs(idx, p.load, w.data, settings), 0) << answer;
            EXPECT_EQ(idx.Count(), 0) << answer;
            EXPECT_FALSE(host.progressShown);
            EXPECT_EQ(LastAcceptedRecordingPassword(), 0);
        }
        EXPECT_TRUE(host.ids.first.isEmpty()) << "no ids are handed on for a refused recording";
        EXPECT_TRUE(host.samples.empty() && host.route.empty() && host.range.first == -1);
        ASSERT_EQ(LoadAs(idx, p.load, w.data, settings), 1) << qPrintable(idx.Error());
        EXPECT_EQ(host.prompts, 3);
        EXPECT_EQ(host.acceptedByCheck, 1) << "the prompt's check accepts only the recording's number";
        EXPECT_EQ(LastAcceptedRecordingPassword(), 4321);
        ASSERT_EQ(LoadAs(idx, p.load, w.data, settings), 1);
        EXPECT_EQ(host.prompts, 3) << "the accepted password is remembered";
    }
}

TEST(FrameIndexPassword, PromptAnsweredByAnotherThreadWhileTheLoadRunsOnAWorker)
{
    FrameIndexOptions settings;
    for (const PasswordLoad& p : kPasswordLoads) {
        for (Answer answer : {Answer{4321}, Answer{}}) {
            SCOPED_TRACE(std::string(p.name) + (answer ? " accepted" : " cancelled"));
            ForgetPassword fresh;
            testenv::ScratchDir dir;
            const Written w = ProtectedRecording(dir, p.withIndex);
            FakeHost host;
            host.answerFromOtherThread = true;
            CInfoFrameIdx idx(&host);
            int result = -1;
            std::thread worker([&] { result = LoadAs(idx, p.load, w.data, settings); });
            EXPECT_TRUE(host.AnswerWhenAsked(answer)) << "the worker asked";
            worker.join();
            EXPECT_EQ(result, answer ? 1 : 0);
            EXPECT_EQ(idx.Count() > 0, bool(answer));
            EXPECT_EQ(LastAcceptedRecordingPassword(), answer ? 4321 : 0);
        }
    }
}

TEST(FrameIndexPassword, OnlyThePlaybackLoadOfAnOpenRecordingForgetsTheRememberedPassword)
{
    ForgetPassword fresh;
    FrameIndexOptions settings;
    testenv::ScratchDir dir, openDir;
    const Written locked = ProtectedRecording(dir, true);
    const Written open = WriteRecording(openDir.Path(), QStringLiteral("open"), {Video(Ms(0), FRAME_KIND_I)});
    FakeHost host;
    host.answers = {4321, 4321};
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Playback, locked.data, settings), 1);
    for (Load load : {Load::Compact, Load::Raw}) {
        ASSERT_EQ(LoadAs(idx, load, open.data, settings), 1) << Name(load);
        EXPECT_EQ(LastAcceptedRecordingPassword(), 4321) << Name(load);
    }
    ASSERT_EQ(LoadAs(idx, Load::Playback, open.data, settings), 1);
    EXPECT_EQ(LastAcceptedRecordingPassword(), 0);
    ASSERT_EQ(LoadAs(idx, Load::Playback, locked.data, settings), 1);
    EXPECT_EQ(host.prompts, 2) << "the next protected recording asks again";
}

// --- Failures that must load nothing -------------------------------------------------------

TEST(FrameIndexLoad, MissingDataFileFailsThePlaybackAndRawLoads)
{
    testenv::ScratchDir dir;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("gone"), {Video(Ms(0), FRAME_KIND_I), Video(Ms(1))});
    ASSERT_TRUE(QFile::remove(w.data));
    FrameIndexOptions settings;
    for (Load load : {Load::Playback, Load::Compact, Load::Raw}) {
        FakeHost host;
        CInfoFrameIdx idx(&host);
        EXPECT_EQ(LoadAs(idx, load, w.data, settings), 0) << Name(load);
        EXPECT_EQ(idx.Count(), 0) << Name(load);
        EXPECT_FALSE(idx.IsDataFileOpen());
        EXPECT_FALSE(host.progressShown);
    }
}

TEST(FrameIndexLoad, WalkKeepsChannelsZeroAndOneAndStaysWithinItsChannelSlots)
{
    testenv::ScratchDir dir;
    WriteOptions o;
    o.channelCount = 200; // more than the index keeps cursors for
    o.withIndex = false;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("many"),
                                     {Video(Ms(0), FRAME_KIND_I, 0), Video(Ms(0), FRAME_KIND_I, 1), Video(Ms(0), FRAME_KIND_I, 7),
                                      Audio(Ms(0, 10), 1), Video(Ms(0, 500), FRAME_KIND_P, 1), Video(Ms(0, 500), FRAME_KIND_P, 0)},
                                     o);
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Raw, w.data, settings), 1) << qPrintable(idx.Error());
    EXPECT_EQ(idx.ChannelCount(), 200);
    std::vector<std::pair<int, int>> channelAndOrdinal;
    for (const QV_FrameIdx& e : idx.Entries())
        channelAndOrdinal.push_back({e.header.channel, e.videoOrdinal});
    EXPECT_EQ(channelAndOrdinal, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {1, 0}, {1, 2}, {0, 2}}));
    EXPECT_EQ(idx.StartTime(), Ms(0));
    EXPECT_EQ(idx.EndTime(), Ms(0, 500));
    idx.ResetCursors(2);
    EXPECT_EQ(idx.VideoCursor(1), 3);
    EXPECT_EQ(idx.AudioCursor(1), 2);
    EXPECT_EQ(idx.VideoCursor(CInfoFrameIdx::kChannelSlots), -1);
    idx.SetVideoCursor(250, 1); // ignored
}

// --- Rebuild --------------------------------------------------------------------------------

TEST(FrameIndexRebuild, AcrossAnEmbeddedHeaderBlockIntoThePrivateFolderAndReusedOnTheNextLoad)
{
    const Card& card = GeneratedCard("embedded missing", [](cardgen::Scenario& s) {
        s.variants.embeddedHeaders = true;
        s.variants.missingIndex = true;
        s.eventCount = 0;
    });
    const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Playback, r.dataPath, settings), 1) << qPrintable(idx.Error());
    EXPECT_EQ(size_t(idx.Count()), Expected(r, Load::Playback).size()) << "records on both sides of the block";
    const QString temp = idx.TempIndexPath();
    EXPECT_EQ(QFileInfo(temp).fileName(), TempIndexFileName(r.dataPath));
    EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(platform::PrivateTempFolder()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(temp).size(), 36 + 117 * qint64(r.records.size()));

    // The next load finds the rebuilt index instead of walking the data file again: cut the
    // rebuilt file to five records and the load shows five.
    {
        QFile f(temp);
        ASSERT_TRUE(f.resize(36 + 117 * 5));
    }
    ASSERT_EQ(LoadAs(idx, Load::Playback, r.dataPath, settings), 1) << qPrintable(idx.Error());
    EXPECT_EQ(idx.Count(), 5);

    // A new frame index clears the private folder, so the next load rebuilds.
    { CInfoFrameIdx other(&host); }
    EXPECT_FALSE(QFileInfo::exists(temp));
    ASSERT_EQ(LoadAs(idx, Load::Playback, r.dataPath, settings), 1);
    EXPECT_EQ(size_t(idx.Count()), Expected(r, Load::Playback).size());
}

// A rebuilt index kept in the private folder stands for its data file as it was rebuilt from:
// a data file replaced, or written to in place at the same length, is rebuilt again, and the
// load shows what it holds now.
TEST(FrameIndexRebuild, AKeptIndexIsUsedOnlyWhileItsDataFileIsTheOneItWasMadeFrom)
{
    auto records = [](qint64 shift, int count) {
        std::vector<QV_FrameHeader> out;
        for (int i = 0; i < count; ++i)
            out.push_back(Video(Ms(shift) + i * 500, i % 2 ? FRAME_KIND_P : FRAME_KIND_I));
        return out;
    };
    WriteOptions noIndex;
    noIndex.withIndex = false;
    const struct {
        const char* what;
        std::function<void(const Written& w, const QString& folder)> change;
        qint64 shift; // of the records the data file holds afterwards
        int count;
    } cases[] = {
        {"left as it is", [](const Written&, const QString&) {}, 0, 6},
        {"replaced by another recording", [&](const Written& w, const QString& folder) {
             const Written other = WriteRecording(folder, QStringLiteral("other"), records(240, 9), noIndex);
             ASSERT_EQ(::rename(QFile::encodeName(other.data).constData(), QFile::encodeName(w.data).constData()), 0);
         }, 240, 9},
        {"written to in place, the same length", [&](const Written& w, const QString& folder) {
             const Written other = WriteRecording(folder, QStringLiteral("other"), records(240, 6), noIndex);
             const QByteArray bytes = testenv::ReadAll(other.data);
             ASSERT_EQ(bytes.size(), QFileInfo(w.data).size());
             QFile f(w.data);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size());
             // Its length and inode stay: the time of the write tells, set well apart from the
             // first one's for file systems that keep coarse times.
             ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(2),
                                       QFileDevice::FileModificationTime));
         }, 240, 6},
    };
    FrameIndexOptions settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::ScratchDir dir;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("r"), records(0, 6), noIndex);
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << qPrintable(idx.Error());
        const QString kept = idx.TempIndexPath();
        ASSERT_TRUE(QFileInfo::exists(kept));
        EXPECT_FALSE(idx.DataFileChanged());

        c.change(w, dir.Path());
        EXPECT_EQ(idx.DataFileChanged(), c.shift != 0);
        for (Load load : {Load::Playback, Load::Compact}) {
            ASSERT_EQ(LoadAs(idx, load, w.data, settings), 1) << Name(load) << ": " << qPrintable(idx.Error());
            EXPECT_EQ(idx.TempIndexPath() == kept, c.shift == 0) << Name(load);
            ASSERT_EQ(idx.Count(), c.count) << Name(load);
            EXPECT_EQ(idx.StartTime(), Ms(c.shift)) << Name(load);
            EXPECT_EQ(idx.EndTime(), Ms(c.shift) + (c.count - 1) * 500) << Name(load);
        }
        CInfoFrameIdx movie(&host);
        ASSERT_EQ(movie.LoadIndexForExport(w.data, settings), 1) << qPrintable(movie.Error());
        ASSERT_EQ(movie.Count(), c.count);
        EXPECT_EQ(movie.EndTime(), Ms(c.shift) + (c.count - 1) * 500);
    }
}

TEST(FrameIndexRebuild, TruncatedDataFileRebuildsUpToTheLastWholeRecord)
{
    const Card& card = GeneratedCard("truncated missing", [](cardgen::Scenario& s) {
        s.variants.truncated = true;
        s.variants.missingIndex = true;
        s.eventCount = 0;
    });
    const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
    const qint64 size = QFileInfo(r.dataPath).size();
    size_t whole = 0;
    while (whole < r.records.size() && qint64(r.records[whole].payloadOffset) + r.records[whole].payloadSize <= size)
        ++whole;
    ASSERT_LT(whole, r.records.size());
    FakeHost progress;
    CInfoFrameIdx idx(&progress);
    ASSERT_EQ(idx.RebuildTempIndex(r.dataPath), 1) << qPrintable(idx.Error());
    // Progress by the bytes walked.
    ASSERT_GE(progress.progress.size(), 2u);
    EXPECT_EQ(progress.progress.front(), 0);
    EXPECT_EQ(progress.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.progress.begin(), progress.progress.end()));
    CIndexFile rebuilt;
    ASSERT_TRUE(rebuilt.Load(idx.TempIndexPath())) << qPrintable(rebuilt.Error());
    EXPECT_EQ(rebuilt.Records(), std::vector<QV_FrameHeader>(r.records.begin(), r.records.begin() + qsizetype(whole)));
    EXPECT_EQ(rebuilt.FileHeader(), r.fileHeader.MakeIndexHeader());

    // The raw load's walk stops at the same place.
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx raw(&host);
    ASSERT_EQ(LoadAs(raw, Load::Raw, r.dataPath, settings), 1) << qPrintable(raw.Error());
    EXPECT_EQ(size_t(raw.Count()), whole);
}

TEST(FrameIndexRebuild, NothingIsKeptWhenTheDataFileHasNoRecordOrWrongMagic)
{
    const struct {
        const char* what;
        void (*adjust)(cardgen::Scenario&);
    } cases[] = {
        {"headers only", [](cardgen::Scenario& s) { s.variants.headersOnly = true; }},
        {"wrong data file magic", [](cardgen::Scenario& s) { s.variants.wrongMagic = cardgen::WrongMagic::DataFile; }},
    };
    for (const auto& c : cases) {
        const Card& card = GeneratedCard(std::string("norecord ") + c.what, [&](cardgen::Scenario& s) {
            c.adjust(s);
            s.variants.missingIndex = true;
            s.eventCount = 0;
        });
        const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
        FrameIndexOptions settings;
        FakeHost host;
        CInfoFrameIdx idx(&host);
        EXPECT_EQ(idx.RebuildTempIndex(r.dataPath), 0) << c.what;
        EXPECT_FALSE(idx.Error().isEmpty()) << c.what;
        EXPECT_EQ(LoadAs(idx, Load::Playback, r.dataPath, settings), 0) << c.what;
        EXPECT_TRUE(QDir(platform::PrivateTempFolder()).entryList(QDir::Files).isEmpty()) << c.what;
    }
}

TEST(FrameIndexRebuild, StopsAtABlockThatIsNeitherARecordNorAHeaderBlock)
{
    const Card& card = GeneratedCard("wrong record missing", [](cardgen::Scenario& s) {
        s.variants.wrongMagic = cardgen::WrongMagic::Record;
        s.variants.missingIndex = true;
        s.eventCount = 0;
    });
    const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
    CInfoFrameIdx idx(nullptr);
    ASSERT_EQ(idx.RebuildTempIndex(r.dataPath), 1) << qPrintable(idx.Error());
    EXPECT_EQ(QFileInfo(idx.TempIndexPath()).size(), 36 + 117 * qint64(r.records.size() / 2));
}

TEST(FrameIndexRebuild, DeletesOnlyTheIndexesItMade)
{
    const QString folder = platform::PrivateTempFolder();
    const QString ours = platform::JoinPath(folder, TempIndexFileName(QStringLiteral("/card/a.mdt")));
    const QString foreign = platform::JoinPath(folder, QStringLiteral("holiday.mdx"));
    const QString lookalike = platform::JoinPath(folder, QStringLiteral("rlidx-1234.mdx"));
    const QString folderNamedLikeOurs = platform::JoinPath(folder, TempIndexFileName(QStringLiteral("/card/b.mdt")));
    for (const QString& f : {ours, foreign, lookalike})
        ASSERT_TRUE(testenv::WriteAll(f, "x"));
    ASSERT_TRUE(QDir().mkpath(folderNamedLikeOurs));
    EXPECT_NE(TempIndexFileName(QStringLiteral("/card/a.mdt")), TempIndexFileName(QStringLiteral("/other/a.mdt")));
    EXPECT_EQ(DeleteTempIndexFiles(folder), 1);
    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(lookalike));
    EXPECT_TRUE(QFileInfo(folderNamedLikeOurs).isDir());
    QFile::remove(foreign);
    QFile::remove(lookalike);
    QDir().rmdir(folderNamedLikeOurs);
}

TEST(FrameIndexRebuild, ZeroByteIndexAndDataFileOnlyAsMdd)
{
    testenv::ScratchDir dir;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("twin"), {Video(Ms(0), FRAME_KIND_I), Gps(Ms(0, 10)), Video(Ms(1))});
    ASSERT_TRUE(testenv::WriteAll(w.index, QByteArray()));
    const QString mdd = ReplaceRecordingExtension(w.data, QStringLiteral("mdt"), QStringLiteral("mdd"));
    ASSERT_TRUE(QFile::rename(w.data, mdd));
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << qPrintable(idx.Error());
    EXPECT_EQ(idx.Count(), 3);
    EXPECT_FALSE(idx.TempIndexPath().isEmpty());
    EXPECT_TRUE(idx.IsDataFileOpen());
}

} // namespace

// --- Unusable indexes, failures that name the file, the record limit ------------------------

TEST(FrameIndexLoad, AnUnusableIndexIsRebuiltForPlaybackAndWalkedForTheRawLoad)
{
    const struct {
        const char* what;
        std::function<void(const QString& index)> spoil;
    } cases[] = {
        {"missing", [](const QString& i) { QFile::remove(i); }},
        {"empty", [](const QString& i) { QFile(i).resize(0); }},
        {"no whole record", [](const QString& i) { QFile(i).resize(QV_FileHeader::kSize + 50); }},
        {"zeroed header", [](const QString& i) {
             QFile f(i);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(QV_FileHeader::kSize, '\0'));
         }},
    };
    FrameIndexOptions settings;
    for (const auto& c : cases) {
        testenv::ScratchDir dir;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("r"), {Video(Ms(0), FRAME_KIND_I), Video(Ms(1))});
        c.spoil(w.index);
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << c.what << ": " << qPrintable(idx.Error());
        EXPECT_EQ(idx.Count(), 2) << c.what;
        EXPECT_FALSE(idx.TempIndexPath().isEmpty()) << c.what << ": rebuilt into the private folder";
        // The backup's load walks the data file instead: the recording is copied as it plays.
        CInfoFrameIdx raw(&host);
        ASSERT_EQ(LoadAs(raw, Load::Raw, w.data, settings), 1) << c.what << ": " << qPrintable(raw.Error());
        EXPECT_EQ(raw.Count(), 2) << c.what;
    }
}

TEST(FrameIndexLoad, AFailedLoadNamesTheFileAndTheReason)
{
    using Reason = CInfoFrameIdx::LoadFailure;
    const struct {
        const char* what;
        std::function<void(const Written&)> spoil;
        Reason reason;
        const char* text;
    } cases[] = {
        {"missing", [](const Written& w) { QFile::remove(w.data); }, Reason::Missing, "does not exist"},
        {"not a recording", [](const Written& w) {
             QFile f(w.data);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("JUNK");
         }, Reason::NotARecording, "is not a recording"},
        {"no pictures", [](const Written& w) { QFile(w.data).resize(QV_FileHeader::kSize + QV_DataHeader::kSize); },
         Reason::NoPictures, "holds no pictures"},
    };
    FrameIndexOptions settings;
    for (const auto& c : cases) {
        testenv::ScratchDir dir;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("r"), {Video(Ms(0), FRAME_KIND_I), Video(Ms(1))},
                                         WriteOptions{.withIndex = false});
        c.spoil(w);
        FakeHost host;
        CInfoFrameIdx idx(&host);
        EXPECT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 0) << c.what;
        EXPECT_EQ(idx.FailureReason(), c.reason) << c.what;
        EXPECT_TRUE(idx.Error().contains(w.data)) << c.what << ": " << qPrintable(idx.Error());
        EXPECT_TRUE(idx.Error().contains(QLatin1String(c.text))) << c.what << ": " << qPrintable(idx.Error());
    }
}

namespace {

// Every load of `path` (playback, compact, raw, export) ends as `reason` says: None loads
// `count` records; a failure names the file, its detail the file and `words`, and it leaves no
// rebuilt index of it behind. With `headPictures` set, the playback, raw and export loads of a
// data file whose reads fail part-way load instead the records before the failure, as of a
// data file cut there, and say from which byte it could not be read; the compact load fails.
void ExpectEveryLoad(const QString& path, CInfoFrameIdx::LoadFailure reason, const QString& words, int count,
                     int headPictures = -1)
{
    FrameIndexOptions settings;
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE(load == 3 ? "export" : Name(Load(load)));
        FakeHost host;
        CInfoFrameIdx idx(&host);
        const int loaded = load == 3 ? idx.LoadIndexForExport(path, settings) : LoadAs(idx, Load(load), path, settings);
        if (load != 1 && headPictures >= 0) {
            ASSERT_EQ(loaded, 1) << qPrintable(idx.Error());
            EXPECT_EQ(idx.UnreadError(), EIO);
            EXPECT_GT(idx.UnreadFrom(), CDataFileReader::kHeadersSize);
            EXPECT_NE(idx.CutShortAt(), 0) << "loaded as a data file cut there";
            int pictures = 0;
            for (const QV_FrameIdx& e : idx.Entries()) {
                EXPECT_LE(qint64(e.header.payloadOffset) + e.header.payloadSize, idx.UnreadFrom());
                pictures += e.header.IsVideo() && e.header.channel == 0;
            }
            EXPECT_EQ(pictures, headPictures);
            QByteArray payload;
            if (load != 2) { // the raw load opens no data file
                EXPECT_TRUE(idx.ReadPayloadCopy(idx.Count() - 1, payload)) << "the last record kept reads";
            }
            EXPECT_TRUE(QDir(idx.TempFolder()).entryList({TempIndexFileName(path)}, QDir::Files).isEmpty())
                << "no rebuilt index that ends where the reads failed";
            continue;
        }
        const bool loads = reason == CInfoFrameIdx::LoadFailure::None;
        EXPECT_EQ(idx.UnreadFrom(), -1);
        EXPECT_EQ(idx.FailureReason(), reason) << qPrintable(idx.Error());
        EXPECT_EQ(loaded, loads ? 1 : 0);
        if (loads) {
            if (load != 3) { // the export's load keeps pictures and sound only
                EXPECT_EQ(idx.Count(), count);
            }
            continue;
        }
        EXPECT_TRUE(idx.Error().contains(path)) << qPrintable(idx.Error());
        EXPECT_TRUE(idx.FailureDetail().contains(path)) << qPrintable(idx.FailureDetail());
        EXPECT_TRUE(idx.FailureDetail().contains(words)) << qPrintable(idx.FailureDetail());
        EXPECT_TRUE(QDir(idx.TempFolder()).entryList({TempIndexFileName(path)}, QDir::Files).isEmpty())
            << "no rebuilt index that ends where the reads failed";
    }
}

} // namespace

// A recording the system would not let be read is a read error with the system's words in
// every load, never "not a recording"; an index that could not be read gives way to its data
// file, which then decides. A file truly too short stays "not a recording".
TEST(FrameIndexLoad, ARecordingThatCouldNotBeReadIsAReadErrorAndAnUnreadableIndexGivesWayToItsDataFile)
{
    using Reason = CInfoFrameIdx::LoadFailure;
    const auto noPermission = [](const QString& path) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0); };
    const struct {
        const char* what;
        std::function<void(const Written&)> spoil;
        Reason reason; // None: every load loads
        QString words; // in the failure's detail
    } cases[] = {
        {"the data file without permission", [&](const Written& w) { noPermission(w.data); }, Reason::Unreadable,
         SystemWords(EACCES)},
        {"the index without permission", [&](const Written& w) { noPermission(w.index); }, Reason::None, {}},
        {"both without permission", [&](const Written& w) {
             noPermission(w.index);
             noPermission(w.data);
         }, Reason::Unreadable, SystemWords(EACCES)},
        {"shorter than its headers", [](const Written& w) { QFile(w.data).resize(CDataFileReader::kHeadersSize - 1); },
         Reason::NotARecording, QStringLiteral("shorter than its two headers")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::ScratchDir dir;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("r"), {Video(Ms(0), FRAME_KIND_I), Video(Ms(1))});
        c.spoil(w);
        const WithoutReadOverride lowered;
        ExpectEveryLoad(w.data, c.reason, c.words, 2);
        QString detail;
        EXPECT_EQ(CInfoFrameIdx::CheckDataFile(w.data, &detail), c.reason);
        EXPECT_TRUE(detail.contains(c.words)) << qPrintable(detail);
    }
}

// On a worn card (reads failing with EIO from a byte on) a recording is a read error with the
// system's words wherever its reads fail: its headers, its records past the first block (with
// its index, and without it, when the rebuild keeps no index that ends at the failure); an
// index that fails gives way to its data file. Playback alone plays the pictures before a
// failure past the headers: the backup's and the exports' loads cannot copy it whole.
TEST(FrameIndexLoad, ARecordingWhoseReadsFailOnAWornCardIsAReadError)
{
    using Reason = CInfoFrameIdx::LoadFailure;
    testenv::ScratchDir dir;
    std::vector<QV_FrameHeader> records;
    for (int i = 0; i < 12; ++i)
        records.push_back(Video(Ms(i * 200), i % 5 == 0 ? FRAME_KIND_I : FRAME_KIND_P));
    const Written w = WriteRecording(dir.Path(), QStringLiteral("r"), records, WriteOptions{.payloadSize = 2000});
    const QByteArray data = testenv::ReadAll(w.data), index = testenv::ReadAll(w.index);
    ASSERT_GT(data.size(), 3 * FailingCard::kBlock);
    const struct {
        const char* what;
        qint64 dataReadable; // -1: the data file reads whole
        bool indexFails, withIndex;
        Reason reason;
        int headPictures; // that playback plays; -1: as every load
    } cases[] = {
        {"its headers fail", 0, false, true, Reason::Unreadable, -1},
        {"its records fail past the first block", FailingCard::kBlock, false, true, Reason::Unreadable, 1},
        {"its records fail past the first block, no index", FailingCard::kBlock, false, false, Reason::Unreadable, 1},
        // Records of 2117 bytes after 270 of headers: the sixth one runs into the fourth block.
        {"its records fail past the third block", 3 * FailingCard::kBlock, false, true, Reason::Unreadable, 5},
        {"its records fail past the third block, no index", 3 * FailingCard::kBlock, false, false, Reason::Unreadable, 5},
        {"its index fails", -1, true, true, Reason::None, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailingCard card;
        if (c.dataReadable < 0) {
            ASSERT_TRUE(card.Put(QStringLiteral("r.mdt"), data));
        }
        if (c.withIndex && !c.indexFails) {
            ASSERT_TRUE(card.Put(QStringLiteral("r.mdx"), index));
        }
        if (c.indexFails)
            card.Fail(QStringLiteral("r.mdx"), index);
        if (c.dataReadable >= 0)
            card.Fail(QStringLiteral("r.mdt"), data, c.dataReadable);
        MAKE_FAILING_CARD_OR_SKIP(card);
        const QString path = card.Path(QStringLiteral("r.mdt"));
        ExpectEveryLoad(path, c.reason, SystemWords(EIO), 12, c.headPictures);
        QString detail;
        const Reason checked = CInfoFrameIdx::CheckDataFile(path, &detail);
        EXPECT_EQ(checked, c.dataReadable == 0 ? Reason::Unreadable : Reason::None) << qPrintable(detail);
        if (checked != Reason::None) {
            EXPECT_EQ(detail, QStringLiteral("The data file %1 could not be read: %2").arg(path, SystemWords(EIO)));
        }
    }
}

TEST(FrameIndexRebuild, ADataFileOfMoreRecordsThanAnIndexHoldsFailsEveryLoadAndWritesNothing)
{
    testenv::ScratchDir dir;
    std::vector<QV_FrameHeader> recs;
    recs.reserve(size_t(MAX_INDEX_RECORDS + 1));
    recs.push_back(Video(Ms(0), FRAME_KIND_I));
    for (qint64 i = 1; i <= MAX_INDEX_RECORDS; ++i)
        recs.push_back(Gps(Ms(0) + i)); // GPS records carry no payload: a compact file
    const Written w = WriteRecording(dir.Path(), QStringLiteral("long"), std::move(recs), WriteOptions{.withIndex = false});
    FrameIndexOptions settings;
    for (Load load : {Load::Playback, Load::Compact, Load::Raw}) {
        FakeHost host;
        CInfoFrameIdx idx(&host);
        EXPECT_EQ(LoadAs(idx, load, w.data, settings), 0) << Name(load);
        EXPECT_EQ(idx.Count(), 0) << Name(load) << ": no tail silently dropped";
        EXPECT_EQ(idx.FailureReason(), CInfoFrameIdx::LoadFailure::TooLarge) << Name(load);
        EXPECT_TRUE(idx.Error().contains(w.data)) << qPrintable(idx.Error());
        EXPECT_TRUE(QDir(idx.TempFolder()).entryList({QStringLiteral("rlidx-*")}, QDir::Files).isEmpty())
            << Name(load) << ": no index is written";
    }
    FakeHost host;
    CInfoFrameIdx idx(&host);
    EXPECT_EQ(idx.LoadIndexForExport(w.data, settings), 0);
    EXPECT_EQ(idx.FailureReason(), CInfoFrameIdx::LoadFailure::TooLarge);
}

TEST(FrameIndexLoad, CompactLoadFindsTheIndexUnderAnotherSpellingWhenTheUsualNameFails)
{
    // The compact load opens "<name>.mdx" at once and looks further only when that fails;
    // without an index it is rebuilt from the data file.
    const struct {
        const char* what;
        const char* usual; // what stands under the usual name: "", "pipe" or "folder"
        const char* moved; // the index's own name; null: the index is gone
    } cases[] = {
        {"upper case", "", "x.MDX"},
        {"mixed case", "", "x.Mdx"},
        {"upper case beside a pipe", "pipe", "x.MDX"},
        {"mixed case beside a folder", "folder", "x.mdX"},
        {"only a pipe", "pipe", nullptr},
        {"nothing", "", nullptr},
    };
    FrameIndexOptions settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::ScratchDir dir;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("x"), {Video(Ms(0), FRAME_KIND_I), Gps(Ms(1)), Video(Ms(2))});
        ASSERT_TRUE(w.index.endsWith(QLatin1String("/x.mdx")));
        ASSERT_TRUE(c.moved ? QFile::rename(w.index, dir.File(QLatin1String(c.moved))) : QFile::remove(w.index));
        if (QLatin1String(c.usual) == QLatin1String("pipe")) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(w.index).constData(), 0600), 0);
        } else if (QLatin1String(c.usual) == QLatin1String("folder")) {
            ASSERT_TRUE(QDir().mkdir(w.index));
        }
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(LoadAs(idx, Load::Compact, w.data, settings), 1) << qPrintable(idx.Error());
        ASSERT_EQ(idx.LiteEntries().size(), 2u);
        EXPECT_EQ(idx.EndTime() - idx.StartTime(), Ms(2) - Ms(0));
        EXPECT_EQ(idx.TempIndexPath().isEmpty(), c.moved != nullptr) << "rebuilt only without an index";
    }
}

TEST(FrameIndexLoad, NamedPipesUnderARecordingsNamesAreRefusedWithoutBlocking)
{
    testenv::ScratchDir dir;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("x"), {Video(Ms(0), FRAME_KIND_I), Video(Ms(1))});
    // Nothing ever writes into these pipes: an open or read that blocked would never return.
    ASSERT_TRUE(QFile::remove(w.index));
    ASSERT_EQ(::mkfifo(QFile::encodeName(w.index).constData(), 0600), 0);
    CIndexFile index;
    EXPECT_EQ(index.Read(w.index), CIndexFile::Status::CannotOpen);
    EXPECT_TRUE(index.Error().contains(w.index)) << qPrintable(index.Error());
    EXPECT_TRUE(FindRecordingFile(w.data, QStringLiteral("mdx")).isEmpty()) << "the lookup refuses a pipe";

    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(LoadAs(idx, Load::Playback, w.data, settings), 1) << "the pipe counts as a missing index: " << qPrintable(idx.Error());

    const QString pipeData = dir.Path() + QStringLiteral("/y.mdt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeData).constData(), 0600), 0);
    for (Load load : {Load::Playback, Load::Raw}) {
        CInfoFrameIdx other(&host);
        EXPECT_EQ(LoadAs(other, load, pipeData, settings), 0) << Name(load);
        EXPECT_TRUE(other.Error().contains(pipeData)) << qPrintable(other.Error());
    }
    CDataFileReader reader;
    EXPECT_FALSE(reader.Open(pipeData));
    CRttFile table;
    EXPECT_FALSE(table.Load(pipeData));
    EXPECT_TRUE(table.Error().contains(pipeData));
}
