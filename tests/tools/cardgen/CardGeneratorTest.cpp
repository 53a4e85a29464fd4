// The card generator, read back through the recording store's readers: every field it wrote,
// the video decoded by libavcodec, the hour tables, the card configuration, the variants and
// the same bytes for the same seed.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/CDataFileReader.h"
#include "tools/cardgen/CDriveModel.h"
#include "roadlens/store/CIndexFile.h"
#include "roadlens/store/CRttFile.h"
#include "tools/cardgen/CSceneRenderer.h"
#include "tools/cardgen/CardTime.h"
#include "tools/cardgen/DeviceIdentity.h"
#include "common/card/PasswordScramble.h"
#include "roadlens/store/QV_RecorderBlock.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"
#include "roadlens/store/RecordingLayout.h"
#include "common/core/UnicodeEscape.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

using namespace cardgen;

// 90 seconds across midnight, two cameras, one event, a password: small enough to run in
// seconds, rich enough to show every field.
Scenario SmallScenario()
{
    Scenario s;
    // The seed decides the generated content; the same seed must give the same bytes, as a test
    // below checks.
    s.seed = 7;
    // The braces follow SYSTEMTIME's order: year, month, day of week, day, hour, minute, second,
    // millisecond. That is 14 May 2024 at 23:59:30, so the 90 s run ends at 00:01:00, after
    // midnight.
    s.start = SYSTEMTIME{2024, 5, 0, 14, 23, 59, 30, 0};
    // UTC−5: every local time below is a header's UTC plus −300 × 60000 ms, that is, 5 hours
    // earlier.
    s.utcOffsetMinutes = -300;
    s.durationSeconds = 90;
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    // With gop equal to fps, each camera starts one I-picture every second.
    s.gop = 5;
    s.channels = 2;
    s.eventCount = 1;
    s.eventPreSeconds = 5;
    s.eventPostSeconds = 5;
    s.password = 4321;
    s.firstSequence = 41;
    s.vehicleId = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"); // exactly 30 units
    // A non-ASCII title, which must come back from setting.ini through its escapes.
    s.titles.camera = QStringLiteral("Caméra avant");
    return s;
}

// A tiny run for the variants: twenty seconds, two pictures a second.
Scenario TinyScenario()
{
    // Start and channel count stay at the Scenario defaults; the file names the tests expect carry
    // a local start of 08:57:30 on 14 May 2024.
    Scenario s;
    s.seed = 3;
    s.durationSeconds = 20;
    s.width = 352;
    s.height = 240;
    s.fps = 2;
    // A gop of 4 at 2 pictures a second gives an I-picture every 2 s.
    s.gop = 4;
    s.eventCount = 1;
    s.eventPreSeconds = 4;
    s.eventPostSeconds = 4;
    return s;
}

// The recorder's local time of a record in ms: its UTC plus the zone offset it carries. With −300
// minutes, 18,000,000 ms are taken off.
qint64 LocalMs(const QV_FrameHeader& h) { return h.UtcMs() + qint64(h.utcOffsetMinutes) * 60000; }

// Types of the NAL units of an Annex B picture.
std::vector<int> NalTypes(const QByteArray& b)
{
    std::vector<int> types;
    // Looks for the three-byte start code 00 00 01, which also matches the tail of a four-byte 00
    // 00 00 01, and takes the low five bits of the next byte, the H.264 nal_unit_type. The bound
    // keeps b[i + 3] inside the array.
    for (qsizetype i = 0; i + 3 < b.size(); ++i)
        if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1) {
            types.push_back(b[i + 3] & 0x1F);
            // Steps past the start code so the header byte is not read as the start of another
            // code.
            i += 3;
        }
    return types;
}

// One-in, one-out H.264 decoding to RGB pictures.
class Decoder {
public:
    Decoder()
    {
        // One thread and low-delay mode make the decoder return each picture for the packet that
        // carries it, with no reordering delay; the tests assert exactly one picture out per
        // packet.
        m_ctx = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264));
        m_ctx->thread_count = 1;
        m_ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
        // False when the decoder cannot be opened; tests check Ok before decoding.
        m_ok = avcodec_open2(m_ctx, m_ctx->codec, nullptr) == 0;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
    }
    ~Decoder()
    {
        avcodec_free_context(&m_ctx);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        sws_freeContext(m_sws);
    }
    bool Ok() const { return m_ok; }

    // Pictures that came out for this packet; `key` tells whether the last was a key picture.
    std::vector<QImage> Decode(const QByteArray& data, bool& key)
    {
        std::vector<QImage> out;
        // Each call gives the packet a fresh buffer of the payload's size and sends it whole; a
        // send that fails returns no pictures.
        av_new_packet(m_packet, int(data.size()));
        memcpy(m_packet->data, data.constData(), size_t(data.size()));
        if (avcodec_send_packet(m_ctx, m_packet) < 0)
            return out;
        av_packet_unref(m_packet);
        // Drains every frame ready after this packet, converting each to RGB32 at the frame's own
        // size.
        while (avcodec_receive_frame(m_ctx, m_frame) == 0) {
            QImage img(m_frame->width, m_frame->height, QImage::Format_RGB32);
            // The cached context is reused while size and pixel format stay the same and rebuilt
            // when they change, as in the size-change variant.
            m_sws = sws_getCachedContext(m_sws, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                         img.width(), img.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr,
                                         nullptr);
            uint8_t* dst[1] = {img.bits()};
            const int stride[1] = {int(img.bytesPerLine())};
            sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, stride);
            // Overwritten for each frame, so after the loop it describes the last picture out.
            key = m_frame->key_frame;
            out.push_back(img);
        }
        return out;
    }

private:
    AVCodecContext* m_ctx = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
    bool m_ok = false;
};

// Peak signal-to-noise ratio in dB over the red, green and blue of two pictures, with 99 for
// identical pictures. `b` must be at least as large as `a`, since both are read at a's dimensions.
// For example, a mean squared error of 65.025 gives 10 × log10(65025 / 65.025) = 30 dB, the bound
// the video test holds every picture above.
double Psnr(const QImage& a, const QImage& b)
{
    double se = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d[3] = {qRed(pa[x]) - qRed(pb[x]), qGreen(pa[x]) - qGreen(pb[x]), qBlue(pa[x]) - qBlue(pb[x])};
            se += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    }
    // The mean runs over all three components of every pixel.
    const double mse = se / (3.0 * a.width() * a.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Every file below a folder with its bytes, by relative path.
std::map<QString, QByteArray> Tree(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Keys are paths relative to the root, so trees generated in different scratch folders
        // compare equal when their files do.
        files[QDir(root).relativeFilePath(p)] = testenv::ReadAll(p);
    }
    return files;
}

// Generates the small scenario's card once for the whole suite; every test reads the same files
// and manifest without changing them.
class GeneratedCard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        av_log_set_level(AV_LOG_ERROR);
        // Heap objects that exist from SetUpTestSuite to TearDownTestSuite, shared by all tests of
        // the suite.
        s_dir = new testenv::ScratchDir;
        s_manifest = new CardManifest;
        // Failure is not asserted here; each test's SetUp reports it with the generator's message.
        s_ok = GenerateCard(SmallScenario(), s_dir->Path(), s_error, s_manifest);
    }
    static void TearDownTestSuite()
    {
        delete s_manifest;
        delete s_dir;
        delete s_error;
    }
    // Stops each test before its body when generation failed, printing why.
    void SetUp() override { ASSERT_TRUE(s_ok) << qPrintable(*s_error); }

    static const CardManifest& M() { return *s_manifest; }
    static QString Root() { return s_dir->Path(); }

    static inline testenv::ScratchDir* s_dir = nullptr;
    static inline CardManifest* s_manifest = nullptr;
    // Allocated at static initialisation, so it exists before SetUpTestSuite passes it to
    // GenerateCard.
    static inline QString* s_error = new QString;
    static inline bool s_ok = false;
};

