// The MP4 writer: what the written movie holds when read back through libavformat (H.264
// baseline at the output size, the frame count, AAC sound in step with the picture), the
// overlay's layout and where its items land in decoded pictures, and failures.

#include "roadlens/app/CFontTable.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/codec/CMovieWriter.h"
#include "roadlens/app/DrawOutlineText.h"
#include "FileSizeLimit.h"
#include "MovieFixture.h"
#include "common/core/PositionText.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFontMetrics>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <set>

namespace {

// Built on first use and shared by every test that calls it. 720x240 at 10 pictures a second for 3
// seconds, which OutputSize turns into 720x480.
const StoredRecording& HalfHeight()
{
    static const StoredRecording r = MakeRecording(720, 240, 10, 3);
    return r;
}

// 352x240 at 5 pictures a second for 10 seconds. OutputSize keeps this size unchanged.
const StoredRecording& Small()
{
    static const StoredRecording r = MakeRecording(352, 240, 5, 10);
    return r;
}

// The font table is static and created only once, so every call takes its fonts from the same
// table.
MovieOverlaySettings TestOverlaySettings()
{
    static CFontTable fonts;
    if (!fonts.IsCreated())
        fonts.Create();
    MovieOverlaySettings s;
    s.font = fonts.At(CMovieOverlay::kFontEntry);
    s.largeFont = fonts.At(CMovieOverlay::kLargeFontEntry);
    s.titles = {"Door", "Panic", "Cargo", "Aux", "Buzzer", "Lamp", "Left", "Right", "Brake", "Reverse"};
    return s;
}

// Drives the writer as the export does: the sound of each second goes in before its first
// picture. Seconds past the recording's end start over at its beginning.
bool WriteLikeExport(CMovieWriter& writer, const StoredRecording& r, int seconds, bool audio = true,
                     const std::set<int>& silentSeconds = {})
{
    // k wraps around the recording. With 10 recorded seconds, s = 13 uses second 3, and a
    // 600-second run passes through the ten seconds 60 times.
    for (int s = 0; s < seconds; ++s) {
        const std::size_t k = std::size_t(s) % r.seconds.size();
        // A silent second gets no WriteAudioFrame call at all. Filling that gap is left to the
        // writer.
        if (audio && !silentSeconds.count(s)) {
            const QByteArray& sound = r.sound[k];
            // Any return other than 1 stops the run and reports failure.
            if (writer.WriteAudioFrame(reinterpret_cast<const std::uint8_t*>(sound.constData()), int(sound.size())) != 1)
                return false;
        }
        // Every picture of the second follows that second's sound. A picture the writer refuses
        // ends the run.
        for (const StoredPicture& p : r.seconds[k])
            if (!writer.WriteVideoFrame(reinterpret_cast<const std::uint8_t*>(p.payload.constData()),
                                        int(p.payload.size()), p.header))
                return false;
    }
    return true;
}

// Passes on the writer's own result, which is 0 when the picture is refused.
int WritePicture(CMovieWriter& writer, const StoredPicture& p, const QV_FrameHeader& record)
{
    return writer.WriteVideoFrame(reinterpret_cast<const std::uint8_t*>(p.payload.constData()), int(p.payload.size()),
                                  record);
}

// Writes one picture of the recording with the overlay and returns it decoded.
QImage OverlaidPicture(const QString& path, const StoredRecording& r, std::uint32_t mask,
                       const MovieOverlaySettings& settings, const QV_FrameHeader& record)
{
    // Uses a new writer for each picture, so no overlay state or sound carries over between calls.
    CMovieWriter writer;
    writer.SetOverlaySettings(settings);
    if (!writer.Open(path, r.width, r.height, r.fps, 0))
        return {};
    // The identification texts are always set, but they show only when the mask holds their bits.
    writer.SetOverlayText(mask, QStringLiteral("B-RL 2024"), QStringLiteral("K. M\u00fcller"));
    // Writes one picture, then runs FlushVideo and Close. Any step that fails gives a null image.
    if (!WritePicture(writer, r.seconds[0][0], record) || !writer.FlushVideo() || !writer.Close())
        return {};
    // Returns a null image when nothing could be decoded back.
    const std::vector<QImage> pictures = DecodePictures(path, 1);
    return pictures.empty() ? QImage() : pictures.front();
}

// Integer weighted luma: the weights add up to 256, so the shift divides by 256. White gives
// 255*256>>8 = 255, and pure red gives 255*77>>8 = 76.
int Luma(QRgb c)
{
    return (qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29) >> 8;
}

// Stands for the G values' column, which depends on the font.
constexpr int kValueColumn = -1;

// tweak edits the shared LayoutRecord before the case runs. useMile goes into the CInfoSetting,
// and expected lists the texts in the order Texts returns them.
struct LayoutCase {
    const char* name;
    std::uint32_t mask;
    void (*tweak)(QV_FrameHeader&);
    int useMile;
    std::vector<MovieOverlayText> expected;
};

// The expected texts follow from these fields. The accel values 30, -250 and 1000 show as 0.030,
// -0.250 and 1.000. gpsSpeed 100 shows as 100 km/h or 62 mi/h, and pulseSpeed 57 as 57 km/h or 35
// mi/h.
QV_FrameHeader LayoutRecord()
{
    QV_FrameHeader h;
    h.seconds = 1717000000; // 2024-05-29 16:26:40
    h.milliseconds = 250;
    h.accelX = 30;
    h.accelY = -250;
    h.accelZ = 1000;
    h.gpsState = 1;
    h.latitude = 4808.2290;
    h.longitude = 1134.5240;
    h.gpsSpeed = 100;
    h.heading = 90;
    h.rpm = 2450;
    h.pulseSpeed = 57;
    return h;
}

} // namespace

