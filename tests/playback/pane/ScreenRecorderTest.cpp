// The screen recorder on real files: pictures keep 20 slots a second of real time (a stall
// leaves its slots empty), sound comes from a PulseAudio null source or is silence, a file
// that reaches the split size continues in "_rec-1.avi", and names never collide.

#include "roadlens/playback/pane/CScreenRecorder.h"
#include "roadlens/codec/IPcmDevice.h"
#include "support/PulseServer.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <alsa/asoundlib.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

class PulseEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        up = server.Start(why);
        if (up) {
            // Settles what ALSA's "default" means while the daemon answers.
            snd_pcm_t* pcm = nullptr;
            if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) == 0)
                snd_pcm_close(pcm);
        }
    }
    void TearDown() override { server.Stop(); }

    PulseServer server;
    bool up = false;
    QString why;
};

PulseEnvironment* const g_pulse = static_cast<PulseEnvironment*>(testing::AddGlobalTestEnvironment(new PulseEnvironment));

// A capture device that is never there.
class NoDevice final : public IPcmDevice {
public:
    bool Open(int, int, int, int) override { return false; }
    bool IsOpen() const override { return false; }
    void Close() override {}
    long Available() override { return -1; }
    bool Write(const std::int16_t*, long) override { return false; }
    long Read(std::int16_t*, long) override { return -1; }
    int Wait(int) override { return -1; }
    void Wake() override {}
    bool Pause(bool) override { return false; }
    void Drop() override {}
};

// What a written AVI file holds, from its index.
struct AviContent {
    bool valid = false;
    int videoSlots = 0;
    int pictures = 0;
    int longestEmptyRun = 0;
    qint64 soundBytes = 0;
    bool soundSilent = true;
    QImage firstPicture;
};

quint32 U32(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

AviContent ReadAvi(const QString& path)
{
    AviContent out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray b = f.readAll();
    const qint64 movi = b.indexOf("movi");
    const qint64 idx = b.lastIndexOf("idx1");
    if (!b.startsWith("RIFF") || b.mid(8, 4) != "AVI " || movi < 0 || idx < 0)
        return out;
    const qint64 entries = qint64(U32(b, idx + 4)) / 16;
    int run = 0;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 e = idx + 8 + i * 16;
        if (e + 16 > b.size())
            return out;
        const QByteArray id = b.mid(e, 4);
        const qint64 at = movi + U32(b, e + 8) + 8;
        const qint64 size = U32(b, e + 12);
        if (at + size > b.size())
            return out;
        if (id == "00dc") {
            ++out.videoSlots;
            if (size == 0) {
                out.longestEmptyRun = std::max(out.longestEmptyRun, ++run);
                continue;
            }
            run = 0;
            if (out.pictures++ == 0)
                out.firstPicture = QImage::fromData(b.mid(at, size), "JPG");
        } else if (id == "01wb") {
            out.soundBytes += size;
            const QByteArray sound = b.mid(at, size);
            if (sound.count('\0') != sound.size())
                out.soundSilent = false;
        }
    }
    out.valid = true;
    return out;
}

QImage TestPicture(QSize size = QSize(160, 120))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