TEST_F(GeneratedCard, EveryRecordReadsBackAsWritten)
{
    const Scenario s = SmallScenario();
    // The run is split into 23:59:30–00:00:30 and 00:00:30–00:01:00, and the event adds a third
    // file.
    ASSERT_EQ(M().recordings.size(), 3u); // two files of the run, one event recording
    for (const ManifestRecording& r : M().recordings) {
        SCOPED_TRACE(qPrintable(r.dataPath));
        CDataFileReader reader;
        ASSERT_TRUE(reader.Open(r.dataPath)) << qPrintable(reader.Error());
        EXPECT_EQ(reader.FileHeader(), r.fileHeader);
        EXPECT_EQ(reader.DataHeader(), r.dataHeader);
        size_t i = 0;
        QV_FrameHeader h;
        QByteArray payload;
        // Each record the reader yields must match the manifest's header in order, and its payload
        // must match the hash the generator took. `i` counts them so that extra and missing
        // records both fail.
        while (reader.Next(h) == CDataFileReader::Step::Record) {
            ASSERT_LT(i, r.records.size());
            EXPECT_EQ(h, r.records[i]) << "record " << i;
            ASSERT_TRUE(reader.ReadPayload(payload));
            EXPECT_EQ(PayloadHash(payload), r.payloadHashes[i]) << "payload " << i;
            ++i;
        }
        EXPECT_EQ(i, r.records.size());
        // A reader that stopped early on a cut file would also end the loop, so truncation is
        // checked separately.
        EXPECT_FALSE(reader.Truncated());

        CIndexFile index;
        ASSERT_TRUE(index.Load(r.indexPath)) << qPrintable(index.Error());
        // The index header is derived from the data file header, and the index must list the same
        // record headers as the data file.
        EXPECT_EQ(index.FileHeader(), r.fileHeader.MakeIndexHeader());
        EXPECT_EQ(index.Records(), r.records);

        // The data header: password, ids, channels and their frame rates.
        const QV_DataHeader& dh = reader.DataHeader();
        // The stored word is scrambled; decoding it must give back the scenario's 4321.
        EXPECT_EQ(DecodeViewerPassword(dh.passwordWord), 4321);
        EXPECT_EQ(dh.VehicleId(), s.vehicleId);
        EXPECT_EQ(dh.UserId(), s.driverId);
        EXPECT_EQ(dh.channelCount, 2);
        EXPECT_EQ(dh.ChannelFrameRate(0), 5);
        EXPECT_EQ(dh.ChannelFrameRate(1), 5);
    }
}

TEST_F(GeneratedCard, NamesFoldersAndHeadersAgree)
{
    const Scenario s = SmallScenario();
    // Names are sequence_date_time_001 below day and hour folders in media/normal or media/event,
    // with sequences counted from 41. The event is written last and gets 43, though it starts at
    // 00:00:10.
    const QStringList expected = {
        QStringLiteral("media/normal/20240514/23/0000000041_20240514_235930_001.mdt"),
        QStringLiteral("media/normal/20240515/00/0000000042_20240515_000030_001.mdt"),
        QStringLiteral("media/event/20240515/00/0000000043_20240515_000010_001.mdt"),
    };
    for (size_t i = 0; i < M().recordings.size(); ++i) {
        const ManifestRecording& r = M().recordings[i];
        EXPECT_EQ(QDir(Root()).relativeFilePath(r.dataPath), expected[int(i)]);
        // The index takes the data file's name with the .mdx extension.
        EXPECT_EQ(QFileInfo(r.indexPath).fileName(), QFileInfo(r.dataPath).completeBaseName() + QStringLiteral(".mdx"));
        // The name carries the recorder's local start, the header UTC and the zone.
        const SYSTEMTIME named = FileNameToSystemTime(r.dataPath);
        const qint64 headerLocal = r.fileHeader.StartUtcMs() + qint64(r.fileHeader.utcOffsetMinutes) * 60000;
        // The name's local time is compared in ms, with day of week and milliseconds zeroed
        // because the name carries neither.
        EXPECT_EQ(ToMs(SYSTEMTIME{named.wYear, named.wMonth, 0, named.wDay, named.wHour, named.wMinute,
                                     named.wSecond, 0}),
                  headerLocal);
        EXPECT_EQ(r.fileHeader.utcOffsetMinutes, -300);
        EXPECT_EQ(r.fileHeader.magic, DATA_FILE_MAGIC);
        // GetFileSequence returns a double; recording i must carry 41 + i.
        EXPECT_EQ(GetFileSequence(r.dataPath), double(41 + i));
        // The header's local start must equal the scenario start plus the recording's offset in
        // the run.
        EXPECT_EQ(headerLocal, ToMs(s.start) + r.runStartMs);
    }
}

TEST_F(GeneratedCard, RecordsFollowTheRecordersTimingAndTypes)
{
    const Scenario s = SmallScenario();
    for (const ManifestRecording& r : M().recordings) {
        SCOPED_TRACE(qPrintable(r.dataPath));
        std::map<int, int> videoPerChannel;
        std::map<qint64, int> gpsPerSecond;
        // Starts at −1 so the first audio record of each file is not checked for spacing.
        qint64 previous = 0, previousAudio = -1;
        for (size_t i = 0; i < r.records.size(); ++i) {
            const QV_FrameHeader& h = r.records[i];
            const qint64 t = LocalMs(h);
            EXPECT_EQ(h.magic, FRAME_HEADER_MAGIC);
            EXPECT_EQ(h.deviceType, 3);
            EXPECT_EQ(h.utcOffsetMinutes, -300);
            EXPECT_LT(h.milliseconds, 1000);
            // Equal times pass; a record earlier than the one before it fails.
            EXPECT_GE(t, previous) << "records are in time order";
            previous = t;
            // Every record's run offset must lie in [runStartMs, runEndMs).
            EXPECT_GE(t - ToMs(s.start), r.runStartMs);
            EXPECT_LT(t - ToMs(s.start), r.runEndMs);
            // In an event file, records before eventRunMs are pre-event and the rest post-event;
            // normal files hold only normal records.
            EXPECT_EQ(h.eventPhase, !r.event ? EVENT_PHASE_NORMAL
                                             : (t - ToMs(s.start) < r.eventRunMs ? EVENT_PHASE_PRE : EVENT_PHASE_POST));
            switch (h.type) {
            case FRAME_VIDEO: {
                const int n = videoPerChannel[h.channel]++;
                EXPECT_LE(h.channel, 1);
                EXPECT_EQ(h.width, 352);
                EXPECT_EQ(h.height, 240);
                EXPECT_EQ(h.pictureKind, n % s.gop == 0 ? FRAME_KIND_I : FRAME_KIND_P) << "picture " << n;
                EXPECT_EQ(h.gpsState, 1);
                break;
            }
            // Audio comes in 800-byte records 100 ms apart, on channel 0 only.
            case FRAME_AUDIO:
                EXPECT_EQ(h.payloadSize, 800u);
                EXPECT_EQ(h.channel, 0);
                if (previousAudio >= 0) {
                    EXPECT_EQ(t - previousAudio, 100);
                }
                previousAudio = t;
                break;
            case FRAME_GPS:
                // Keyed by whole local second, so GPS records can be counted per second below.
                ++gpsPerSecond[t / 1000];
                EXPECT_EQ(h.payloadSize, 0u);
                EXPECT_EQ(h.gpsState, 1);
                break;
            case FRAME_EXTERNAL: {
                EXPECT_EQ(h.externalType, EXTERNAL_TYPE_A);
                EXPECT_EQ(h.payloadSize, 32u);
                // External records fall on whole seconds.
                EXPECT_EQ(t % 1000, 0);
                break;
            }
            default:
                ADD_FAILURE() << "record type " << int(h.type);
            }
        }
        // For the 60 s first file: 300 pictures per camera, and 60 seconds with GPS, each holding
        // 10 records.
        const int seconds = int((r.runEndMs - r.runStartMs) / 1000);
        EXPECT_EQ(videoPerChannel[0], seconds * 5);
        EXPECT_EQ(videoPerChannel[1], seconds * 5);
        EXPECT_EQ(int(gpsPerSecond.size()), seconds);
        for (auto [second, count] : gpsPerSecond)
            EXPECT_EQ(count, 10) << "GPS records in second " << second;
    }
}