TEST(MovieWriter, OutputSizeFollowsTheRecordedSize)
{
    // Each entry is a recorded size and the size it is written at. In this table, 240 and 288
    // lines are doubled and every other size is kept.
    const struct {
        int w, h, outW, outH;
    } cases[] = {
        {720, 240, 720, 480}, {704, 240, 704, 480}, {720, 288, 720, 576}, {704, 288, 704, 576},
        {640, 480, 640, 480}, {352, 240, 352, 240}, {720, 480, 720, 480}, {1280, 720, 1280, 720},
    };
    for (const auto& c : cases) {
        // Both outputs start at 0, so a size OutputSize left unset fails the comparison.
        int w = 0, h = 0;
        CMovieWriter::OutputSize(c.w, c.h, w, h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

TEST(MovieWriter, HalfHeightRecordingBecomesBaselineH264AtFullHeightWithAac)
{
    const StoredRecording& r = HalfHeight();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    testenv::ScratchDir dir;
    // MP4 whatever the name ends in: the export writes under a temporary name.
    const QString path = dir.File(QStringLiteral(".movie.mp4.~rltmp-Ab12Cd.tmp"));

    CMovieWriter writer;
    writer.SetOverlaySettings(TestOverlaySettings());
    // Open returns 1 on success, here with an overlay and sound.
    ASSERT_EQ(writer.Open(path, r.width, r.height, r.fps, 1), 1);
    writer.SetOverlayText(OVERLAY_TIME | OVERLAY_GSENSOR, {}, {});
    // 3 seconds of 10 pictures make 30 pictures.
    ASSERT_TRUE(WriteLikeExport(writer, r, 3));
    // Two repeats of the last picture, as the export pads a short second.
    const StoredPicture& last = r.seconds.back().back();
    // Null data of size 0 repeats the previous picture. The two repeats bring the count to 32, and
    // at 10 a second the video ends at 3.2 s.
    EXPECT_EQ(writer.WriteVideoFrame(nullptr, 0, last.header), 1);
    EXPECT_EQ(writer.WriteVideoFrame(nullptr, 0, last.header), 1);
    EXPECT_EQ(writer.FlushVideo(), 1);
    EXPECT_EQ(writer.Close(), 1);
    EXPECT_EQ(writer.VideoFrameCount(), 32);

    const MovieInfo info = ReadMovie(path);
    ASSERT_TRUE(info.error.isEmpty()) << info.error.toStdString();
    EXPECT_TRUE(info.format.contains(QStringLiteral("mp4")));
    const MovieStream* video = info.Video();
    const MovieStream* audio = info.Audio();
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codecId, AV_CODEC_ID_H264);
    // libavcodec keeps constraint flags above the low byte of an H.264 profile. Masking to that
    // byte lets constrained baseline match FF_PROFILE_H264_BASELINE.
    EXPECT_EQ(video->profile & 0xFF, FF_PROFILE_H264_BASELINE);
    EXPECT_EQ(video->width, 720);
    EXPECT_EQ(video->height, 480);
    EXPECT_EQ(video->packets.size(), 32u);
    // The container's frame rate must be exactly 10/1.
    EXPECT_EQ(video->rateNum, 10);
    EXPECT_EQ(video->rateDen, 1);
    EXPECT_NEAR(video->End(), 3.2, 1e-6);
    // A gap of 0 means every picture packet starts exactly where the previous one ends.
    EXPECT_NEAR(video->LargestGap(), 0, 1e-6);

    EXPECT_EQ(audio->codecId, AV_CODEC_ID_AAC);
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->channels, 1);
    // Three seconds of sound: repeats after the last sound add none of their own.
    EXPECT_NEAR(audio->End(), 3.0, 1e-3);
    EXPECT_NEAR(audio->LargestGap(), 0, 1e-6);
    // The writer's own count of sound packets must match what the demuxer reads back.
    EXPECT_EQ(writer.AudioPacketCount(), int(audio->packets.size()));
}

// Ten minutes of a 5-pictures-a-second recording (its ten seconds over and over), with one
// second whose sound is missing: the sound ends with the picture and the missing second is
// silence at its own place.
TEST(MovieWriter, SoundStaysWithThePictureOverTenMinutes)
{
    const StoredRecording& r = Small();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("long.mp4"));
    constexpr int kSeconds = 600;
    constexpr int kSilent = 300;

    CMovieWriter writer;
    ASSERT_EQ(writer.Open(path, r.width, r.height, r.fps, 1), 1);
    writer.SetOverlayText(0, {}, {});
    ASSERT_TRUE(WriteLikeExport(writer, r, kSeconds, true, {kSilent}));
    EXPECT_EQ(writer.FlushVideo(), 1);
    EXPECT_EQ(writer.Close(), 1);

    const MovieInfo info = ReadMovie(path);
    ASSERT_TRUE(info.error.isEmpty()) << info.error.toStdString();
    const MovieStream* video = info.Video();
    const MovieStream* audio = info.Audio();
    ASSERT_TRUE(video && audio);
    // 600 seconds at 5 pictures a second make 3000 video packets.
    EXPECT_EQ(video->packets.size(), std::size_t(kSeconds * r.fps));
    EXPECT_NEAR(video->End(), kSeconds, 1e-6);
    // Although one second's sound was never passed in, the sound still ends within 0.1 s of the
    // picture's 600 s.
    EXPECT_NEAR(audio->End(), video->End(), 0.1);
    EXPECT_NEAR(audio->LargestGap(), 0, 1e-6);

    const std::vector<float> sound = DecodeSound(path);
    // At 8000 samples a second, the decoded length must come within 0.1 s of 600 s.
    ASSERT_NEAR(double(sound.size()) / 8000, kSeconds, 0.1);
    // Converts seconds to sample indices. For example, 300.2 to 300.8 covers samples 2401600 to
    // 2406400.
    auto rms = [&](double from, double to) {
        double sum = 0;
        const auto a = std::size_t(from * 8000), b = std::size_t(to * 8000);
        for (std::size_t i = a; i < b; ++i)
            sum += double(sound[i]) * sound[i];
        return std::sqrt(sum / double(b - a));
    };
    // Each window stays 0.2 s inside its second, away from the second's edges. The silent second
    // has to be near zero, and the seconds on both sides of it must carry sound.
    EXPECT_LT(rms(kSilent + 0.2, kSilent + 0.8), 0.001);
    EXPECT_GT(rms(kSilent - 0.8, kSilent - 0.2), 0.01);
    EXPECT_GT(rms(kSilent + 1.2, kSilent + 1.8), 0.01);
}

