#pragma once
// Shared pieces of the frame index tests: a fake host that records what a load hands over
// and answers the password prompt as told, hand-written recordings for boundary tables, and
// a private temporary folder per test process.

#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/playback/search/CViewFeed.h"
#include "roadlens/store/FrameIndexOptions.h"
#include "roadlens/store/IFrameIndexHost.h"
#include "roadlens/store/IRouteSink.h"
#include "roadlens/store/ISensorSink.h"
#include "roadlens/store/ITimeRangeSink.h"
#include "common/card/PasswordScramble.h"
#include "roadlens/store/QV_FrameIdx.h"
#include "roadlens/store/RecordingLayout.h"
#include "roadlens/store/RecordingPassword.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <vector>

namespace kit {

// Rebuilt indexes go to the private temporary folder, which every frame index clears when it
// is made; tests running side by side each get their own.
class PrivateTempEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/rl-index-test-XXXXXX"));
        qputenv("TMPDIR", QFile::encodeName(m_dir->path()));
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// What a password prompt answers: the number typed, or nothing for Cancel.
using Answer = std::optional<int>;

class FakeHost : public IFrameIndexHost, public IRouteSink, public ISensorSink, public ITimeRangeSink {
public:
    struct Point {
        SYSTEMTIME time;
        double lat, lon;
    };

    // IFrameIndexHost
    void ShowProgress(bool show, const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        calls.push_back(show ? "show " + text.toStdString() : "hide");
        progressShown = show;
    }
    void SetProgress(int percent) override
    {
        std::lock_guard lock(m_mutex);
        progress.push_back(percent);
    }
    std::optional<int> AskRecordingPassword(const std::function<bool(int)>& check) override
    {
        std::unique_lock lock(m_mutex);
        ++prompts;
        if (answerFromOtherThread) {
            // The prompt of the real program runs on the interface thread and blocks the
            // asking thread until it is answered.
            m_asked = true;
            m_cv.notify_all();
            m_cv.wait(lock, [&] { return m_reply.has_value(); });
            const Answer a = *m_reply;
            m_reply.reset();
            m_asked = false;
            return a;
        }
        // A real prompt keeps asking while the typed number is wrong; a scripted wrong
        // number is handed back as if the prompt let it through.
        const Answer a = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (a && check(*a))
            ++acceptedByCheck;
        return a;
    }
    void SetRecordIDs(const QString& vehicleId, const QString& driverId) override
    {
        std::lock_guard lock(m_mutex);
        ids = {vehicleId, driverId};
    }
    void SetRecorderType(quint8 type) override { recorderType = type; }
    void ClearExternalRecord() override
    {
        std::lock_guard lock(m_mutex);
        calls.push_back("clear external");
    }
    ILoadedIndexSink* LoadedIndexSink() override { return &feed; }
    // The program's feed of the views, onto this fake's sinks.
    CViewFeed feed{[this] { return CViewFeed::Views{this, this, this}; }};

    // IRouteSink
    void ClearRoute() override { calls.push_back("clear route"); }
    void AddPathPoint(const SYSTEMTIME& time, double lat, double lon) override { route.push_back({time, lat, lon}); }
    void DrawRoute() override { calls.push_back("draw route"); }
    // ISensorSink
    void ClearSamples() override { calls.push_back("clear samples"); }
    void AddSample(const QV_FrameIdx& e) override { samples.push_back(e); }
    void SmoothPulseSpeed() override { calls.push_back("smooth"); }
    // ITimeRangeSink
    void SetTimeRange(qint64 start, qint64 end) override
    {
        calls.push_back("time range");
        range = {start, end};
    }

    // The interface thread's side of a prompt asked from a worker.
    bool AnswerWhenAsked(Answer a)
    {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_asked; }))
            return false;
        m_reply = a;
        m_cv.notify_all();
        return true;
    }

    std::deque<Answer> answers;
    bool answerFromOtherThread = false;
    int prompts = 0;
    int acceptedByCheck = 0;
    std::vector<std::string> calls;
    std::vector<int> progress;
    bool progressShown = false;
    std::pair<QString, QString> ids;
    int recorderType = -1;
    std::vector<Point> route;
    std::vector<QV_FrameIdx> samples;
    std::pair<qint64, qint64> range{-1, -1};

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_asked = false;
    std::optional<Answer> m_reply;
};