template <class Pred> bool WaitUntil(Pred done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

TEST(ScreenRecorder, KeepsRealTimeAndLeavesStalledSlotsEmpty)
{
    testenv::ScratchDir dir;
    CScreenRecorder rec;
    rec.SetMicrophone([] { return std::make_unique<NoDevice>(); });
    // Each reading of the clock moves it on 25 ms, so the recording's time does not depend on
    // how the machine schedules the thread.
    std::atomic<std::int64_t> clockMs{0};
    rec.SetClock([&] { return clockMs += 25; });
    std::atomic<int> grabs{0};
    const QImage picture = TestPicture();
    auto grab = [&] {
        // One grab stalls the thread for 300 ms (six slots).
        if (++grabs == 6)
            clockMs += 300;
        return picture;
    };
    QString error;
    ASSERT_TRUE(rec.Start(dir.File("out"), picture.size(), grab, {}, &error)) << error.toStdString();
    EXPECT_FALSE(rec.HasMicrophone());
    EXPECT_TRUE(WaitUntil([&] { return clockMs >= 1500; }, std::chrono::seconds(20)));
    rec.Stop();
    EXPECT_FALSE(rec.IsRecording());
    const std::int64_t endMs = clockMs;

    ASSERT_EQ(rec.Files().size(), 1);
    const QString name = rec.Files().front();
    EXPECT_TRUE(QFileInfo(name).fileName().contains(QRegularExpression("^\\d{8}_\\d{6}_rec\\.avi$"))) << name.toStdString();
    const AviContent avi = ReadAvi(name);
    ASSERT_TRUE(avi.valid);
    // 20 slots a second of the recording's time; the last one perhaps not yet looked at when
    // the stop came.
    EXPECT_LE(avi.videoSlots, endMs * 20 / 1000);
    EXPECT_GE(avi.videoSlots, endMs * 20 / 1000 - 1);
    EXPECT_GE(avi.longestEmptyRun, 6);
    EXPECT_LT(avi.pictures, avi.videoSlots);
    EXPECT_EQ(avi.firstPicture.size(), picture.size());
    EXPECT_NEAR(avi.firstPicture.pixelColor(80, 60).blue(), 200, 6);
    // Without a microphone the sound track is silence of the recording's length, written in
    // steps of a tenth of a second.
    EXPECT_LE(avi.soundBytes, endMs * 16);
    EXPECT_GT(avi.soundBytes, endMs * 16 - 1600);
    EXPECT_TRUE(avi.soundSilent);
}

TEST(ScreenRecorder, ContinuesInRec1WithSoundOnceTheSplitSizeIsReached)
{
    testenv::ScratchDir dir;
    CScreenRecorder rec;
    if (!g_pulse->up)
        rec.SetMicrophone([] { return std::make_unique<NoDevice>(); });
    // The microphone hands on a 16,000-byte block a second; the tiny pictures alone take
    // about 3.6 s to fill a file, so each file is split just after a sound block reached it.
    rec.SetSplitBytes(24000);
    const QImage picture = TestPicture(QSize(16, 16));
    QString error, failure;
    ASSERT_TRUE(rec.Start(dir.Path(), picture.size(), [&] { return picture; },
                          [&](const QString& why) { failure = why; }, &error)) << error.toStdString();
    EXPECT_EQ(rec.HasMicrophone(), g_pulse->up) << g_pulse->why.toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        const qsizetype n = rec.Files().size();
        return n > 2 || (n == 2 && rec.SoundBlocksInFile() > 0);
    }, std::chrono::seconds(10)));
    rec.Stop();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QStringList files = rec.Files();
    ASSERT_GE(files.size(), 2);
    EXPECT_TRUE(files[0].endsWith("_rec.avi"));
    EXPECT_EQ(files[1], files[0].chopped(4) + "-1.avi");
    // The first file may end before the microphone's first block arrives; the continuation
    // holds pictures and sound.
    for (const QString& f : files.mid(0, 2)) {
        const AviContent avi = ReadAvi(f);
        ASSERT_TRUE(avi.valid) << f.toStdString();
        EXPECT_GT(avi.pictures, 0) << f.toStdString();
    }
    EXPECT_GT(ReadAvi(files[1]).soundBytes, 0);
}

TEST(ScreenRecorder, NamesNeverCollideAndFailuresAreReported)
{
    testenv::ScratchDir dir;
    const QImage picture = TestPicture();
    auto grab = [&] { return picture; };
    CScreenRecorder a, b;
    a.SetMicrophone([] { return std::make_unique<NoDevice>(); });
    b.SetMicrophone([] { return std::make_unique<NoDevice>(); });
    ASSERT_TRUE(a.Start(dir.Path(), picture.size(), grab, {}));
    EXPECT_FALSE(a.Start(dir.Path(), picture.size(), grab, {})); // already running
    ASSERT_TRUE(b.Start(dir.Path(), picture.size(), grab, {}));
    a.Stop();
    b.Stop();
    ASSERT_EQ(a.Files().size(), 1);
    ASSERT_EQ(b.Files().size(), 1);
    EXPECT_NE(a.Files().front(), b.Files().front());

    // A folder that cannot be made: the start fails with a reason, nothing is written.
    QFile blocker(dir.File("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(a.Start(dir.File("plain-file/avi"), picture.size(), grab, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(a.IsRecording());
}