// Sound placed by its time: a gap before a block becomes silence, the part of a block that falls
// on sound already written is left out, and a few milliseconds late are let be.
TEST(MovieWriter, PlacedSoundLandsAtItsSample)
{
    const StoredRecording& r = Small();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("placed.mp4"));
    CMovieWriter writer;
    ASSERT_EQ(writer.Open(path, r.width, r.height, r.fps, 1), 1);
    writer.SetOverlayText(0, {}, {});
    auto place = [&](std::int64_t at, int block) {
        // Block k is bytes k*800 to k*800+799 of the first recorded second. At one byte a sample,
        // 800 bytes are 800 samples, and at is counted in samples.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.sound[0].constData()) + block * 800;
        return writer.WriteAudioFrameAt(at, bytes, 800);
    };
    EXPECT_EQ(place(0, 0), 1);
    EXPECT_EQ(place(4000, 1), 1);     // silence from 800
    // The block starting at 4400 overlaps 4400 to 4799, which is already written. Its first 400
    // samples are dropped and the rest fill 4800 to 5199.
    EXPECT_EQ(place(4400, 2), 1);     // its first half falls on the block before
    // 40 samples at 8000 a second is 5 ms past the end at 5200. The block is taken as following on
    // and fills 5200 to 5999.
    EXPECT_EQ(place(5200 + 40, 3), 1); // 5 ms late: follows on at 5200
    EXPECT_EQ(writer.Close(), 1);

    const std::vector<float> sound = DecodeSound(path);
    auto rms = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to && i < sound.size(); ++i)
            sum += double(sound[i]) * sound[i];
        // Divides by the full window width even where the decoded sound is shorter, so samples
        // that are missing count as silence.
        return std::sqrt(sum / double(to - from));
    };
    EXPECT_GT(rms(0, 800), 0.01);
    // Samples 1000 to 3800 lie inside the silent gap from 800 to 3999, with a margin at each end.
    EXPECT_LT(rms(1000, 3800), 0.001);
    EXPECT_GT(rms(4000, 6000), 0.01);
    // 6000 samples in whole encoder frames of 1024.
    EXPECT_EQ(sound.size(), 6144u);
}