// Each test starts with no remembered recording password.
class ForgetPassword {
public:
    ForgetPassword() { SetLastAcceptedRecordingPassword(0); }
    ~ForgetPassword() { SetLastAcceptedRecordingPassword(0); }
};

constexpr quint32 kBaseSeconds = 1710000000; // 2024-03-09 16:00:00 UTC

inline QV_FrameHeader Rec(quint8 type, qint64 utcMs, quint8 channel = 0, quint8 kind = 0)
{
    QV_FrameHeader h;
    h.magic = FRAME_HEADER_MAGIC;
    h.deviceType = 3;
    h.type = type;
    h.seconds = quint32(utcMs / 1000);
    h.milliseconds = quint16(utcMs % 1000);
    h.channel = channel;
    h.pictureKind = kind;
    return h;
}
inline QV_FrameHeader Video(qint64 utcMs, quint8 kind = FRAME_KIND_P, quint8 channel = 0)
{
    QV_FrameHeader h = Rec(FRAME_VIDEO, utcMs, channel, kind);
    h.width = 352;
    h.height = 240;
    return h;
}
inline QV_FrameHeader Audio(qint64 utcMs, quint8 channel = 0) { return Rec(FRAME_AUDIO, utcMs, channel); }
inline QV_FrameHeader Gps(qint64 utcMs) { return Rec(FRAME_GPS, utcMs); }
inline QV_FrameHeader External(qint64 utcMs) { return Rec(FRAME_EXTERNAL, utcMs); }
inline qint64 Ms(qint64 secondsAfterBase, int ms = 0) { return (qint64(kBaseSeconds) + secondsAfterBase) * 1000 + ms; }

// The payload a hand-written record carries: its position in the file, repeated.
inline QByteArray PayloadOf(int i, int size)
{
    QByteArray p(size, '\0');
    for (int k = 0; k < size; ++k)
        p[k] = char((i * 31 + k) & 0xFF);
    return p;
}

struct Written {
    QString data, index;
    std::vector<QV_FrameHeader> records; // with their payload offsets
};

struct WriteOptions {
    int password = 0;
    QString vehicleId = QStringLiteral("V-1");
    QString userId = QStringLiteral("U-1");
    quint8 channelCount = 1;
    bool withIndex = true;
    int payloadSize = 16; // for records whose type carries a payload (not GPS)
};

// Writes NAME.mdt and NAME.mdx holding the records in the given order.
inline Written WriteRecording(const QString& folder, const QString& name, std::vector<QV_FrameHeader> records,
                              const WriteOptions& o = {})
{
    Written w{folder + QLatin1Char('/') + name + QStringLiteral(".mdt"),
              o.withIndex ? folder + QLatin1Char('/') + name + QStringLiteral(".mdx") : QString(), {}};
    QV_FileHeader fh;
    fh.magic = DATA_FILE_MAGIC;
    fh.startSeconds = records.empty() ? kBaseSeconds : records.front().seconds;
    fh.SetExtension("mdt");
    QV_DataHeader dh;
    dh.magic = DATA_HEADER_MAGIC;
    dh.passwordWord = EncodeRecordingPassword(o.password);
    dh.SetVehicleId(o.vehicleId);
    dh.SetUserId(o.userId);
    dh.channelCount = o.channelCount;
    dh.SetChannelFrameRate(0, 30);
    CDataFileWriter writer;
    EXPECT_TRUE(writer.Create(w.data, w.index, fh, dh)) << qPrintable(writer.Error());
    for (size_t i = 0; i < records.size(); ++i) {
        QV_FrameHeader& h = records[i];
        const int size = h.type == FRAME_GPS ? 0 : o.payloadSize;
        EXPECT_TRUE(writer.WriteRecord(h, PayloadOf(int(i), size))) << qPrintable(writer.Error());
    }
    EXPECT_TRUE(writer.Close()) << qPrintable(writer.Error());
    w.records = std::move(records);
    return w;
}

inline qint64 EntryMs(const QV_FrameIdx& e) { return qint64(e.header.seconds) * 1000 + e.header.milliseconds; }

inline bool InTimeOrder(const std::vector<QV_FrameIdx>& entries)
{
    for (size_t i = 1; i < entries.size(); ++i)
        if (EntryMs(entries[i]) < EntryMs(entries[i - 1]))
            return false;
    return true;
}

} // namespace kit