TEST_F(GeneratedCard, SensorsDescribeAPlausibleDrive)
{
    // The first file holds the run's first minute, from a standing start.
    const ManifestRecording& r = M().recordings[0];
    int moving = 0, resting = 0;
    double maxSpeed = 0;
    for (const QV_FrameHeader& h : r.records) {
        if (h.type != FRAME_GPS)
            continue;
        EXPECT_LT(h.heading, 360);
        // Positions are NMEA ddmm.mmmm, so the tolerance of 2.0 is two minutes of arc around the
        // start.
        EXPECT_NEAR(std::abs(h.latitude), 4808.2, 2.0) << "NMEA ddmm.mmmm near the start";
        EXPECT_NEAR(std::abs(h.longitude), 1134.5, 2.0);
        EXPECT_GT(h.altitude, 480);
        EXPECT_LT(h.altitude, 560);
        maxSpeed = std::max<double>(maxSpeed, h.gpsSpeed);
        // The pulse speed runs 2 % above the GPS speed, to within 1.5.
        EXPECT_NEAR(h.pulseSpeed, h.gpsSpeed * 1.02, 1.5);
        if (h.eventFlags & EVENT_SHOCK)
            continue; // a knock on the standing car
        if (h.gpsSpeed == 0) {
            ++resting;
            EXPECT_NEAR(h.accelZ, 1000, 30) << "gravity alone at rest";
            EXPECT_LE(h.rpm, 800) << "idling";
        } else {
            ++moving;
            EXPECT_NEAR(h.accelZ, 1000, 200);
            if (h.gpsSpeed >= 3) {
                EXPECT_GE(h.rpm, 1100);
            }
        }
    }
    EXPECT_GT(resting, 0) << "the drive starts standing";
    EXPECT_GT(moving, resting);
    EXPECT_GT(maxSpeed, 30);
    EXPECT_LT(maxSpeed, 140);

    // The event recording's moment shows the harsh stop (or the knock) in the G-sensor trace.
    const ManifestRecording& ev = M().recordings[2];
    ASSERT_TRUE(ev.event);
    // The scenario start in local ms; run offsets are measured from it.
    const qint64 start = ToMs(SmallScenario().start);
    quint16 flagsAtEvent = 0;
    int minX = 0;
    for (const QV_FrameHeader& h : ev.records) {
        const qint64 t = LocalMs(h) - start;
        // Only GPS records in the first second from the event moment count: their flags are ORed
        // together and the lowest accelX is kept.
        if (h.type == FRAME_GPS && t >= ev.eventRunMs && t < ev.eventRunMs + 1000) {
            flagsAtEvent |= h.eventFlags;
            minX = std::min<int>(minX, h.accelX);
        }
    }
    EXPECT_TRUE(flagsAtEvent & (EVENT_BRAKE | EVENT_SHOCK)) << std::hex << flagsAtEvent;
    // A hard brake must show below −450 in accelX; a knock alone need not.
    if (flagsAtEvent & EVENT_BRAKE) {
        EXPECT_LT(minX, -450);
    }
}

TEST_F(GeneratedCard, TachographRecordsCarryTheRecordersTimeAndPosition)
{
    const ManifestRecording& r = M().recordings[0];
    CDataFileReader reader;
    ASSERT_TRUE(reader.Open(r.dataPath));
    QV_FrameHeader gps;
    int seen = 0;
    for (const QV_FrameHeader& h : r.records) {
        // `gps` holds the latest GPS record before each external one, the position the tacho
        // record must carry.
        if (h.type == FRAME_GPS)
            gps = h;
        if (h.type != FRAME_EXTERNAL)
            continue;
        QByteArray payload;
        // Payloads are read at the offset the header gives, not in sequence.
        ASSERT_TRUE(reader.ReadPayloadAt(h.payloadOffset, h.payloadSize, payload));
        QV_TachoRecordA a;
        ASSERT_TRUE(QV_TachoRecordA::Read(payload, a));
        const SYSTEMTIME local = FromMs(LocalMs(h));
        // The tacho year counts from 2000.
        EXPECT_EQ(a.year + 2000, local.wYear);
        EXPECT_EQ(a.month, local.wMonth);
        EXPECT_EQ(a.day, local.wDay);
        EXPECT_EQ(a.hour, local.wHour);
        EXPECT_EQ(a.minute, local.wMinute);
        EXPECT_EQ(a.second, local.wSecond);
        EXPECT_NEAR(a.LatitudeNmea(), gps.latitude, 0.01);
        EXPECT_NEAR(a.LongitudeNmea(), gps.longitude, 0.01);
        EXPECT_NEAR(a.speed, gps.gpsSpeed, 2);
        EXPECT_GE(a.odometerKm, 48213);
        ++seen;
    }
    // One external record per second over the first file's 60 s.
    EXPECT_EQ(seen, 60);
}