TEST(MovieWriter, EmptyDataRepeatsThePictureAndDataThatDoesNotDecodeWritesNothing)
{
    const StoredRecording& r = Small();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("repeat.mp4"));
    const StoredPicture& first = r.seconds[0][0];

    CMovieWriter writer;
    // Before Open, writing a picture returns 0.
    EXPECT_EQ(WritePicture(writer, first, first.header), 0) << "not open";
    ASSERT_EQ(writer.Open(path, r.width, r.height, r.fps, 0), 1);
    writer.SetOverlayText(0, {}, {});
    ASSERT_EQ(WritePicture(writer, first, first.header), 1);
    // The empty write repeats the first picture; it is the second frame.
    EXPECT_EQ(writer.WriteVideoFrame(nullptr, 0, first.header), 1);

    // 64 bytes, of which only the first seven are set; aggregate initialization zeroes the rest.
    const std::uint8_t noise[64] = {0, 0, 0, 1, 0x65, 0x13, 0x77};
    QByteArray badBlock(48, '\0');
    badBlock[0] = char(0xFF);
    badBlock[1] = 0x01; // the recorder's marker, with a size that does not match
    const struct {
        const char* name;
        QByteArray bytes;
    } bad[] = {{"noise", QByteArray(reinterpret_cast<const char*>(noise), sizeof noise)},
               {"recorder block that fails its checks", badBlock}};
    // Each bad input goes both to the writer that already holds pictures and to a fresh one. Both
    // must refuse it, and the count check after the loop shows the first writer gained no frame.
    for (const auto& b : bad) {
        CMovieWriter fresh;
        ASSERT_EQ(fresh.Open(dir.File(QStringLiteral("bad.mp4")), r.width, r.height, r.fps, 0), 1);
        // A freshly opened writer has no refusal words yet.
        EXPECT_EQ(fresh.LastRefusal().words, QString()) << b.name;
        for (CMovieWriter* w : {&writer, &fresh})
            EXPECT_EQ(w->WriteVideoFrame(reinterpret_cast<const std::uint8_t*>(b.bytes.constData()),
                                         int(b.bytes.size()), first.header),
                      0)
                << b.name;
        // The picture is to blame, and the words say how; no write failed.
        EXPECT_TRUE(fresh.LastRefusal().picture) << b.name;
        EXPECT_FALSE(fresh.LastRefusal().words.isEmpty()) << b.name;
        // The refusal is about the picture, so no file write error is recorded.
        EXPECT_EQ(fresh.WriteError(), QString()) << b.name;
        // Close's result is ignored here. The next case reopens the same bad.mp4.
        fresh.Close();
    }
    EXPECT_EQ(writer.VideoFrameCount(), 2);
    EXPECT_EQ(writer.Close(), 1);
    // FlushVideo after Close returns 0.
    EXPECT_EQ(writer.FlushVideo(), 0) << "closed";

    // A movie opened and closed without a picture (the export's range held no I-frame).
    const QString empty = dir.File(QStringLiteral("empty.mp4"));
    CMovieWriter nothing;
    ASSERT_EQ(nothing.Open(empty, r.width, r.height, r.fps, 1), 1);
    // Flushing and closing with no picture written still succeed, and the file can be read back.
    EXPECT_EQ(nothing.FlushVideo(), 1);
    EXPECT_EQ(nothing.Close(), 1);
    EXPECT_TRUE(ReadMovie(empty).error.isEmpty());

    const MovieInfo info = ReadMovie(path);
    ASSERT_TRUE(info.Video());
    // Only the picture and its repeat reached the file; the refused inputs added no packets.
    EXPECT_EQ(info.Video()->packets.size(), 2u);
    const std::vector<QImage> pictures = DecodePictures(path, 2);
    ASSERT_EQ(pictures.size(), 2u);
    // The repeat must match the first picture, within a mean absolute luma difference of 1.5
    // levels a pixel.
    double difference = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            difference += std::abs(Luma(pictures[0].pixel(x, y)) - Luma(pictures[1].pixel(x, y)));
    EXPECT_LT(difference / (r.width * r.height), 1.5);
}

// Without items the decoded picture reaches the encoder as it is; the recording's own mask
// draws nothing while the main frame does not say it applies.
TEST(MovieWriter, WithoutItemsThePictureIsEncodedUnchanged)
{
    const StoredRecording& r = Small();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    testenv::ScratchDir dir;
    MovieOverlaySettings settings = TestOverlaySettings();
    // Every bit of the recording mask is set, so drawing it at all would cover the whole picture
    // and make the two pictures differ.
    settings.recordingMask.fill(0xFF);
    const QImage plain = OverlaidPicture(dir.File(QStringLiteral("a.mp4")), r, 0, settings, r.seconds[0][0].header);
    const QImage masked = OverlaidPicture(dir.File(QStringLiteral("b.mp4")), r, OVERLAY_RECORDING_MASK, settings,
                                          r.seconds[0][0].header);
    ASSERT_FALSE(plain.isNull());
    // The two decoded pictures must be equal pixel for pixel.
    EXPECT_TRUE(plain == masked);

    // Against the stored picture decoded directly.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ASSERT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const QByteArray& payload = r.seconds[0][0].payload;
    packet->data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(payload.constData()));
    packet->size = int(payload.size());
    ASSERT_EQ(avcodec_send_packet(ctx, packet), 0);
    // The null packet flushes the decoder, so its single frame comes out.
    avcodec_send_packet(ctx, nullptr);
    ASSERT_EQ(avcodec_receive_frame(ctx, frame), 0);
    double squared = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Maps plain's full-range luma onto the limited range the Y plane uses (×219/255 + 16)
            // before comparing. Luma 255 becomes 235, and 0 becomes 16.
            const double d = frame->data[0][y * frame->linesize[0] + x] - Luma(plain.pixel(x, y)) * 219.0 / 255 - 16;
            squared += d * d;
        }
    // PSNR is taken from the mean squared error over the picture. Above 30 dB, the picture encoded
    // without items stays close to the stored one.
    const double psnr = 10 * std::log10(255.0 * 255 / (squared / (r.width * r.height)));
    EXPECT_GT(psnr, 30);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
}

