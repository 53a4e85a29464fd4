// The screen recorder's AVI writer: the stream fields it writes, the pictures, sound and empty
// frame slots as libavformat reads them back, existing files, two writing threads, and a
// write that fails.

#include "roadlens/codec/CAviFile.h"
#include "roadlens/codec/CJpegEncoder.h"
#include "FileSizeLimit.h"
#include "MovieFixture.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <thread>

namespace {

// The image is filled with one shade and an inner rectangle, so different shades give different
// bytes. The encoded length output is not used here.
QByteArray Jpeg(int width, int height, int shade)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(shade, 255 - shade, 128));
    QPainter(&image).fillRect(width / 4, height / 4, width / 2, height / 2, QColor(shade / 2, 40, 200));
    CJpegEncoder encoder;
    int length = 0;
    QByteArray jpeg;
    encoder.EncodeToMemory(length, image, jpeg);
    return jpeg;
}

// Returns WriteVideoFrame's result: 1 when written and 0 when refused, as the tests below expect.
int Write(CAviFile& avi, const QByteArray& bytes)
{
    return avi.WriteVideoFrame(bytes.constData(), int(bytes.size()));
}

std::uint32_t Le32(const QByteArray& b, qsizetype at)
{
    std::uint32_t v = 0;
    // Builds the value from the highest byte down, so bytes 78 56 34 12 give 0x12345678.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

struct StreamHeader {
    QByteArray type;
    QByteArray handler;
    std::uint32_t scale = 0, rate = 0, length = 0, bufferSize = 0, quality = 0, sampleSize = 0;
};

// The "strh" chunks of the header list, in stream order.
std::vector<StreamHeader> StreamHeaders(const QByteArray& file)
{
    std::vector<StreamHeader> headers;
    const qsizetype movi = file.indexOf("movi");
    // Only strh chunks before the movi list are taken, so picture bytes that happen to spell strh
    // are not read as headers. d skips the 4-byte chunk id and the 4-byte size.
    for (qsizetype at = file.indexOf("strh"); at >= 0 && at < movi; at = file.indexOf("strh", at + 4)) {
        StreamHeader h;
        const qsizetype d = at + 8;
        h.type = file.mid(d, 4);
        h.handler = file.mid(d + 4, 4);
        // Fields sit at their stream header offsets: scale 20, rate 24, length 32, suggested
        // buffer size 36, quality 40, sample size 44.
        h.scale = Le32(file, d + 20);
        h.rate = Le32(file, d + 24);
        h.length = Le32(file, d + 32);
        h.bufferSize = Le32(file, d + 36);
        h.quality = Le32(file, d + 40);
        h.sampleSize = Le32(file, d + 44);
        headers.push_back(h);
    }
    return headers;
}

// Total payload of a stream as read back.
std::int64_t Bytes(const MovieStream& s)
{
    std::int64_t n = 0;
    for (const StoredPacket& p : s.packets)
        n += p.size;
    return n;
}

} // namespace