TEST_F(GeneratedCard, HourTablesMapTheRecordedMinutes)
{
    ASSERT_EQ(M().hourTables.size(), 2u);
    // One table for each hour the run touches: 23 on the 14th and 00 on the 15th.
    EXPECT_EQ(QDir(Root()).relativeFilePath(M().hourTables[0]), QStringLiteral("media/20240514/20240514_23.rtt"));
    EXPECT_EQ(QDir(Root()).relativeFilePath(M().hourTables[1]), QStringLiteral("media/20240515/20240515_00.rtt"));
    const qint64 start = ToMs(SmallScenario().start);

    CRttFile late, early;
    ASSERT_TRUE(late.Load(M().hourTables[0])) << qPrintable(late.Error());
    ASSERT_TRUE(early.Load(M().hourTables[1])) << qPrintable(early.Error());
    // Both tables carry two channel maps that must be identical.
    for (const CRttFile* t : {&late, &early}) {
        EXPECT_EQ(t->fileHeader.magic, HOUR_TABLE_MAGIC);
        EXPECT_EQ(t->header.channelCount, 2);
        ASSERT_EQ(t->minuteMaps.size(), 2u);
        EXPECT_EQ(t->minuteMaps[0], t->minuteMaps[1]) << "both cameras recorded the same minutes";
    }
    // Hour 23 holds the first file's last 30 seconds: minute 59 only.
    for (int m = 0; m < 60; ++m)
        EXPECT_EQ(late.minuteMaps[0][size_t(m)], m == 59 ? REC_KIND_NORMAL : 0) << "minute " << m;
    // Hour 00: the run until 00:01:00 and the event around 00:00:15.
    EXPECT_EQ(early.minuteMaps[0][0], REC_KIND_NORMAL | REC_KIND_EVENT | REC_KIND_GSENSOR);
    // Every other minute of hour 00 is empty, since the run ends at 00:01:00.
    for (int m = 1; m < 60; ++m)
        EXPECT_EQ(early.minuteMaps[0][size_t(m)], 0) << "minute " << m;

    // Segments: each recording touching the hour, start and end in local seconds.
    auto segmentOf = [&](const ManifestRecording& r) {
        // A segment spans the recording's first to last whole local second. The −1 keeps an end
        // that falls on a second boundary inside the run, so a run from 0 to 60000 ms ends at the
        // start second + 59.
        return QV_RttSegment{qint32(r.sequence), 0, (start + r.runStartMs) / 1000, (start + r.runEndMs - 1) / 1000};
    };
    // Hour 23 lists only the first file. Hour 00 lists all three ordered by start (23:59:30,
    // 00:00:10, 00:00:30), the first included because it runs into hour 00.
    EXPECT_EQ(late.segments, std::vector<QV_RttSegment>{segmentOf(M().recordings[0])});
    EXPECT_EQ(early.segments, (std::vector<QV_RttSegment>{segmentOf(M().recordings[0]), segmentOf(M().recordings[2]),
                                                          segmentOf(M().recordings[1])}));
    const QByteArray raw = testenv::ReadAll(M().hourTables[1]);
    // Checks the raw bytes too, so the layout on disk is tested and not only the loader's reading.
    EXPECT_EQ(raw.mid(168, 24), early.segments[0].ToBytes()) << "two channels: first segment at byte 168";
}

TEST_F(GeneratedCard, CardConfigurationHoldsTheTitlesAndFirmware)
{
    const Scenario s = SmallScenario();
    const QString ini = M().settingsPath;
    EXPECT_EQ(QDir(Root()).relativeFilePath(ini), QStringLiteral("config/setting.ini"));
    // A missing key reads as "(missing)", which can never equal a title.
    auto read = [&](const char* section, const QString& key) {
        return platform::GetPrivateProfileString(QLatin1String(section), key, QStringLiteral("(missing)"), ini);
    };
    const QString camera = read("DEVICE", QStringLiteral("CH0_TITLE"));
    EXPECT_TRUE(camera.startsWith(QStringLiteral("\\u0043\\u0061"))) << "every character escaped, ASCII too";
    // Decoded, the escaped value must give back the scenario's title exactly.
    EXPECT_EQ(DecodeUnicodeEscapes(camera), s.titles.camera);
    EXPECT_EQ(platform::GetPrivateProfileInt(QStringLiteral("DEVICE"), QStringLiteral("POWERTYPE"), -1, ini), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(DecodeUnicodeEscapes(read("EVENT", QStringLiteral("ALARMIN%1_TITLE").arg(i))), s.titles.alarmIn[size_t(i)]);
        EXPECT_EQ(DecodeUnicodeEscapes(read("EVENT", QStringLiteral("SIGNAL%1_TITLE").arg(i))), s.titles.signal[size_t(i)]);
    }
    EXPECT_EQ(DecodeUnicodeEscapes(read("EVENT", QStringLiteral("ALARMIN10_TITLE"))), s.titles.alarmIn10);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(DecodeUnicodeEscapes(read("EVENT", QStringLiteral("ALARMOUT%1_TITLE").arg(i))), s.titles.alarmOut[size_t(i)]);
    EXPECT_EQ(platform::GetPrivateProfileInt(QStringLiteral("RECORD"), QStringLiteral("EVTREC_PRE"), -1, ini), 5);
    EXPECT_EQ(platform::GetPrivateProfileInt(QStringLiteral("RECORD"), QStringLiteral("EVTREC_POST"), -1, ini), 5);

    const QByteArray version = testenv::ReadAll(M().versionPath);
    // The version file's text after its first '=' must be the firmware in Latin-1, and the same
    // value must read back as INFO/VERSION.
    EXPECT_EQ(version.mid(version.indexOf('=') + 1), s.firmware.toLatin1());
    EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("INFO"), QStringLiteral("VERSION"), QString(),
                                                M().versionPath),
              s.firmware);
    // The identity files only on request.
    EXPECT_FALSE(QFile::exists(Root() + QStringLiteral("/device_info/drid.ini")));
    // GenerateCard writes no device_info files; WriteDeviceIdentity does, as the next test shows.
    EXPECT_FALSE(QFile::exists(Root() + QStringLiteral("/device_info/dmi.ini")));
}

TEST(CardGenerator, IdentityFilesAreWrittenOnceAndNeverReplaced)
{
    testenv::ScratchDir dir;
    QString error;
    ASSERT_TRUE(WriteDeviceIdentity(dir.Path(), "RQ5500-000123", QStringLiteral("356938035643809"), &error)) << qPrintable(error);
    EXPECT_EQ(testenv::ReadAll(dir.File(QStringLiteral("device_info/drid.ini"))), QByteArray("RQ5500-000123"));
    EXPECT_EQ(platform::GetPrivateProfileString(QStringLiteral("DMI"), QStringLiteral("IMEI"), QString(),
                                                dir.File(QStringLiteral("device_info/dmi.ini"))),
              QStringLiteral("356938035643809"));
    // A second call with the files in place fails, names drid.ini in its error, and leaves the
    // first contents untouched.
    EXPECT_FALSE(WriteDeviceIdentity(dir.Path(), "OTHER", QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("drid.ini"))) << qPrintable(error);
    EXPECT_EQ(testenv::ReadAll(dir.File(QStringLiteral("device_info/drid.ini"))), QByteArray("RQ5500-000123"));
}