TEST(MovieOverlay, TextsStandWhereTheyBelong)
{
    const QColor white(255, 255, 255), red(255, 0, 0);
    using T = MovieOverlayText;
    // At 720x480, left texts start at x 10 and right texts end at 710, 10 pixels from the edge.
    // Top lines fall at 8, 26, 44, 62 and 80, 18 apart, and bottom lines at 452, 434, 416 and 398.
    // Signal names sit 80 either side of the centre 360.
    const LayoutCase cases[] = {
        {"identification texts", OVERLAY_FIRST_ID | OVERLAY_SECOND_ID, [](QV_FrameHeader&) {}, 0,
         {T{"B-RL 2024", 10, 8, TA_LEFT, white}, T{"K. M\u00fcller", 10, 26, TA_LEFT, white}}},
        {"signal names", OVERLAY_SIGNALS, [](QV_FrameHeader& h) { h.signalBits = 0x0F; }, 0,
         {T{"Left", 280, 8, TA_RIGHT, red}, T{"Right", 440, 8, TA_LEFT, red}, T{"Brake", 360, 8, TA_CENTER, red},
          T{"Reverse", 360, 26, TA_CENTER, red}}},
        {"signal bit 2 alone", OVERLAY_SIGNALS, [](QV_FrameHeader& h) { h.signalBits = 0x04; }, 0,
         {T{"Brake", 360, 8, TA_CENTER, red}}},
        {"time", OVERLAY_TIME, [](QV_FrameHeader&) {}, 0, {T{"2024.05.29 16:26:40", 10, 452, TA_LEFT, white}}},
        {"G values", OVERLAY_GSENSOR, [](QV_FrameHeader&) {}, 0,
         {T{"Z :", 10, 434, TA_LEFT, white}, T{"1.000", kValueColumn, 434, TA_RIGHT, white},
          T{"Y :", 10, 416, TA_LEFT, white}, T{"-0.250", kValueColumn, 416, TA_RIGHT, white},
          T{"X :", 10, 398, TA_LEFT, white}, T{"0.030", kValueColumn, 398, TA_RIGHT, white}}},
        {"position, speed in miles, heading", OVERLAY_POSITION | OVERLAY_GPS_SPEED | OVERLAY_HEADING,
         [](QV_FrameHeader&) {}, 1,
         {T{FormatLongitudeDMS(1134.5240), 710, 452, TA_RIGHT, white},
          T{FormatLatitudeDMS(4808.2290), 710, 434, TA_RIGHT, white}, T{"62 mi/h", 710, 416, TA_RIGHT, white},
          T{GetCourseText2(90), 710, 398, TA_RIGHT, white}}},
        {"GPS speed alone moves up a line", OVERLAY_GPS_SPEED, [](QV_FrameHeader&) {}, 0,
         {T{"100 km/h", 710, 434, TA_RIGHT, white}}},
        {"GPS filter", OVERLAY_POSITION | OVERLAY_GPS_SPEED, [](QV_FrameHeader& h) { h.gpsState = 0xFE; }, 0,
         {T{"GPS Filter", 710, 452, TA_RIGHT, white}}},
        {"GPS invalid", OVERLAY_HEADING, [](QV_FrameHeader& h) { h.gpsState = 0; }, 0,
         {T{"Invalid", 710, 452, TA_RIGHT, white}}},
        {"GPS unplugged", OVERLAY_POSITION, [](QV_FrameHeader& h) { h.gpsState = 0xFD; }, 0,
         {T{"Unplug", 710, 452, TA_RIGHT, white}}},
        {"GPS state without a text", OVERLAY_POSITION, [](QV_FrameHeader& h) { h.gpsState = 0xF0; }, 0, {}},
        {"rpm and pulse speed", OVERLAY_RPM | OVERLAY_PULSE_SPEED, [](QV_FrameHeader&) {}, 0,
         {T{"2450 rpm", 710, 8, TA_RIGHT, white}, T{"57 km/h", 710, 26, TA_RIGHT, white}}},
        {"pulse speed in miles", OVERLAY_PULSE_SPEED, [](QV_FrameHeader&) {}, 1, {T{"35 mi/h", 710, 26, TA_RIGHT, white}}},
        {"input names below the pulse speed", OVERLAY_INPUTS | OVERLAY_PULSE_SPEED,
         [](QV_FrameHeader& h) {
             // alarmBits 0x05 sets bits 0 and 2, giving Door and Cargo, and statusFlags 0x02 gives
             // Lamp. All three stack below the pulse speed at 26.
             h.alarmBits = 0x05;
             h.statusFlags = 0x02;
         },
         0,
         {T{"57 km/h", 710, 26, TA_RIGHT, white}, T{"Door", 710, 44, TA_RIGHT, red}, T{"Cargo", 710, 62, TA_RIGHT, red},
          T{"Lamp", 710, 80, TA_RIGHT, red}}},
        {"input names from the top", OVERLAY_INPUTS, [](QV_FrameHeader& h) { h.alarmBits = 0xC0; }, 0,
         {T{"Left", 710, 26, TA_RIGHT, red}, T{"Right", 710, 44, TA_RIGHT, red}}},
    };

    CInfoSetting settings;
    settings.alarmInTitles = {"Door", "Panic", "Cargo", "Aux"};
    settings.alarmOutTitles = {"Buzzer", "Lamp"};
    settings.signalTitles = {"Left", "Right", "Brake", "Reverse", "S5", "E1", "E2", "E3", "E4"};
    CFontTable fonts;
    for (const LayoutCase& c : cases) {
        // A new overlay for each case, so only useMile and the mask differ from one case to the
        // next.
        settings.useMile = c.useMile;
        CMovieOverlay overlay;
        overlay.SetSettings(MovieOverlaySettings::From(settings, fonts, false));
        overlay.SetOverlayText(c.mask, QStringLiteral("B-RL 2024"), QStringLiteral("K. M\u00fcller"));
        QV_FrameHeader record = LayoutRecord();
        c.tweak(record);
        // Texts are laid out for a 720x480 picture.
        const std::vector<MovieOverlayText> texts = overlay.Texts(record, 720, 480);
        ASSERT_EQ(texts.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const MovieOverlayText& t = texts[i];
            const MovieOverlayText& e = c.expected[i];
            EXPECT_EQ(t.text, e.text) << c.name << " #" << i;
            // kValueColumn stands for the font-dependent column the overlay reports for 480 lines.
            EXPECT_EQ(t.x, e.x == kValueColumn ? overlay.ValueColumn(480) : e.x) << c.name << " " << e.text.toStdString();
            EXPECT_EQ(t.y, e.y) << c.name << " " << e.text.toStdString();
            EXPECT_EQ(t.align, e.align) << c.name << " " << e.text.toStdString();
            EXPECT_EQ(t.colour, e.colour) << c.name << " " << e.text.toStdString();
        }
    }

    // Above 720 lines the lines are further apart and the values stand further right.
    CMovieOverlay overlay;
    // No SetSettings here, so the overlay keeps its default settings. The 8 texts are the six
    // G-value parts, rpm and pulse speed.
    overlay.SetOverlayText(OVERLAY_GSENSOR | OVERLAY_RPM | OVERLAY_PULSE_SPEED, {}, {});
    const std::vector<MovieOverlayText> large = overlay.Texts(LayoutRecord(), 1920, 1080);
    ASSERT_EQ(large.size(), 8u);
    // The Z and X values stand 44 apart, two lines of 22 against 18 at 480 lines.
    EXPECT_EQ(std::make_pair(large[1].x, large[1].y), std::make_pair(overlay.ValueColumn(1080), 1026));
    EXPECT_EQ(std::make_pair(large[5].x, large[5].y), std::make_pair(overlay.ValueColumn(1080), 982));
    // The right column ends at 1910, 10 from the 1920 edge, and rpm and pulse speed sit at 8 and
    // 30, one line of 22 apart.
    EXPECT_EQ(std::make_pair(large[6].x, large[6].y), std::make_pair(1910, 8));
    EXPECT_EQ(std::make_pair(large[7].x, large[7].y), std::make_pair(1910, 30));
}

