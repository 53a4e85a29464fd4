// The sound classes on a real ALSA "default" device: a private PulseAudio null sink started
// for this test, and no device at all.

#include "roadlens/codec/CAlsaPcmDevice.h"
#include "roadlens/codec/CAudioWaveOut.h"
#include "roadlens/codec/CDSoundCapture.h"
#include "roadlens/codec/CVolumeOutMaster.h"
#include "FakeSound.h"
#include "support/PulseServer.h"
#include "support/TestEnv.h"

#include <alsa/asoundlib.h>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// ALSA settles what "default" means (the pulse plugin only while a daemon answers) when it is
// first opened after reading its configuration; do that while the daemon can be reached.
void SettleAlsaDefault()
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0)
        snd_pcm_close(pcm);
}

class PulseEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        up = server.Start(why);
        if (up)
            SettleAlsaDefault();
    }
    void TearDown() override { server.Stop(); }

    PulseServer server;
    bool up = false;
    QString why;
};

PulseEnvironment* const g_pulse = static_cast<PulseEnvironment*>(testing::AddGlobalTestEnvironment(new PulseEnvironment));

#define REQUIRE_PULSE()                                                                        \
    if (!g_pulse->up)                                                                          \
    GTEST_SKIP() << "no PulseAudio null sink in this environment: " << g_pulse->why.toStdString()

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = QByteArray(old);
        setenv(name, value.constData(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->constData(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// Collects what the process writes to stderr for one scope.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), 2);
    }
    ~StderrCapture() { Restore(); }
    std::string Restore()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
        std::rewind(m_file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            m_text.append(buffer, n);
        std::fclose(m_file);
        return m_text;
    }

private:
    int m_saved = -1;
    std::FILE* m_file = nullptr;
    std::string m_text;
};

// A tone as the recorder would store it: 100 ms mu-law records.
std::vector<std::vector<std::uint8_t>> ToneRecords(const CG711Codec& codec, double hertz, int records)
{
    const auto& table = codec.MuLawTable();
    std::vector<std::vector<std::uint8_t>> out(static_cast<size_t>(records), std::vector<std::uint8_t>(800));
    for (int n = 0; n < records * 800; ++n) {
        const double target = 16000.0 * std::sin(2.0 * M_PI * hertz * n / 8000.0);
        int best = 0;
        for (int code = 1; code < 256; ++code)
            if (std::abs(table[code] - target) < std::abs(table[best] - target))
                best = code;
        out[static_cast<size_t>(n / 800)][static_cast<size_t>(n % 800)] = static_cast<std::uint8_t>(best);
    }
    return out;
}

struct BlockFigures {
    double rms = 0;
    int crossings = 0; // sign changes of the signal, ignoring noise near zero
};

BlockFigures Measure(const std::vector<std::int16_t>& block)
{
    BlockFigures f;
    double sum = 0;
    int sign = 0;
    for (std::int16_t s : block) {
        sum += double(s) * s;
        const int now = s > 500 ? 1 : s < -500 ? -1 : 0;
        if (now != 0 && sign != 0 && now != sign)
            ++f.crossings;
        if (now != 0)
            sign = now;
    }
    f.rms = std::sqrt(sum / double(block.size()));
    return f;
}

struct Blocks {
    std::mutex mutex;
    std::vector<std::vector<std::int16_t>> list;
    CDSoundCapture::SoundWriter Writer()
    {
        return [this](const std::uint8_t* data, int bytes) {
            std::vector<std::int16_t> block(static_cast<size_t>(bytes) / 2);
            std::memcpy(block.data(), data, block.size() * 2);
            std::lock_guard lock(mutex);
            list.push_back(std::move(block));
        };
    }
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return list.size();
    }
};