TEST_F(GeneratedCard, DecodedVideoIsExactlyThePicturesWritten)
{
    const Scenario s = SmallScenario();
    // The drive model rebuilt from the scenario gives the drive's state at any run time, from
    // which the expected picture is redrawn.
    const CDriveModel drive(s);
    const qint64 start = ToMs(s.start);
    const ManifestRecording& r = M().recordings[0];
    CDataFileReader reader;
    ASSERT_TRUE(reader.Open(r.dataPath));
    // One decoder per camera, indexed by the record's channel, since each camera is its own
    // stream.
    Decoder decoders[2];
    ASSERT_TRUE(decoders[0].Ok() && decoders[1].Ok());
    CSceneRenderer renderers[2] = {CSceneRenderer(352, 240, false), CSceneRenderer(352, 240, true)};
    int pictures = 0;
    double worst = 99;
    for (const QV_FrameHeader& h : r.records) {
        if (h.type != FRAME_VIDEO)
            continue;
        QByteArray payload;
        ASSERT_TRUE(reader.ReadPayloadAt(h.payloadOffset, h.payloadSize, payload));
        ASSERT_TRUE(payload.startsWith(QByteArray::fromHex("00000001"))) << "Annex B";
        const std::vector<int> nals = NalTypes(payload);
        // The parameter sets, SPS (type 7) and PPS (type 8), must each appear once in an I-picture
        // and never in a P-picture.
        const bool hasSps = std::count(nals.begin(), nals.end(), 7) == 1 && std::count(nals.begin(), nals.end(), 8) == 1;
        EXPECT_EQ(hasSps, h.pictureKind == FRAME_KIND_I) << "parameter sets before every I-frame, and only there";
        // An I-picture carries one IDR slice (type 5); a P-picture carries one non-IDR slice (type
        // 1).
        EXPECT_EQ(std::count(nals.begin(), nals.end(), h.pictureKind == FRAME_KIND_I ? 5 : 1), 1) << "one slice";

        bool key = false;
        const std::vector<QImage> out = decoders[h.channel].Decode(payload, key);
        ASSERT_EQ(out.size(), 1u) << "one picture out for each picture in, at once";
        EXPECT_EQ(out[0].size(), QSize(h.width, h.height));
        EXPECT_EQ(key, h.pictureKind == FRAME_KIND_I);

        const qint64 runMs = LocalMs(h) - start;
        const DriveSample& d = drive.At(runMs);
        // The expected picture is redrawn from the drive sample at this record's run time, with
        // the local time text and the channel's caption.
        const QImage& expected = renderers[h.channel].Render(d, TimeText(FromMs(LocalMs(h))),
                                                             CSceneRenderer::Caption(h.channel, d.speedKmh));
        const double psnr = Psnr(out[0], expected);
        worst = std::min(worst, psnr);
        // Only the first decoded picture is saved as an artefact.
        if (pictures == 0)
            out[0].save(testenv::ArtifactsFolder() + QStringLiteral("/cardgen-first-picture.png"));
        ++pictures;
    }
    // Two cameras × 60 s × 5 pictures a second = 600.
    EXPECT_EQ(pictures, 2 * 60 * 5);
    // Above 30 dB, no picture's mean squared error exceeds about 65 per colour component.
    EXPECT_GT(worst, 30.0) << "every decoded picture matches the drawn one";
}

TEST(CardGenerator, SameSeedGivesTheSameBytes)
{
    av_log_set_level(AV_LOG_ERROR);
    testenv::ScratchDir a, b, c;
    Scenario s = TinyScenario();
    s.channels = 2;
    QString error;
    ASSERT_TRUE(GenerateCard(s, a.Path(), &error)) << qPrintable(error);
    ASSERT_TRUE(GenerateCard(s, b.Path(), &error)) << qPrintable(error);
    const auto first = Tree(a.Path());
    EXPECT_EQ(first.size(), 2u * 2 + 1 + 2); // two recordings with indexes, one hour table, two config files
    // Trees compare by relative path and bytes, so the same seed must give identical files.
    EXPECT_TRUE(first == Tree(b.Path()));
    // Only the seed changes; the first normal file keeps its name, but its bytes must differ.
    s.seed = 4;
    ASSERT_TRUE(GenerateCard(s, c.Path(), &error)) << qPrintable(error);
    const auto other = Tree(c.Path());
    const QString normal = QStringLiteral("media/normal/20240514/08/0000000001_20240514_085730_001.mdt");
    ASSERT_TRUE(other.count(normal));
    EXPECT_NE(first.at(normal), other.at(normal));
}