// The G values end at column 66 (94 above 720 lines) unless the face is too wide for a label,
// a blank and a value there.
TEST(MovieOverlay, GValuesNeverRunIntoTheirLabels)
{
    const MovieOverlaySettings tableFonts = TestOverlaySettings();
    MovieOverlaySettings narrow = tableFonts;
    // With 6- and 8-pixel faces the label, a blank and a value fit, so the column must stay
    // exactly at the base column. The table's fonts may push it further right.
    narrow.font.setPixelSize(6);
    narrow.largeFont.setPixelSize(8);
    for (const MovieOverlaySettings* s : {&tableFonts, static_cast<const MovieOverlaySettings*>(&narrow)}) {
        CMovieOverlay overlay;
        overlay.SetSettings(*s);
        for (int height : {480, 1080}) {
            const int partColumn = height > 720 ? 94 : 66;
            const QFontMetrics metrics(overlay.FontFor(height));
            // Labels start at x 10. A value ends at the value column, so the widest value, -0.250,
            // starts its width before that column and must stay right of the label's end.
            const int labelEnd = 10 + metrics.horizontalAdvance(QStringLiteral("Y :"));
            const int valueStart = overlay.ValueColumn(height) - metrics.horizontalAdvance(QStringLiteral("-0.250"));
            EXPECT_GT(valueStart, labelEnd) << height;
            if (s == &narrow)
                EXPECT_EQ(overlay.ValueColumn(height), partColumn);
            else
                EXPECT_GE(overlay.ValueColumn(height), partColumn);
        }
    }
}

TEST(MovieOverlay, MosaicCellsFollowTheChannelsRowsOverThePicture)
{
    // The table holds 32 rows of 4 bytes for each channel; for example, channel 1, row 5, column 7
    // is byte (32+5)*4 = 148, bit 7. The 1024 bytes cover channels 0 to 7.
    auto setBit = [](std::array<std::uint8_t, 1024>& table, int channel, int row, int column) {
        table[std::size_t((channel * 32 + row) * 4 + column / 8)] |= std::uint8_t(1 << (column % 8));
    };
    MovieOverlaySettings s;
    setBit(s.mask, 0, 0, 0);
    setBit(s.mask, 0, 31, 31);
    setBit(s.mask, 1, 5, 7);
    setBit(s.recordingMask, 0, 10, 16);
    const struct {
        const char* name;
        std::uint32_t mask;
        bool applies;
        int channel;
        int width, height;
        std::vector<QRect> cells;
    } cases[] = {
        {"top left and bottom right", OVERLAY_MASK, false, 0, 720, 480, {{0, 0, 22, 15}, {697, 465, 22, 15}}},
        {"cells over the picture as written", OVERLAY_MASK, false, 0, 704, 576, {{0, 0, 22, 18}, {682, 558, 22, 18}}},
        {"other channel", OVERLAY_MASK, false, 1, 720, 480, {{157, 75, 22, 15}}},
        {"recording mask needs its indication", OVERLAY_RECORDING_MASK, false, 0, 720, 480, {}},
        {"recording mask", OVERLAY_RECORDING_MASK, true, 0, 720, 480, {{360, 150, 22, 15}}},
        {"both, mask table first", OVERLAY_MASK | OVERLAY_RECORDING_MASK, true, 0, 720, 480,
         {{0, 0, 22, 15}, {697, 465, 22, 15}, {360, 150, 22, 15}}},
        {"no table for channel 8", OVERLAY_MASK, false, 8, 720, 480, {}},
        {"bit not asked for", OVERLAY_TIME, true, 0, 720, 480, {}},
    };
    for (const auto& c : cases) {
        // s is shared by all cases, and only whether the recording mask applies changes between
        // them.
        s.recordingMaskApplies = c.applies;
        CMovieOverlay overlay;
        overlay.SetSettings(s);
        overlay.SetOverlayText(c.mask, {}, {});
        QV_FrameHeader record;
        record.channel = quint8(c.channel);
        EXPECT_EQ(overlay.MosaicCells(record, c.width, c.height), c.cells) << c.name;
    }
}