TEST(AviFile, StreamFieldsFollowTheFrameRate)
{
    const QByteArray picture = Jpeg(320, 240, 60);
    const QByteArray sound(16000, '\x10');
    const struct {
        float fps;
        std::uint32_t rate;
        int num, den; // as libavformat reduces rate / 100
    } cases[] = {{25.0f, 2500, 25, 1}, {29.97f, 2996, 749, 25}, {20.0f, 2000, 20, 1}};
    testenv::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        const QString path = dir.File(QStringLiteral("rec_%1.avi").arg(c.rate));
        CAviFile avi;
        // The second argument asks for a sound stream; when opened with 0, WriteSound is refused,
        // as a later test shows.
        ASSERT_EQ(avi.Open(path, 1, 320, 240, c.fps), 1);
        EXPECT_EQ(Write(avi, picture), 1);
        EXPECT_EQ(avi.WriteSound(sound.constData(), int(sound.size())), 1);
        EXPECT_EQ(Write(avi, picture), 1);
        EXPECT_EQ(avi.Close(), 1);

        const std::vector<StreamHeader> headers = StreamHeaders(testenv::ReadAll(path));
        ASSERT_EQ(headers.size(), 2u);
        const StreamHeader& v = headers[0];
        EXPECT_EQ(v.type, "vids");
        EXPECT_EQ(v.handler, "MJPG");
        EXPECT_EQ(v.scale, 100u);
        EXPECT_EQ(v.rate, c.rate);
        EXPECT_EQ(v.quality, 100u);
        // Two pictures give a length of 2.
        EXPECT_EQ(v.length, 2u);
        const StreamHeader& a = headers[1];
        EXPECT_EQ(a.type, "auds");
        // Sound has no handler. Scale 1 and rate 8000 give 8000 samples a second at 2 bytes each
        // for 16-bit mono, so a 16000-byte block is 8000 samples long.
        EXPECT_EQ(a.handler, QByteArray(4, '\0'));
        EXPECT_EQ(a.scale, 1u);
        EXPECT_EQ(a.rate, 8000u);
        EXPECT_EQ(a.sampleSize, 2u);
        EXPECT_EQ(a.bufferSize, 16000u);
        EXPECT_EQ(a.length, 8000u);

        const MovieInfo info = ReadMovie(path);
        ASSERT_TRUE(info.error.isEmpty()) << info.error.toStdString();
        EXPECT_EQ(info.format, QStringLiteral("avi"));
        const MovieStream* video = info.Video();
        const MovieStream* audio = info.Audio();
        ASSERT_TRUE(video && audio);
        EXPECT_EQ(video->codecId, AV_CODEC_ID_MJPEG);
        EXPECT_EQ(video->width, 320);
        EXPECT_EQ(video->height, 240);
        EXPECT_EQ(video->rateNum, c.num);
        EXPECT_EQ(video->rateDen, c.den);
        EXPECT_EQ(audio->codecId, AV_CODEC_ID_PCM_S16LE);
        EXPECT_EQ(audio->sampleRate, 8000);
        EXPECT_EQ(audio->channels, 1);
        EXPECT_EQ(audio->bitsPerSample, 16);
    }
}

// Pictures at slots 0, 1, 5 and 8: the slots between stay empty and count as frames, so each
// picture keeps its time; sound blocks follow one another, an empty one as 512 zero bytes.
TEST(AviFile, PicturesSoundAndSkippedSlotsReadBack)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("slots.avi"));
    const QByteArray pictures[] = {Jpeg(352, 288, 10), Jpeg(352, 288, 90), Jpeg(352, 288, 170), Jpeg(352, 288, 250)};
    const QByteArray second(16000, '\x22');

    CAviFile avi;
    // At 8000 Hz and 16 bits, 16000 bytes of sound are one second.
    ASSERT_EQ(avi.Open(path, 1, 352, 288, 20.0f), 1);
    EXPECT_EQ(avi.Width(), 352);
    EXPECT_EQ(avi.Height(), 288);
    EXPECT_EQ(Write(avi, pictures[0]), 1);
    EXPECT_EQ(avi.WriteSound(second.constData(), int(second.size())), 1);
    EXPECT_EQ(Write(avi, pictures[1]), 1);
    // Slot layout: pictures at 0 and 1, slots 2 to 4 skipped, a picture at 5, slots 6 and 7
    // skipped, and a picture at 8.
    avi.SkipVideoFrames(3);
    EXPECT_EQ(Write(avi, pictures[2]), 1);
    EXPECT_EQ(avi.WriteSound(nullptr, 0), 1);
    avi.SkipVideoFrames(2);
    EXPECT_EQ(Write(avi, pictures[3]), 1);
    EXPECT_EQ(avi.WriteSound(second.constData(), int(second.size())), 1);
    avi.SkipVideoFrames(4); // trailing slots without a picture after them are not frames
    // VideoPosition counts all 13 slots, including the 4 trailing skips, while the file holds 9
    // frames. SoundPosition counts sound blocks, the empty one included.
    EXPECT_EQ(avi.VideoPosition(), 13);
    EXPECT_EQ(avi.SoundPosition(), 3);
    std::int64_t pictureBytes = 0;
    for (const QByteArray& p : pictures)
        pictureBytes += p.size();
    // ByteCount counts payload only: the pictures, two full sound blocks and kSilenceBytes for the
    // empty one.
    EXPECT_EQ(avi.ByteCount(), pictureBytes + 2 * 16000 + CAviFile::kSilenceBytes);
    EXPECT_EQ(avi.Close(), 1);
    EXPECT_FALSE(avi.IsOpened());

    const MovieInfo info = ReadMovie(path);
    ASSERT_TRUE(info.error.isEmpty()) << info.error.toStdString();
    const MovieStream* video = info.Video();
    const MovieStream* audio = info.Audio();
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->frames, 9);
    ASSERT_EQ(video->packets.size(), 4u);
    const double times[] = {0, 1, 5, 8};
    for (int i = 0; i < 4; ++i) {
        // At 20 frames a second a picture's time is slot / 20, so slot 5 plays at 0.25 s.
        EXPECT_NEAR(video->packets[i].pts, times[i] / 20, 1e-9) << i;
        EXPECT_EQ(video->packets[i].size, pictures[i].size()) << i;
        EXPECT_TRUE(video->packets[i].key) << i;
    }
    EXPECT_EQ(Bytes(*audio), 2 * 16000 + CAviFile::kSilenceBytes);
    const std::vector<QImage> decoded = DecodePictures(path, 4);
    ASSERT_EQ(decoded.size(), 4u);
    for (const QImage& image : decoded)
        EXPECT_EQ(image.size(), QSize(352, 288));
}