TEST(CardGenerator, SlicesPictureSizesAndRatesAreAsAsked)
{
    av_log_set_level(AV_LOG_ERROR);
    // Each case sets picture size, slice count, GPS records per second and external type; 0 means
    // no external records.
    const struct {
        int width, height, slices, gpsRate, external;
    } cases[] = {
        {720, 480, 3, 1, 4},
        {720, 240, 2, 10, 0},
        {1920, 1080, 1, 10, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        testenv::ScratchDir dir;
        Scenario s = TinyScenario();
        // 3 s with no event gives one recording, so the counts below are 3 × the rate.
        s.durationSeconds = 3;
        s.eventCount = 0;
        s.width = c.width;
        s.height = c.height;
        s.slices = c.slices;
        s.gpsRate = c.gpsRate;
        s.externalType = c.external;
        CardManifest m;
        QString error;
        ASSERT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
        ASSERT_EQ(m.recordings.size(), 1u);
        const ManifestRecording& r = m.recordings[0];
        CDataFileReader reader;
        ASSERT_TRUE(reader.Open(r.dataPath));
        Decoder decoder;
        int gps = 0, external = 0;
        for (const QV_FrameHeader& h : r.records) {
            QByteArray payload;
            ASSERT_TRUE(reader.ReadPayloadAt(h.payloadOffset, h.payloadSize, payload));
            if (h.type == FRAME_VIDEO) {
                EXPECT_EQ(h.width, c.width);
                EXPECT_EQ(h.height, c.height);
                const std::vector<int> nals = NalTypes(payload);
                // Every picture must be cut into exactly the asked number of slices, of the kind
                // its picture type needs.
                EXPECT_EQ(std::count(nals.begin(), nals.end(), h.pictureKind == FRAME_KIND_I ? 5 : 1), c.slices);
                bool key = false;
                const auto out = decoder.Decode(payload, key);
                ASSERT_EQ(out.size(), 1u);
                EXPECT_EQ(out[0].size(), QSize(c.width, c.height));
            } else if (h.type == FRAME_GPS) {
                ++gps;
            } else if (h.type == FRAME_EXTERNAL) {
                ++external;
                EXPECT_EQ(h.externalType, c.external);
                // The payload size follows the external type.
                EXPECT_EQ(int(h.payloadSize), h.ExternalRecordSize());
                // Only the type-B case decodes its payload; its date must be year 24 and month 5,
                // from the scenario start.
                if (c.external == EXTERNAL_TYPE_B) {
                    QV_TachoRecordB b;
                    ASSERT_TRUE(QV_TachoRecordB::Read(payload, b));
                    EXPECT_EQ(b.year, 24);
                    EXPECT_EQ(b.month, 5);
                    EXPECT_NEAR(b.LatitudeNmea(), 4808.2, 2.0);
                }
            }
        }
        EXPECT_EQ(gps, 3 * c.gpsRate);
        EXPECT_EQ(external, c.external ? 3 : 0);
    }
}

// Damaged or unusual files, each as the readers see it.
TEST(CardGenerator, VariantsShowTheirDamage)
{
    av_log_set_level(AV_LOG_ERROR);
    // Generates the tiny scenario with two cameras and the named variant; returns whether any
    // recording came out, so the caller can assert that before indexing into the list.
    auto generate = [](const char* variant, CardManifest& m, testenv::ScratchDir& dir) {
        Scenario s = TinyScenario();
        s.channels = 2;
        EXPECT_TRUE(ApplyVariant(s.variants, QLatin1String(variant)));
        QString error;
        EXPECT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
        return !m.recordings.empty();
    };
    // Reopens `path`, sets resynchronisation, counts Record steps and returns the step that ended
    // the walk. `records` is reset first, so the same reader can be walked twice.
    auto walk = [](const QString& path, bool resync, int& records, CDataFileReader& r) {
        records = 0;
        EXPECT_TRUE(r.Open(path)) << qPrintable(r.Error());
        r.SetResynchronise(resync);
        QV_FrameHeader h;
        CDataFileReader::Step step;
        while ((step = r.Next(h)) == CDataFileReader::Step::Record)
            ++records;
        return step;
    };

    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("mdd-only", m, dir));
        const QString& d = m.recordings[0].dataPath;
        EXPECT_TRUE(d.endsWith(QStringLiteral(".mdd")));
        EXPECT_TRUE(m.recordings[0].indexPath.endsWith(QStringLiteral(".mdx")));
        CDataFileReader r;
        // The .mdd data file must open under its .mdt name, made here by changing the path's last
        // character.
        EXPECT_TRUE(r.Open(d.left(d.size() - 1) + QLatin1Char('t'))) << "opened through the .mdt name";
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("missing-index", m, dir));
        // The manifest has no index path, and no file exists where the index would be.
        EXPECT_TRUE(m.recordings[0].indexPath.isEmpty());
        EXPECT_FALSE(QFile::exists(IndexPathForDataFile(m.recordings[0].dataPath)));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("partial-index-record", m, dir));
        const ManifestRecording& r = m.recordings[0];
        // A 36-byte header, 117 bytes per record, plus 50 trailing bytes that make no record; the
        // loader must return just the whole records.
        EXPECT_EQ(QFileInfo(r.indexPath).size(), 36 + 117 * qint64(r.records.size()) + 50);
        CIndexFile index;
        ASSERT_TRUE(index.Load(r.indexPath));
        EXPECT_EQ(index.Records(), r.records);
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("cut-index", m, dir));
        const ManifestRecording& r = m.recordings[0];
        const size_t half = r.records.size() / 2;
        // The file is cut 58 bytes into the record after the first half, so the loader keeps only
        // that half: with 40 records, 36 + 117 × 20 + 58 bytes give back 20.
        EXPECT_EQ(QFileInfo(r.indexPath).size(), 36 + 117 * qint64(half) + 58) << "half-way, inside a record";
        CIndexFile index;
        ASSERT_TRUE(index.Load(r.indexPath));
        EXPECT_EQ(index.Records(), std::vector<QV_FrameHeader>(r.records.begin(), r.records.begin() + qsizetype(half)));
        // The data file must end exactly where the last payload ends.
        EXPECT_EQ(QFileInfo(r.dataPath).size(), qint64(r.records.back().payloadOffset) + r.records.back().payloadSize)
            << "the data file is whole";
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("unwritten-index-records", m, dir));
        const ManifestRecording& r = m.recordings[0];
        const size_t half = r.records.size() / 2;
        QFile f(r.indexPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Full length, but from the half-way record on the bytes were never written; the first
        // half must load as written.
        EXPECT_EQ(bytes.size(), 36 + 117 * qint64(r.records.size())) << "full length";
        CIndexFile index;
        ASSERT_TRUE(index.Load(r.indexPath));
        EXPECT_EQ(std::vector<QV_FrameHeader>(index.Records().begin(), index.Records().begin() + qsizetype(half)),
                  std::vector<QV_FrameHeader>(r.records.begin(), r.records.begin() + qsizetype(half)));
        // Everything after the first half must be zero bytes.
        EXPECT_EQ(bytes.mid(36 + 117 * qsizetype(half)), QByteArray(117 * qsizetype(r.records.size() - half), '\0'));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("swapped-index", m, dir));
        ASSERT_GE(m.recordings.size(), 2u);
        // Each of the first two index files must hold the other recording's records.
        for (size_t i : {0, 1}) {
            CIndexFile index;
            ASSERT_TRUE(index.Load(m.recordings[i].indexPath));
            EXPECT_EQ(index.Records(), m.recordings[1 - i].records) << "each holds the other's records";
        }
    }
    for (const char* variant : {"foreign-index-stretch", "foreign-index-block"}) {
        SCOPED_TRACE(variant);
        testenv::ScratchDir dir;
        CardManifest m;
        Scenario s = TinyScenario();
        s.durationSeconds = 100; // two recordings of their own
        s.eventCount = 0;
        ASSERT_TRUE(ApplyVariant(s.variants, QLatin1String(variant)));
        QString error;
        ASSERT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
        ASSERT_EQ(m.recordings.size(), 2u);
        // Each index holds bytes of the next one's at the same place, its own elsewhere.
        for (size_t i = 0; i < m.recordings.size(); ++i) {
            const ManifestRecording& r = m.recordings[i];
            // Wraps around, so the last recording's foreign bytes come from the first.
            const ManifestRecording& next = m.recordings[(i + 1) % m.recordings.size()];
            const QByteArray bytes = testenv::ReadAll(r.indexPath);
            ASSERT_EQ(bytes.size(), 36 + 117 * qsizetype(r.records.size()));
            // The records of each as written (the header aside).
            QByteArray own(36, '\0'), theirs(36, '\0');
            for (const QV_FrameHeader& h : r.records)
                own += h.ToBytes();
            for (const QV_FrameHeader& h : next.records)
                theirs += h.ToBytes();
            qsizetype from = 36, to = bytes.size();
            // Narrows in from both ends to the bytes that differ from the recording's own; those
            // must equal the next recording's bytes at the same offsets.
            while (from < to && bytes[from] == own[from])
                ++from;
            while (to > from && bytes[to - 1] == own[to - 1])
                --to;
            ASSERT_LT(from, to) << i;
            EXPECT_EQ(bytes.mid(from, to - from), theirs.mid(from, to - from)) << i;
            // The block variant must stay within one 4096-byte block; the stretch variant must
            // cover more than two records, 234 bytes.
            if (std::string(variant) == "foreign-index-block")
                EXPECT_EQ(from / 4096, (to - 1) / 4096) << "one 4 KiB block" << i;
            else
                EXPECT_GT(to - from, 117 * 2) << i;
        }
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("wrong-magic-data", m, dir));
        CDataFileReader r;
        // The data file must fail to open, with an error naming the data file magic.
        EXPECT_FALSE(r.Open(m.recordings[0].dataPath));
        EXPECT_TRUE(r.Error().contains(QStringLiteral("data file magic")));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("wrong-magic-index", m, dir));
        CIndexFile index;
        // The index must fail to load, with an error naming the index magic.
        EXPECT_FALSE(index.Load(m.recordings[0].indexPath));
        EXPECT_TRUE(index.Error().contains(QStringLiteral("index magic")));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("wrong-magic-record", m, dir));
        int records = 0;
        CDataFileReader r;
        EXPECT_EQ(walk(m.recordings[0].dataPath, true, records, r), CDataFileReader::Step::Error);
        // Even with resynchronisation the walk ends in Error, after exactly half the records.
        EXPECT_EQ(records, int(m.recordings[0].records.size() / 2));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("embedded-headers", m, dir));
        int plain = 0, resynced = 0;
        CDataFileReader r;
        // Without resynchronisation the reader stops with Error at the embedded headers. With it,
        // the reader skips one embedded header block and reaches End with every record.
        EXPECT_EQ(walk(m.recordings[0].dataPath, false, plain, r), CDataFileReader::Step::Error);
        EXPECT_EQ(walk(m.recordings[0].dataPath, true, resynced, r), CDataFileReader::Step::End);
        EXPECT_EQ(r.EmbeddedHeaderBlocks(), 1);
        EXPECT_EQ(resynced, int(m.recordings[0].records.size()));
        EXPECT_GT(plain, 0);
        EXPECT_LT(plain, resynced);
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("headers-only", m, dir));
        // The data file holds its headers alone, 270 bytes with no records, and the header-only
        // index does not load.
        EXPECT_EQ(QFileInfo(m.recordings[0].dataPath).size(), 270);
        CIndexFile index;
        EXPECT_FALSE(index.Load(m.recordings[0].indexPath)) << "a 36-byte index holds no record";
        int records = 0;
        CDataFileReader r;
        EXPECT_EQ(walk(m.recordings[0].dataPath, false, records, r), CDataFileReader::Step::End);
        EXPECT_EQ(records, 0);
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("no-pictures", m, dir));
        const std::vector<QV_FrameHeader>& records = m.recordings[0].records;
        // Counts the manifest's records of one type.
        auto count = [&](quint8 type) {
            return std::count_if(records.begin(), records.end(), [&](const QV_FrameHeader& h) { return h.type == type; });
        };
        EXPECT_EQ(count(FRAME_VIDEO), 0);
        EXPECT_GT(count(FRAME_AUDIO), 0);
        EXPECT_GT(count(FRAME_GPS), 0);
        CIndexFile index;
        ASSERT_TRUE(index.Load(m.recordings[0].indexPath));
        EXPECT_EQ(index.Records(), records);
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("channel1-only", m, dir));
        // The header still declares two channels, but every record is on channel 1, so the hour
        // table's map for channel 0 stays empty.
        for (const ManifestRecording& r : m.recordings) {
            EXPECT_EQ(r.dataHeader.channelCount, 2);
            for (const QV_FrameHeader& h : r.records)
                EXPECT_EQ(h.channel, 1);
        }
        CRttFile t;
        ASSERT_TRUE(t.Load(m.hourTables[0]));
        EXPECT_EQ(t.minuteMaps[0], CRttFile::MinuteMap{}) << "channel 0 recorded nothing";
        EXPECT_NE(t.minuteMaps[1], CRttFile::MinuteMap{});
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("events-out-of-order", m, dir));
        const ManifestRecording& ev = m.recordings.back();
        ASSERT_TRUE(ev.event);
        ASSERT_FALSE(ev.records.empty());
        // The event's post-phase records are written first and its pre-phase records last, so UTC
        // order is broken.
        EXPECT_EQ(ev.records.front().eventPhase, EVENT_PHASE_POST);
        EXPECT_EQ(ev.records.back().eventPhase, EVENT_PHASE_PRE);
        EXPECT_FALSE(std::is_sorted(ev.records.begin(), ev.records.end(),
                                    [](const QV_FrameHeader& a, const QV_FrameHeader& b) { return a.UtcMs() < b.UtcMs(); }));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("invalid-gps", m, dir));
        // Every record, not only GPS ones, carries no fix and a zero position.
        for (const QV_FrameHeader& h : m.recordings[0].records)
            EXPECT_TRUE(h.gpsState != 1 && h.latitude == 0 && h.longitude == 0);
    }
    // Each variant is paired with the picture offset that PictureOffset must find in every video
    // payload: 40 with a recorder block, −1 with a damaged one.
    for (const auto& [variant, offset] : {std::pair<const char*, int>{"recorder-block", 40}, {"bad-recorder-block", -1}}) {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate(variant, m, dir));
        CDataFileReader r;
        ASSERT_TRUE(r.Open(m.recordings[0].dataPath));
        for (const QV_FrameHeader& h : m.recordings[0].records) {
            if (h.type != FRAME_VIDEO)
                continue;
            QByteArray payload;
            ASSERT_TRUE(r.ReadPayloadAt(h.payloadOffset, h.payloadSize, payload));
            EXPECT_EQ(QV_RecorderBlock::PictureOffset(payload), offset) << variant;
        }
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("size-change", m, dir));
        std::set<std::pair<int, int>> sizes;
        QSize last;
        for (const QV_FrameHeader& h : m.recordings[0].records) {
            // Camera 0's pictures must switch size only at an I-picture, and both sizes must
            // appear.
            if (h.type != FRAME_VIDEO || h.channel != 0)
                continue;
            const QSize size(h.width, h.height);
            if (last.isValid() && size != last) {
                EXPECT_EQ(h.pictureKind, FRAME_KIND_I) << "a new size starts with an I-frame";
            }
            last = size;
            sizes.insert({h.width, h.height});
        }
        EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{352, 240}, {704, 480}}));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("oversized-audio", m, dir));
        std::vector<quint32> sizes;
        for (const QV_FrameHeader& h : m.recordings[0].records)
            if (h.type == FRAME_AUDIO)
                sizes.push_back(h.payloadSize);
        ASSERT_GT(sizes.size(), 2u);
        // The first audio record is 1200 bytes; the next ones have the usual 800.
        EXPECT_EQ(sizes[0], 1200u);
        EXPECT_EQ(sizes[1], 800u);
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("truncated", m, dir));
        const ManifestRecording& r = m.recordings[0];
        int records = 0;
        CDataFileReader reader;
        // Without resynchronisation the reader ends with End and Truncated set, having read fewer
        // records than were written, while the index still lists them all.
        EXPECT_EQ(walk(r.dataPath, false, records, reader), CDataFileReader::Step::End);
        EXPECT_TRUE(reader.Truncated());
        EXPECT_LT(records, int(r.records.size()));
        CIndexFile index;
        ASSERT_TRUE(index.Load(r.indexPath));
        EXPECT_EQ(index.Records().size(), r.records.size()) << "the index still lists every record";
        QByteArray payload;
        // The last header the walk counted lies whole in the file, but its payload runs past the
        // cut, so reading it fails.
        const QV_FrameHeader& cut = index.Records()[size_t(records - 1)];
        EXPECT_FALSE(reader.ReadPayloadAt(cut.payloadOffset, cut.payloadSize, payload));
    }
    {
        testenv::ScratchDir dir;
        CardManifest m;
        ASSERT_TRUE(generate("upper-case-extensions", m, dir));
        // Both files carry upper-case extensions, and the index exists under that name.
        EXPECT_TRUE(m.recordings[0].dataPath.endsWith(QStringLiteral(".MDT")));
        EXPECT_TRUE(m.recordings[0].indexPath.endsWith(QStringLiteral(".MDX")));
        EXPECT_TRUE(QFile::exists(m.recordings[0].indexPath));
    }
}