// Each item written alone into a picture of a 720x240 recording (written at 720x480), decoded,
// and compared with the same picture written without items: the text strokes stand inside the
// item's box in its colour, and nothing changes elsewhere.
TEST(MovieWriter, OverlayItemsAppearAtTheirPlacesInDecodedPictures)
{
    const StoredRecording& r = HalfHeight();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    testenv::ScratchDir dir;
    const MovieOverlaySettings settings = TestOverlaySettings();
    const QV_FrameHeader base = r.seconds[0][0].header;
    const QImage plain = OverlaidPicture(dir.File(QStringLiteral("plain.mp4")), r, 0, settings, base);
    ASSERT_EQ(plain.size(), QSize(720, 480));

    // The most textured cells of the picture, where pixelation must show.
    std::vector<std::pair<double, QPoint>> texture;
    // Computes the luma variance of each 22x15 cell of a 32 by 32 grid, as the mean of squares
    // minus the square of the mean over 330 pixels.
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column) {
            double sum = 0, squares = 0;
            for (int y = row * 15; y < row * 15 + 15; ++y)
                for (int x = column * 22; x < column * 22 + 22; ++x) {
                    const int l = Luma(plain.pixel(x, y));
                    sum += l;
                    squares += l * l;
                }
            texture.push_back({squares / 330 - (sum / 330) * (sum / 330), QPoint(column, row)});
        }
    // Sorted from most to least textured. The top two cells go into the mask table and the third
    // into the recording mask.
    std::sort(texture.begin(), texture.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Like setBit above, but for channel 0 only.
    auto maskWith = [](std::array<std::uint8_t, 1024>& table, QPoint cell) {
        table[std::size_t(cell.y() * 4 + cell.x() / 8)] |= std::uint8_t(1 << (cell.x() % 8));
    };
    MovieOverlaySettings masked = settings;
    maskWith(masked.mask, texture[0].second);
    maskWith(masked.mask, texture[1].second);
    maskWith(masked.recordingMask, texture[2].second);
    // The recording mask draws only while this is true, as the mosaic test shows.
    masked.recordingMaskApplies = true;

    // full turns on the signals and the inputs, with the GPS state that shows position texts.
    // filtered carries the 0xFE state that the layout test shows as GPS Filter.
    QV_FrameHeader full = base;
    full.signalBits = 0x0F;
    full.alarmBits = 0x05;
    full.statusFlags = 0x02;
    full.gpsState = 1;
    QV_FrameHeader filtered = base;
    filtered.gpsState = 0xFE;
    const struct {
        const char* name;
        std::uint32_t mask;
        QV_FrameHeader record;
        const MovieOverlaySettings* settings;
    } cases[] = {
        {"identification texts", OVERLAY_FIRST_ID | OVERLAY_SECOND_ID, base, &settings},
        {"signal names", OVERLAY_SIGNALS, full, &settings},
        {"time", OVERLAY_TIME, base, &settings},
        {"G values", OVERLAY_GSENSOR, base, &settings},
        {"GPS block", OVERLAY_POSITION | OVERLAY_GPS_SPEED | OVERLAY_HEADING, full, &settings},
        {"GPS filter", OVERLAY_POSITION, filtered, &settings},
        {"rpm, pulse speed and input names", OVERLAY_RPM | OVERLAY_PULSE_SPEED | OVERLAY_INPUTS, full, &settings},
        {"mosaic of both masks", OVERLAY_MASK | OVERLAY_RECORDING_MASK, base, &masked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = OverlaidPicture(dir.File(QStringLiteral("item.mp4")), r, c.mask, *c.settings, c.record);
        ASSERT_EQ(picture.size(), plain.size());
        CMovieOverlay overlay;
        overlay.SetSettings(*c.settings);
        overlay.SetOverlayText(c.mask, QStringLiteral("B-RL 2024"), QStringLiteral("K. M\u00fcller"));
        // The picture is written at 720x480, so the fonts are those for 480 lines.
        const QFontMetrics metrics(overlay.FontFor(480));

        // Marks the pixels whose luma moved by more than 48 levels between the picture with the
        // item and the plain one.
        QImage changed(plain.size(), QImage::Format_Grayscale8);
        changed.fill(0);
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (std::abs(Luma(picture.pixel(x, y)) - Luma(plain.pixel(x, y))) > 48)
                    changed.setPixel(x, y, 255);
        QRegion expected;
        for (const MovieOverlayText& t : overlay.Texts(c.record, 720, 480)) {
            SCOPED_TRACE(t.text.toStdString());
            const int advance = metrics.horizontalAdvance(t.text);
            // Finds the text's left edge from its alignment. A 40-pixel text right-aligned at 710
            // starts at 670, and centred at 360 it starts at 340.
            const int left = t.align == TA_RIGHT ? t.x - advance : t.align == TA_CENTER ? t.x - advance / 2 : t.x;
            const QRect box(left - 2, t.y - 2, advance + 4, metrics.height() + 4);
            expected += box;
            int strokes = 0, coloured = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    // Pixels outside the picture or unchanged by the item are skipped.
                    if (!QRect(QPoint(), plain.size()).contains(x, y) || !qGray(changed.pixel(x, y)))
                        continue;
                    ++strokes;
                    const QRgb p = picture.pixel(x, y);
                    // A red pixel must beat both other channels by more than 60. A white pixel
                    // must have all three above 170.
                    if (t.colour == QColor(Qt::red) ? qRed(p) - std::max(qGreen(p), qBlue(p)) > 60
                                                     : std::min({qRed(p), qGreen(p), qBlue(p)}) > 170)
                        ++coloured;
                }
            // Each text must change more than 20 pixels, and more than 8 of them must be in its
            // colour.
            EXPECT_GT(strokes, 20);
            EXPECT_GT(coloured, 8);
        }
        for (const QRect& cell : overlay.MosaicCells(c.record, 720, 480)) {
            expected += cell;
            // Each quarter of the cell takes one colour; the picture there had texture.
            for (const QRect quarter : {QRect(cell.x(), cell.y(), 11, 7), QRect(cell.x() + 11, cell.y() + 7, 11, 7)}) {
                double sum = 0, squares = 0;
                for (int y = quarter.top() + 1; y < quarter.bottom(); ++y)
                    for (int x = quarter.left() + 1; x < quarter.right(); ++x) {
                        const int l = Luma(picture.pixel(x, y));
                        sum += l;
                        squares += l * l;
                    }
                const double n = double(quarter.width() - 2) * (quarter.height() - 2);
                EXPECT_LT(squares / n - (sum / n) * (sum / n), 25.0) << cell.x() << "," << cell.y();
            }
        }
        EXPECT_FALSE(expected.isEmpty());
        // Counts changed pixels outside every text box and cell; fewer than 12 are allowed.
        int stray = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (qGray(changed.pixel(x, y)) && !expected.contains(QPoint(x, y)))
                    ++stray;
        EXPECT_LT(stray, 12);
    }

    // Every item at once, kept for a person to look at.
    const QImage all = OverlaidPicture(dir.File(QStringLiteral("all.mp4")), r, 0x1FFF, masked, full);
    ASSERT_FALSE(all.isNull());
    all.save(testenv::ArtifactsFolder() + QStringLiteral("/movie_overlay_720x480.png"));
}