TEST(AviFile, NeverTouchesAnExistingFileAndClosesOnlyWhatItOpened)
{
    testenv::ScratchDir dir;
    const QString existing = dir.File(QStringLiteral("taken.avi"));
    ASSERT_TRUE(testenv::WriteAll(existing, "someone else's file"));
    const QByteArray picture = Jpeg(160, 120, 30);

    CAviFile avi;
    // Before Open every call returns 0.
    EXPECT_EQ(avi.Close(), 0) << "before Open";
    EXPECT_EQ(Write(avi, picture), 0) << "before Open";
    EXPECT_EQ(avi.WriteSound(nullptr, 0), 0) << "before Open";
    // An existing file is refused and left as it was.
    EXPECT_EQ(avi.Open(existing, 1, 160, 120, 20.0f), 0);
    EXPECT_EQ(testenv::ReadAll(existing), QByteArray("someone else's file"));

    const struct {
        const char* name;
        int width, height;
        float fps;
    } refused[] = {{"negative width", -160, 120, 20}, {"negative height", 160, -1, 20}, {"no width", 0, 120, 20},
                   {"no frame rate", 160, 120, 0}};
    for (const auto& r : refused) {
        const QString path = dir.File(QStringLiteral("%1.avi").arg(QString::fromLatin1(r.name)));
        EXPECT_EQ(avi.Open(path, 1, r.width, r.height, r.fps), 0) << r.name;
        // Refused arguments create no file.
        EXPECT_FALSE(QFile::exists(path)) << r.name;
    }

    const QString path = dir.File(QStringLiteral("mine.avi"));
    ASSERT_EQ(avi.Open(path, 0, 160, 120, 20.0f), 1);
    // A second Open on an open writer is refused.
    EXPECT_EQ(avi.Open(dir.File(QStringLiteral("second.avi")), 0, 160, 120, 20.0f), 0) << "already open";
    EXPECT_EQ(avi.WriteSound(nullptr, 0), 0) << "opened without sound";
    EXPECT_EQ(Write(avi, picture), 1);
    EXPECT_EQ(avi.Close(), 1);
    // Closing twice returns 1 only for the first close.
    EXPECT_EQ(avi.Close(), 0);
    const MovieInfo info = ReadMovie(path);
    ASSERT_EQ(info.streams.size(), 1u);
    EXPECT_EQ(info.streams[0].packets.size(), 1u);
}