TEST(CardGenerator, FlatLayoutKeepsEveryRecordingInTheDayAndHourFolders)
{
    av_log_set_level(AV_LOG_ERROR);
    testenv::ScratchDir dir;
    Scenario s = TinyScenario();
    // The flat layout has no normal or event folders; both recordings sit in media/<day>/<hour>.
    s.layout = Layout::Flat;
    CardManifest m;
    QString error;
    ASSERT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
    ASSERT_EQ(m.recordings.size(), 2u);
    // Sequence 1 starts at 08:57:30 and sequence 2 at 08:57:36, in the same hour folder.
    EXPECT_EQ(QDir(dir.Path()).relativeFilePath(m.recordings[0].dataPath),
              QStringLiteral("media/20240514/08/0000000001_20240514_085730_001.mdt"));
    EXPECT_EQ(QDir(dir.Path()).relativeFilePath(m.recordings[1].dataPath),
              QStringLiteral("media/20240514/08/0000000002_20240514_085736_001.mdt"));
}

// A clock set while recording changes the recorded times from its second on, a gap leaves its
// records out; every other record is written as without them, in the same order.
TEST(CardGenerator, ClockStepsAndGapsKeepTheFileOrder)
{
    // Generates a card and joins the records of all its recordings in manifest order.
    auto records = [](const Scenario& s) {
        testenv::ScratchDir dir;
        CardManifest m;
        QString error;
        EXPECT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
        std::vector<QV_FrameHeader> all;
        for (const ManifestRecording& r : m.recordings)
            all.insert(all.end(), r.records.begin(), r.records.end());
        return all;
    };
    Scenario plain = TinyScenario();
    plain.eventCount = 0;
    const std::vector<QV_FrameHeader> before = records(plain);
    // Run times are measured from the first record's local time.
    const qint64 first = LocalMs(before.front());

    Scenario stepped = plain;
    // Steps are "second:shift": at run second 8 the clock goes back 5 s, and at 12 it goes forward
    // 30 s. Shifts add up, so from 12 s on the records are 25 s late. The gap "15:2" drops run
    // seconds 15 up to 17.
    ASSERT_TRUE(ParseClockStep(QStringLiteral("8:-5"), stepped.clockSteps.emplace_back()));
    ASSERT_TRUE(ParseClockStep(QStringLiteral("12:30"), stepped.clockSteps.emplace_back()));
    ASSERT_TRUE(ParseRecordGap(QStringLiteral("15:2"), stepped.gaps.emplace_back()));
    ClockStep unused;
    // A step needs both parts, and the shift must be a number.
    EXPECT_FALSE(ParseClockStep(QStringLiteral("8"), unused));
    EXPECT_FALSE(ParseClockStep(QStringLiteral("8:-x"), unused));
    const std::vector<QV_FrameHeader> after = records(stepped);

    size_t k = 0;
    // Walks the plain run and the altered one together. Outside the gap, each record must appear
    // in the same place with the same type, shifted by the sum of the steps already passed; a
    // record at run 9000, for example, appears 5000 ms earlier.
    for (const QV_FrameHeader& h : before) {
        const qint64 run = LocalMs(h) - first;
        if (run >= 15000 && run < 17000)
            continue; // left out
        ASSERT_LT(k, after.size());
        const QV_FrameHeader& a = after[k++];
        EXPECT_EQ(a.type, h.type) << run;
        const qint64 offset = run >= 12000 ? 25000 : run >= 8000 ? -5000 : 0;
        EXPECT_EQ(LocalMs(a) - LocalMs(h), offset) << run;
    }
    // Every altered record must have been matched, with none left over.
    EXPECT_EQ(k, after.size());
}