TEST(MovieWriter, FailuresAreReported)
{
    const StoredRecording& r = HalfHeight();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    testenv::ScratchDir dir;
    const struct {
        const char* name;
        QString path;
        int width, height, fps;
    } opens[] = {
        {"folder missing", dir.File(QStringLiteral("missing/movie.mp4")), 720, 240, 10},
        {"no frame rate", dir.File(QStringLiteral("rate.mp4")), 720, 240, 0},
        {"no picture size", dir.File(QStringLiteral("size.mp4")), 0, 240, 10},
        {"odd picture size", dir.File(QStringLiteral("odd.mp4")), 721, 241, 10},
    };
    for (const auto& o : opens) {
        CMovieWriter writer;
        // Each bad open must return 0, whether the folder is missing, the rate or a size is 0, or
        // the sizes are odd.
        EXPECT_EQ(writer.Open(o.path, o.width, o.height, o.fps, 1), 0) << o.name;
        // Why: the system's words for the file, or what the writer cannot do.
        EXPECT_FALSE(writer.WriteError().isEmpty() && writer.LastRefusal().words.isEmpty()) << o.name;
        // A failed open must leave no file behind.
        EXPECT_FALSE(QFile::exists(o.path)) << o.name;
        // Closing a writer whose Open failed returns 0.
        EXPECT_EQ(writer.Close(), 0) << o.name;
    }

    // A disk that fills up: the failure reaches the caller, at the latest when closing.
    const QString path = dir.File(QStringLiteral("full.mp4"));
    CMovieWriter writer;
    ASSERT_EQ(writer.Open(path, r.width, r.height, r.fps, 1), 1);
    writer.SetOverlayText(0, {}, {});
    {
        // Inside this block, writes that take the file past 16 KiB fail. The write and flush
        // results are ignored, and only Close must report the failure by returning 0.
        FileSizeLimit limit(16 * 1024);
        WriteLikeExport(writer, r, 3);
        writer.FlushVideo();
        EXPECT_EQ(writer.Close(), 0);
    }
}