// The picture thread and the capture thread write at the same time; every chunk stays whole.
TEST(AviFile, PictureAndCaptureThreadsWriteTogether)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("threads.avi"));
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(Jpeg(320, 240, i * 30));
    constexpr int kPictures = 160;
    constexpr int kSeconds = 40;

    CAviFile avi;
    ASSERT_EQ(avi.Open(path, 1, 320, 240, 20.0f), 1);
    std::int64_t pictureBytes = 0;
    // pictureBytes is written only by this thread and read after the join. Every tenth picture is
    // followed by one skipped slot.
    std::thread picturesThread([&] {
        for (int i = 0; i < kPictures; ++i) {
            pictureBytes += Write(avi, pictures[std::size_t(i) % pictures.size()]) ? pictures[i % pictures.size()].size() : 0;
            if (i % 10 == 9)
                avi.SkipVideoFrames(1);
        }
    });
    // Forty one-second blocks, each filled with its own byte value.
    std::thread soundThread([&] {
        QByteArray block(16000, '\0');
        for (int i = 0; i < kSeconds; ++i) {
            block.fill(char(i));
            avi.WriteSound(block.constData(), int(block.size()));
        }
    });
    picturesThread.join();
    soundThread.join();
    // ByteCount adds up the payload of both threads.
    EXPECT_EQ(avi.ByteCount(), pictureBytes + kSeconds * 16000);
    EXPECT_EQ(avi.Close(), 1);

    const MovieInfo info = ReadMovie(path);
    ASSERT_TRUE(info.Video() && info.Audio());
    EXPECT_EQ(info.Video()->packets.size(), std::size_t(kPictures));
    // There are 160 pictures and 16 skips, but the last skip follows picture 159 with nothing
    // after it, so 160 + 16 - 1 = 175 frames.
    EXPECT_EQ(info.Video()->frames, kPictures + kPictures / 10 - 1);
    EXPECT_EQ(Bytes(*info.Video()), pictureBytes);
    EXPECT_EQ(Bytes(*info.Audio()), kSeconds * 16000);
    EXPECT_EQ(DecodePictures(path, kPictures).size(), std::size_t(kPictures));
}

// A disk that fills up: the write that does not fit fails, every later write is refused, and
// the file keeps what was written before in readable form.
TEST(AviFile, AWriteFailureKeepsWhatWasWritten)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("full.avi"));
    const QByteArray picture = Jpeg(640, 480, 100);
    const QByteArray second(16000, '\x11');

    CAviFile avi;
    ASSERT_EQ(avi.Open(path, 1, 640, 480, 20.0f), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Write(avi, picture), 1);
    ASSERT_EQ(avi.WriteSound(second.constData(), int(second.size())), 1);
    const std::int64_t written = avi.ByteCount();
    {
        // The limit is the current file size plus half a picture, so the next picture cannot be
        // written in full.
        FileSizeLimit limit(rlim_t(QFileInfo(path).size() + picture.size() / 2));
        EXPECT_EQ(Write(avi, picture), 0);
        // After the failure writing stays disabled, so sound and later pictures are refused too.
        EXPECT_FALSE(avi.IsWritingEnabled());
        EXPECT_EQ(avi.WriteSound(second.constData(), int(second.size())), 0);
        EXPECT_EQ(Write(avi, picture), 0);
        // The failed write is not counted.
        EXPECT_EQ(avi.ByteCount(), written);
        // Close reports 0 after the failure, yet the file reads back below with the three pictures
        // and one second of sound.
        EXPECT_EQ(avi.Close(), 0);
    }
    const MovieInfo info = ReadMovie(path);
    ASSERT_TRUE(info.error.isEmpty()) << info.error.toStdString();
    ASSERT_TRUE(info.Video() && info.Audio());
    EXPECT_EQ(info.Video()->packets.size(), 3u);
    EXPECT_EQ(Bytes(*info.Audio()), 16000);
    EXPECT_EQ(DecodePictures(path, 3).size(), 3u);
}