// Asked to, the recorder writes the sound of a moment before its picture; the steps and gaps
// still show in the recorded times alone.
TEST(CardGenerator, SoundFirstWritesEachMomentsSoundBeforeItsPicture)
{
    av_log_set_level(AV_LOG_ERROR);
    Scenario s = TinyScenario();
    // 14 May 2024 at 08:57:00.000, so the run does not cross a file boundary.
    s.start = SYSTEMTIME{2024, 5, 0, 14, 8, 57, 0, 0};
    s.eventCount = 0;
    // At second 5 the clock goes back 3 s, and at 12 forward 20 s; run seconds 8 up to 10 are left
    // out.
    s.clockSteps = {{5, -3}, {12, 20}};
    s.gaps = {{8, 2}};
    s.soundFirst = true;
    testenv::ScratchDir dir;
    CardManifest m;
    QString error;
    ASSERT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
    ASSERT_EQ(m.recordings.size(), 1u);

    std::vector<qint64> expected; // the pictures' times from the start, in file order
    // Pictures every 500 ms over 20 s, minus the four in the gap, shifted by −3000 from 5 s and a
    // further +20000 from 12 s; run 12500, for example, is expected at 29500.
    for (qint64 run = 0; run < 20000; run += 500)
        if (run < 8000 || run >= 10000)
            expected.push_back(run + (run >= 5000 ? -3000 : 0) + (run >= 12000 ? 20000 : 0));
    const qint64 start = ToMs(s.start);
    std::vector<qint64> pictures;
    qint64 sounded = -1; // the last sound record's moment, in the file before the picture
    CDataFileReader reader;
    ASSERT_TRUE(reader.Open(m.recordings[0].dataPath)) << qPrintable(reader.Error());
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record) {
        if (h.type == FRAME_AUDIO)
            sounded = LocalMs(h) - start;
        if (h.type != FRAME_VIDEO || h.channel != 0)
            continue;
        pictures.push_back(LocalMs(h) - start);
        // Every time here is a whole multiple of 100 ms, so the last audio record before each
        // camera-0 picture must carry that picture's moment.
        EXPECT_TRUE(sounded == pictures.back() || pictures.back() % 100 != 0) << pictures.back();
    }
    // The picture times in file order must match exactly, steps and gap included.
    EXPECT_EQ(pictures, expected);
}

TEST(CardGenerator, RefusesImpossibleScenariosAndExistingCards)
{
    // A copy of the tiny scenario with one change applied.
    auto with = [](auto change) {
        Scenario s = TinyScenario();
        change(s);
        return s;
    };
    // Each entry changes one field to a value GenerateCard must refuse, such as a third camera, a
    // 30 February start, a zero shift, a step at second 0, a 5 s gap from second 15 of the 20 s
    // run, or 101 percent.
    const Scenario bad[] = {
        with([](Scenario& s) { s.width = 351; }),
        with([](Scenario& s) { s.width = 1922; }),
        with([](Scenario& s) { s.height = 238; }),
        with([](Scenario& s) { s.fps = 0; }),
        with([](Scenario& s) { s.channels = 3; }),
        with([](Scenario& s) { s.password = 999; }),
        with([](Scenario& s) { s.externalType = 5; }),
        with([](Scenario& s) { s.gpsRate = 11; }),
        with([](Scenario& s) { s.start.wMonth = 2, s.start.wDay = 30; }),
        with([](Scenario& s) { s.slices = 16; }),
        with([](Scenario& s) { s.variants.channel1Only = true; }),
        with([](Scenario& s) { s.clockSteps = {{0, -5}}; }),
        with([](Scenario& s) { s.clockSteps = {{5, 0}}; }),
        with([](Scenario& s) { s.gaps = {{15, 5}}; }),
        with([](Scenario& s) { s.variants.unwrittenFromPercent = 101; }),
    };
    for (const Scenario& s : bad) {
        testenv::ScratchDir dir;
        QString error;
        EXPECT_FALSE(GenerateCard(s, dir.Path(), &error));
        EXPECT_FALSE(error.isEmpty());
        // A refused scenario must leave the folder empty.
        EXPECT_TRUE(QDir(dir.Path()).isEmpty()) << qPrintable(error);
    }

    testenv::ScratchDir dir;
    ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("config")));
    // A folder holding config/setting.ini counts as holding a card. The generator must refuse it,
    // keep the file's bytes and create no media folder.
    ASSERT_TRUE(testenv::WriteAll(dir.File(QStringLiteral("config/setting.ini")), "[DEVICE]\r\nCH0_TITLE=mine\r\n"));
    QString error;
    EXPECT_FALSE(GenerateCard(TinyScenario(), dir.Path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already holds a card"))) << qPrintable(error);
    EXPECT_EQ(testenv::ReadAll(dir.File(QStringLiteral("config/setting.ini"))), QByteArray("[DEVICE]\r\nCH0_TITLE=mine\r\n"));
    EXPECT_FALSE(QDir(dir.File(QStringLiteral("media"))).exists());
}

} // namespace