TEST(SoundDevice, PlaysTheRecordingsSoundAndCapturesItInWholeSeconds)
{
    REQUIRE_PULSE();
    CVolumeOutMaster volume;
    ASSERT_TRUE(volume.IsAvailable());
    volume.SetVolumePercent(100);
    volume.EnableLine();

    // The null sink's monitor is the default source: what is played comes back.
    Blocks captured;
    CDSoundCapture capture;
    ASSERT_TRUE(capture.Start(captured.Writer()));

    CG711Codec codec;
    FakeAudioSource source(ToneRecords(codec, 500.0, 30));
    CAudioWaveOut player(codec);
    ASSERT_TRUE(player.Start(&source, 0, 8000, 1600, 1));
    player.Restart();
    EXPECT_TRUE(player.IsPlaying());

    // Three seconds of sound, one of playing out, then the player holds the device by itself.
    ASSERT_TRUE(SpinEventsUntil([&] { return source.Calls() > 30 && !player.IsPlaying(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(player.IsStopped());
    ASSERT_TRUE(SpinEventsUntil([&] { return captured.Count() >= 4; }, std::chrono::seconds(10)));
    capture.Stop();
    player.Stop();
    EXPECT_TRUE(player.IsStopped());

    int toneBlocks = 0;
    for (const auto& block : captured.list) {
        ASSERT_EQ(block.size(), 8000u);
        const BlockFigures f = Measure(block);
        // A 500 Hz tone crosses zero a thousand times a second.
        if (f.rms > 5000 && f.crossings > 950 && f.crossings < 1050)
            ++toneBlocks;
    }
    EXPECT_GE(toneBlocks, 2) << "of " << captured.list.size() << " captured seconds";
}

TEST(SoundDevice, MasterVolumeIsSetReadAndReportedBack)
{
    REQUIRE_PULSE();
    // Two bindings: one changes the line, the other hears of it as of a change made elsewhere.
    CVolumeOutMaster mine;
    CVolumeOutMaster elsewhere;
    ASSERT_TRUE(mine.IsAvailable());
    ASSERT_TRUE(elsewhere.IsAvailable());
    EXPECT_EQ(mine.GetMinimum(), 0);
    EXPECT_EQ(mine.GetMaximum(), 65536);

    struct Heard {
        std::vector<int> volumes, notMuted;
    } heard;
    elsewhere.SetVolumeCallback([](int percent, void* user) { static_cast<Heard*>(user)->volumes.push_back(percent); }, &heard);
    elsewhere.SetMuteCallback([](int on, void* user) { static_cast<Heard*>(user)->notMuted.push_back(on); }, &heard);

    mine.SetVolumePercent(30);
    EXPECT_EQ(mine.GetVolume(), 19660);
    EXPECT_EQ(mine.GetVolumePercent(), 29);
    ASSERT_TRUE(SpinEventsUntil([&] { return !heard.volumes.empty(); }));
    EXPECT_EQ(heard.volumes.back(), 29);
    EXPECT_EQ(elsewhere.GetVolume(), 19660);

    mine.DisableLine();
    ASSERT_TRUE(SpinEventsUntil([&] { return !heard.notMuted.empty(); }));
    EXPECT_EQ(heard.notMuted.back(), 0);
    bool muted = false;
    ASSERT_TRUE(elsewhere.GetMute(muted));
    EXPECT_TRUE(muted);

    mine.EnableLine();
    ASSERT_TRUE(SpinEventsUntil([&] { return heard.notMuted.size() >= 2; }));
    EXPECT_EQ(heard.notMuted.back(), 1);

    mine.SetVolumePercent(100);
    ASSERT_TRUE(SpinEventsUntil([&] { return heard.volumes.back() == 100; }));
}

TEST(SoundDevice, WithoutADeviceEachReportsUnavailableQuietly)
{
    testenv::ScratchDir scratch;
    const QString emptyConfig = scratch.File(QStringLiteral("empty.conf"));
    ASSERT_TRUE(testenv::WriteAll(emptyConfig, QByteArray()));
    struct Case {
        const char* what;
        const char* variable;
        QByteArray value;
    } cases[] = {
        { "sound server unreachable", "PULSE_SERVER", "unix:/nonexistent/pulse/native" },
        { "no sound card configured", "ALSA_CONFIG_PATH", emptyConfig.toLocal8Bit() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ScopedEnv> env(std::in_place, c.variable, c.value);
        StderrCapture err;

        CG711Codec codec;
        FakeAudioSource source({ std::vector<std::uint8_t>(800, 0x80) });
        CAudioWaveOut player(codec);
        const bool played = player.Start(&source, 0, 8000, 1600, 1);
        player.Stop();
        CVolumeOutMaster volume;
        bool muted = false;
        CDSoundCapture capture;
        const bool captured = capture.Start([](const std::uint8_t*, int) {});
        capture.Stop();
        const std::string printed = err.Restore();
        // ALSA reloads its configuration when its files change: settle it again with the
        // daemon in reach, as the other tests expect.
        env.reset();
        if (g_pulse->up)
            SettleAlsaDefault();

        EXPECT_FALSE(played);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(volume.IsAvailable());
        EXPECT_EQ(volume.GetVolume(), -1);
        EXPECT_FALSE(volume.GetMute(muted));
        EXPECT_FALSE(captured);
        EXPECT_EQ(printed, "");
    }
}

TEST(SoundDevice, AnUnavailableDeviceIsTriedAgainOnlyAfterAPause)
{
    REQUIRE_PULSE();
    using namespace std::chrono;
    CG711Codec codec;
    FakeAudioSource source(std::vector<std::vector<std::uint8_t>>(50, std::vector<std::uint8_t>(800, 0xFF)));
    CAudioWaveOut player(codec, std::make_unique<CAlsaPcmDevice>(CAlsaPcmDevice::Direction::Playback, "default", milliseconds(300)));
    {
        ScopedEnv env("PULSE_SERVER", "unix:/nonexistent/pulse/native");
        EXPECT_FALSE(player.Start(&source, 0, 8000, 1600, 1));
    }
    // The server is back, but the failure is remembered: the playback clock's retry on every
    // tick costs nothing until the pause has passed.
    EXPECT_FALSE(player.Start(&source, 0, 8000, 1600, 1));
    std::this_thread::sleep_for(milliseconds(350));
    EXPECT_TRUE(player.Start(&source, 0, 8000, 1600, 1));
    player.Stop();
}

} // namespace
