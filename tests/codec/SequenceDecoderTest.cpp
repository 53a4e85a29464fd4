// The sequence decoder without a window, on recordings made by the card generator.
//
// The small recording (352x240, 10 pictures a second, an I-frame every 10 pictures), with its
// event phases rewritten as an event recording's:
//
//   position  0 ....... 9 | 10 ..... 19 | 20 .. 24 | 25 .. 29 | 30 ..... 39 | 40 .. 44 | 45 ...
//   kind      I  P .... P | I  P ..... P | I  P . P | P  .. P  | I  P ..... P | I  P . P | P ...
//   phase     0           | 0            | 0        | 1        | 1            | 1        | 2
//                                                     ^ a group without an I-frame: never shown
//                                                                          1 -> 2 starts no group ^
//
// Backward steps show, picture for picture, what forward play showed; the sizes-change
// recording and both ways of decoding out of order (on the caller's thread, on the worker) run
// the same table. The long recording has one I-frame and 600 P-frames, played by a decoder whose
// budget holds 40 of its pictures.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/CDataFileReader.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/codec/CSequenceDecoder.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

using Outcome = CSequenceDecoder::Outcome;

struct Recording {
    testenv::ScratchDir dir;
    QString dataPath;
};

cardgen::Scenario Base(int width, int height, int fps, int gop, int seconds)
{
    cardgen::Scenario s;
    s.durationSeconds = seconds;
    s.width = width;
    s.height = height;
    s.fps = fps;
    s.gop = gop;
    s.audio = false;
    s.eventCount = 0;
    s.externalType = 0;
    s.gpsRate = 1;
    s.layout = cardgen::Layout::Flat;
    s.splitMinutes = 60;
    return s;
}

const Recording& Generated(const std::string& name, const cardgen::Scenario& s)
{
    static std::map<std::string, std::unique_ptr<Recording>> made;
    auto& rec = made[name];
    if (!rec) {
        av_log_set_level(AV_LOG_ERROR);
        rec = std::make_unique<Recording>();
        cardgen::CardManifest manifest;
        QString error;
        if (cardgen::GenerateCard(s, rec->dir.Path(), &error, &manifest) && !manifest.recordings.empty())
            rec->dataPath = manifest.recordings.front().dataPath;
        else
            ADD_FAILURE() << "card generation failed: " << qPrintable(error);
    }
    return *rec;
}

const Recording& Small()
{
    return Generated("small", Base(352, 240, 10, 10, 8));
}

const Recording& SizeChange()
{
    cardgen::Scenario s = Base(352, 240, 10, 10, 8);
    s.variants.sizeChange = true;
    return Generated("size-change", s);
}

const Recording& LongGroup()
{
    cardgen::Scenario s = Base(352, 240, 30, 36000, 21);
    s.picture = cardgen::PictureSource::Plain;
    return Generated("long-group", s);
}

// The channel-0 pictures of a loaded index, by position.
std::vector<int> Pictures(const CInfoFrameIdx& idx)
{
    std::vector<int> out;
    for (int i = 0; i < idx.Count(); ++i)
        if (idx.Entries()[size_t(i)].header.type == FRAME_VIDEO && idx.Entries()[size_t(i)].header.channel == 0)
            out.push_back(i);
    return out;
}

// The event phases of the timeline above.
void RewritePhases(CInfoFrameIdx& idx, const std::vector<int>& pictures)
{
    for (size_t p = 25; p < pictures.size(); ++p)
        idx.Entries()[size_t(pictures[p])].header.eventPhase = p < 45 ? EVENT_PHASE_PRE : EVENT_PHASE_POST;
}

// A decoded picture's planes as one number: equal pictures, equal numbers.
quint64 Hash(const CCodecH264::DecodedPicture& picture)
{
    if (!picture)
        return 0;
    quint64 h = 0xCBF29CE484222325ULL ^ quint64(picture->width) << 20 ^ quint64(picture->height);
    for (int plane = 0; plane < 3 && picture->data[plane]; ++plane) {
        const int w = plane ? (picture->width + 1) / 2 : picture->width;
        const int rows = plane ? (picture->height + 1) / 2 : picture->height;
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = picture->data[plane] + std::ptrdiff_t(y) * picture->linesize[plane];
            int x = 0;
            for (; x + 8 <= w; x += 8) {
                quint64 v;
                std::memcpy(&v, row + x, 8);
                h = (h ^ v) * 0x100000001B3ULL;
            }
            for (; x < w; ++x)
                h = (h ^ row[x]) * 0x100000001B3ULL;
        }
    }
    return h;
}

// Drives a decoder as the pane does: a Pending answer is followed by TakeReady once the ready
// callback came.
class Player {
public:
    Player(CInfoFrameIdx& idx, CSequenceDecoder::Options options = {}) : m_idx(idx), m_decoder(0, options)
    {
        m_decoder.SetReadyCallback([this] {
            std::lock_guard lock(m_lock);
            ++m_readies;
            m_wake.notify_all();
        });
        m_decoder.SetIndex(&idx);
    }

    Outcome Show(int entry, bool seek = false, bool* pending = nullptr)
    {
        QByteArray payload;
        if (!m_idx.ReadPayloadCopy(entry, payload))
            return Outcome::Failed;
        const QV_FrameIdx& e = m_idx.Entries()[size_t(entry)];
        Outcome o = seek ? m_decoder.Seek(payload, e) : m_decoder.Decode(payload, e);
        if (pending)
            *pending = o == Outcome::Pending;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (o == Outcome::Pending && std::chrono::steady_clock::now() < deadline) {
            std::unique_lock lock(m_lock);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_readies > 0; });
            m_readies = 0;
            lock.unlock();
            o = m_decoder.TakeReady();
        }
        return o;
    }
    quint64 Shown() const { return Hash(m_decoder.Picture()); }
    int ShownWidth() const { return m_decoder.Picture() ? m_decoder.Picture()->width : 0; }
    CSequenceDecoder& Decoder() { return m_decoder; }

private:
    CInfoFrameIdx& m_idx;
    CSequenceDecoder m_decoder;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_readies = 0;
};

// Every decode out of order goes to the worker, which decodes on four frame threads whatever
// the machine's cores.
CSequenceDecoder::Options WorkerOnly()
{
    CSequenceDecoder::Options o;
    o.syncDecodeMs = 0;
    o.workerThreads = 4;
    return o;
}

} // namespace

TEST(SequenceDecoder, BackwardEqualsForwardPictureForPicture)
{
    const struct {
        const char* name;
        const Recording& recording;
        bool phases;
        CSequenceDecoder::Options options;
    } cases[] = {
        {"phases, caller's thread", Small(), true, {}},
        {"phases, worker", Small(), true, WorkerOnly()},
        {"size change, caller's thread", SizeChange(), false, {}},
        {"size change, worker", SizeChange(), false, WorkerOnly()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInfoFrameIdx idx;
        ASSERT_EQ(idx.LoadIndex(c.recording.dataPath, 1, 0, FrameIndexOptions{}), 1);
        const std::vector<int> pics = Pictures(idx);
        ASSERT_GE(pics.size(), 60u);
        if (c.phases)
            RewritePhases(idx, pics);
        const int n = int(pics.size());

        std::map<int, quint64> forward;
        std::set<int> widths;
        {
            Player ref(idx, c.options);
            for (int p = 0; p < n; ++p)
                if (ref.Show(pics[size_t(p)]) == Outcome::Shown) {
                    EXPECT_EQ(ref.Decoder().ShownPosition(), p);
                    forward[p] = ref.Shown();
                    widths.insert(ref.ShownWidth());
                }
        }
        if (c.phases) {
            for (int p = 25; p < 30; ++p)
                EXPECT_FALSE(forward.count(p)) << "after the phase change forward waits for an I-frame: " << p;
            EXPECT_EQ(int(forward.size()), n - 5);
        } else {
            EXPECT_EQ(widths, (std::set<int>{352, 704}));
            EXPECT_GT(int(forward.size()), n - 10);
        }

        Player player(idx, c.options);
        const int lastKey = (n - 1) / 10 * 10;
        for (int p = lastKey; p < n; ++p)
            ASSERT_EQ(player.Show(pics[size_t(p)]), Outcome::Shown) << p;
        int compared = 0;
        for (int p = n - 2; p >= 0; --p) {
            const Outcome o = player.Show(pics[size_t(p)]);
            if (forward.count(p)) {
                ASSERT_EQ(o, Outcome::Shown) << "backward " << p;
                EXPECT_EQ(player.Shown(), forward[p]) << "backward " << p;
                ++compared;
            } else {
                EXPECT_EQ(o, Outcome::Waiting) << "a group without its I-frame shows nothing: " << p;
            }
        }
        EXPECT_EQ(compared, int(forward.size()) - 1);
        EXPECT_LE(player.Decoder().PeakCacheBytes(), player.Decoder().CacheBudget());
        // Forward again after the backward steps: the true next pictures.
        for (int p = 1; p < 24; ++p) {
            ASSERT_EQ(player.Show(pics[size_t(p)]), Outcome::Shown) << p;
            EXPECT_EQ(player.Shown(), forward[p]) << "forward " << p;
        }
    }
}

TEST(SequenceDecoder, SeekIntoTheMiddleOfAGroup)
{
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(Small().dataPath, 1, 0, FrameIndexOptions{}), 1);
    const std::vector<int> pics = Pictures(idx);
    std::map<int, quint64> forward;
    {
        Player ref(idx);
        for (int p = 0; p < 30; ++p) {
            ASSERT_EQ(ref.Show(pics[size_t(p)]), Outcome::Shown);
            forward[p] = ref.Shown();
        }
    }
    for (const CSequenceDecoder::Options& options : {CSequenceDecoder::Options(), WorkerOnly()}) {
        Player player(idx, options);
        // Playing from a P-frame waits for an I-frame; a seek shows the true picture.
        EXPECT_EQ(player.Show(pics[15]), Outcome::Waiting);
        EXPECT_TRUE(player.Decoder().WaitingForKey());
        ASSERT_EQ(player.Show(pics[15], true), Outcome::Shown);
        EXPECT_EQ(player.Shown(), forward[15]);
        EXPECT_FALSE(player.Decoder().WaitingForKey());
        for (int p = 16; p < 23; ++p) {
            ASSERT_EQ(player.Show(pics[size_t(p)]), Outcome::Shown) << p;
            EXPECT_EQ(player.Shown(), forward[p]) << p;
        }
        // Back into an earlier group, then on from there.
        ASSERT_EQ(player.Show(pics[4], true), Outcome::Shown);
        EXPECT_EQ(player.Shown(), forward[4]);
        ASSERT_EQ(player.Show(pics[5]), Outcome::Shown);
        EXPECT_EQ(player.Shown(), forward[5]);

        // A step back while the seek's picture may still be on the worker is a step back: the
        // true picture before it, not a wait for a key picture.
        Player fresh(idx, options);
        QByteArray payload;
        ASSERT_TRUE(idx.ReadPayloadCopy(pics[18], payload));
        ASSERT_NE(fresh.Decoder().Seek(payload, idx.Entries()[size_t(pics[18])]), Outcome::Failed);
        ASSERT_EQ(fresh.Show(pics[17]), Outcome::Shown);
        EXPECT_EQ(fresh.Shown(), forward[17]);
    }
}

TEST(SequenceDecoder, ForwardPlayKeepsTheCurrentGroupWithinTheBudget)
{
    // 1280x720, an I-frame a second, several hundred pictures played forward.
    cardgen::Scenario s = Base(1280, 720, 30, 30, 14);
    s.picture = cardgen::PictureSource::Plain;
    const Recording& rec = Generated("720p", s);
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(rec.dataPath, 1, 0, FrameIndexOptions{}), 1);
    const std::vector<int> pics = Pictures(idx);
    ASSERT_GE(pics.size(), 400u);
    Player player(idx);
    CSequenceDecoder& d = player.Decoder();
    for (int p = 0; p < int(pics.size()); ++p) {
        ASSERT_EQ(player.Show(pics[size_t(p)]), Outcome::Shown) << p;
        ASSERT_LE(d.CacheBytes(), d.CacheBudget()) << p;
        ASSERT_LE(d.CachedPictures(), p % 30 + 1) << "only the current group, from its I-frame: " << p;
    }
    EXPECT_LE(d.PeakCacheBytes(), d.CacheBudget());
}

TEST(SequenceDecoder, OneKeyPictureAndFifteenTimesMorePFramesThanTheBudgetHolds)
{
    const Recording& rec = LongGroup();
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(rec.dataPath, 1, 0, FrameIndexOptions{}), 1);
    const std::vector<int> pics = Pictures(idx);
    ASSERT_GE(pics.size(), 601u);
    const int n = 601;
    ASSERT_EQ(idx.Entries()[size_t(pics[0])].header.pictureKind, FRAME_KIND_I);
    for (int p = 1; p < n; ++p)
        ASSERT_EQ(idx.Entries()[size_t(pics[size_t(p)])].header.pictureKind, FRAME_KIND_P) << p;

    // A budget of 40 pictures; every decode out of order goes to the worker, however fast the
    // decode is.
    CSequenceDecoder::Options options = WorkerOnly();
    {
        Player probe(idx);
        ASSERT_EQ(probe.Show(pics[0]), Outcome::Shown);
        options.cacheBudget = 40 * CCodecH264::DecodedPictureBytes(probe.Decoder().Picture());
    }

    // Forward play through the whole group: the cache stays within its budget and ends with the
    // latest pictures.
    std::set<int> checked;
    for (int p = n - 1; p >= n - 300; --p)
        checked.insert(p);
    checked.insert({0, 1, 299, 300, 400});
    std::map<int, quint64> forward;
    Player player(idx, options);
    CSequenceDecoder& d = player.Decoder();
    for (int p = 0; p < n; ++p) {
        ASSERT_EQ(player.Show(pics[size_t(p)]), Outcome::Shown) << p;
        if (checked.count(p))
            forward[p] = player.Shown();
        ASSERT_LE(d.CacheBytes(), d.CacheBudget()) << p;
    }
    EXPECT_TRUE(d.IsCached(n - 2));
    EXPECT_FALSE(d.IsCached(0));
    const int kept = d.CachedPictures();
    EXPECT_LT(kept, n / 2);

    // Backward steps past the kept pictures: the worker decodes from the I-frame again, and
    // every step shows the true picture.
    int pending = 0;
    for (int p = n - 2; p >= n - 300; --p) {
        bool wasPending = false;
        ASSERT_EQ(player.Show(pics[size_t(p)], false, &wasPending), Outcome::Shown) << p;
        pending += wasPending;
        EXPECT_EQ(player.Shown(), forward[p]) << p;
        ASSERT_LE(d.CacheBytes(), d.CacheBudget()) << p;
    }
    EXPECT_GE(pending, 1) << "a step past the " << kept << " kept pictures goes to the worker";
    // Seeks far back, and a step before them.
    for (int p : {400, 300, 299, 1, 0}) {
        ASSERT_EQ(player.Show(pics[size_t(p)], true), Outcome::Shown) << p;
        EXPECT_EQ(player.Shown(), forward[p]) << p;
    }
    EXPECT_LE(d.PeakCacheBytes(), d.CacheBudget());
}

TEST(SequenceDecoder, JumpsIntoALongGroupShowTheSingleThreadedDecodersPictures)
{
    const Recording& rec = LongGroup();
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(rec.dataPath, 1, 0, FrameIndexOptions{}), 1);
    const std::vector<int> pics = Pictures(idx);
    const int n = int(pics.size());
    ASSERT_GE(n, 630);
    // Today's decode: one codec, one slice a picture, record after record from the key picture.
    std::map<int, quint64> single;
    {
        CCodecH264 codec;
        QByteArray payload;
        for (int p = 0; p < n; ++p) {
            const QV_FrameHeader& h = idx.Entries()[size_t(pics[size_t(p)])].header;
            ASSERT_TRUE(idx.ReadPayloadCopy(pics[size_t(p)], payload));
            ASSERT_EQ(codec.Decode(0, h.width, h.height, reinterpret_cast<const uint8_t*>(payload.constData()),
                                   int(payload.size())), 1) << p;
            single[p] = Hash(codec.TakeDecodedPicture());
        }
    }
    Player player(idx, WorkerOnly());
    int pending = 0;
    auto show = [&](int p, bool seek) {
        bool wasPending = false;
        ASSERT_EQ(player.Show(pics[size_t(p)], seek, &wasPending), Outcome::Shown) << p;
        EXPECT_EQ(player.Shown(), single[p]) << p;
        pending += wasPending;
    };
    // A jump deep into the group, play on from there to the end, a jump back and one ahead of
    // where the worker stands.
    show(600, true);
    for (int p = 601; p < n; ++p)
        show(p, false);
    show(300, true);
    show(450, true);
    show(451, false);
    EXPECT_GE(pending, 4);
    EXPECT_LE(player.Decoder().PeakCacheBytes(), player.Decoder().CacheBudget());
}

// An I-frame decoded ahead (the first picture of a recording named at start) is handed to the
// seek that asks for the same record, and the pictures after it are those of a decoder that
// decoded nothing ahead; after a reset, or once another record was decoded, it is decoded again.
TEST(SequenceDecoder, APictureDecodedAheadIsTheOneTheSeekShows)
{
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(Small().dataPath, 1, 0, FrameIndexOptions{}), 1);
    const std::vector<int> pics = Pictures(idx);
    std::vector<quint64> fresh;
    {
        Player ref(idx);
        for (int p = 0; p < 6; ++p) {
            ASSERT_EQ(ref.Show(pics[size_t(p)], p == 0), Outcome::Shown) << p;
            fresh.push_back(ref.Shown());
        }
    }
    QByteArray first, other, second;
    ASSERT_TRUE(idx.ReadPayloadCopy(pics[0], first));
    ASSERT_TRUE(idx.ReadPayloadCopy(pics[10], other));
    ASSERT_TRUE(idx.ReadPayloadCopy(pics[1], second));
    const auto entry = [&](int p) { return idx.Entries()[size_t(pics[size_t(p)])]; };
    const struct {
        const char* name;
        std::function<void(CSequenceDecoder&)> between;
    } cases[] = {
        {"handed over", [](CSequenceDecoder&) {}},
        {"after a reset", [](CSequenceDecoder& d) { d.Reset(); }},
        {"after another record", [&](CSequenceDecoder& d) { EXPECT_EQ(d.Seek(other, entry(10)), Outcome::Shown); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player player(idx);
        CSequenceDecoder& d = player.Decoder();
        ASSERT_TRUE(d.DecodeAhead(first, entry(0)));
        EXPECT_EQ(d.Picture(), nullptr) << "nothing shown";
        EXPECT_EQ(d.ShownPosition(), -1);
        d.SetIndex(&idx); // as the pane gives a new decoder its index
        c.between(d);
        for (int p = 0; p < 6; ++p) {
            ASSERT_EQ(player.Show(pics[size_t(p)], p == 0), Outcome::Shown) << p;
            EXPECT_EQ(player.Shown(), fresh[size_t(p)]) << p;
            EXPECT_EQ(d.ShownPosition(), p);
        }
    }
    CSequenceDecoder d(0);
    EXPECT_FALSE(d.DecodeAhead(second, entry(1))) << "only an I-frame";
}

TEST(SequenceDecoder, OversizedRecordIsAPictureThatDoesNotDecode)
{
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(Small().dataPath, 1, 0, FrameIndexOptions{}), 1);
    const std::vector<int> pics = Pictures(idx);
    Player player(idx);
    ASSERT_EQ(player.Show(pics[0]), Outcome::Shown);
    QByteArray payload;
    ASSERT_TRUE(idx.ReadPayloadCopy(pics[10], payload));
    const struct {
        int width, height;
    } sizes[] = {{65535, 65535}, {8193, 16}, {8192, 4321}, {0, 240}};
    for (const auto& size : sizes) {
        QV_FrameIdx e = idx.Entries()[size_t(pics[10])];
        e.header.width = quint16(size.width);
        e.header.height = quint16(size.height);
        EXPECT_EQ(player.Decoder().Decode(payload, e), Outcome::Failed) << size.width << "x" << size.height;
        EXPECT_EQ(player.Decoder().Seek(payload, e), Outcome::Failed) << size.width << "x" << size.height;
    }
    // Nothing was dropped or sized for them; the next true record decodes.
    EXPECT_EQ(player.Decoder().CachedPictures(), 1);
    player.Decoder().Reset();
    EXPECT_EQ(player.Decoder().CacheBytes(), 0u);
    EXPECT_EQ(player.Show(pics[10]), Outcome::Shown);
}

TEST(SequenceDecoder, BackwardStepThenReloadManyTimes)
{
    const QString paths[] = {Small().dataPath, SizeChange().dataPath};
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(paths[0], 1, 0, FrameIndexOptions{}), 1);
    Player player(idx, WorkerOnly());
    CSequenceDecoder& d = player.Decoder();
    for (int round = 0; round < 40; ++round) {
        const std::vector<int> pics = Pictures(idx);
        ASSERT_GE(pics.size(), 30u);
        for (int p = 0; p < 16; ++p)
            player.Show(pics[size_t(p)]);
        // A step back into the previous group starts the worker; the reload comes at once.
        QByteArray payload;
        ASSERT_TRUE(idx.ReadPayloadCopy(pics[8], payload));
        const Outcome o = d.Decode(payload, idx.Entries()[size_t(pics[8])]);
        EXPECT_TRUE(o == Outcome::Pending || o == Outcome::Shown);
        d.SetIndex(nullptr);
        idx.Reset();
        ASSERT_EQ(idx.LoadIndex(paths[(round + 1) % 2], 1, 0, FrameIndexOptions{}), 1);
        d.SetIndex(&idx);
        d.Reset();
        EXPECT_EQ(d.TakeReady(), Outcome::Waiting) << "nothing of the old recording comes in";
    }
    const std::vector<int> pics = Pictures(idx);
    EXPECT_EQ(player.Show(pics[0]), Outcome::Shown);
}

namespace {

std::atomic<int> g_codecErrors{0};

void CountCodecErrors(void*, int level, const char*, va_list)
{
    if (level <= AV_LOG_ERROR)
        ++g_codecErrors;
}

// Counts the errors FFmpeg logs (broken slices, missing references) while it lives.
class CodecErrorCount {
public:
    CodecErrorCount()
    {
        g_codecErrors = 0;
        av_log_set_callback(CountCodecErrors);
    }
    ~CodecErrorCount() { av_log_set_callback(av_log_default_callback); }
    int Errors() const { return g_codecErrors; }
};

// The channel-0 pictures of the data file in file order, each decoded straight on from the
// file's first key picture: payload offset -> picture.
std::map<quint32, quint64> DecodedInFileOrder(const QString& path)
{
    std::map<quint32, quint64> out;
    CDataFileReader reader;
    if (!reader.Open(path))
        return out;
    CCodecH264 codec;
    QV_FrameHeader h;
    QByteArray payload;
    while (reader.Next(h) == CDataFileReader::Step::Record) {
        if (!h.IsPicture() || h.channel != 0 || !reader.ReadPayload(payload))
            continue;
        if (codec.Decode(0, h.width, h.height, reinterpret_cast<const std::uint8_t*>(payload.constData()),
                         int(payload.size())))
            out[h.payloadOffset] = Hash(codec.TakeDecodedPicture());
    }
    return out;
}

} // namespace

// A recorder that set its clock while recording (a step back, a step forward) or lost a stretch
// of records: played in the index's order every picture is the one the file's stream makes of
// it, and a seek into the stretch after the change decodes its group.
TEST(SequenceDecoder, AClockThatStepsOrRecordsThatAreMissingPlayInFileOrderWithTruePictures)
{
    const struct {
        const char* name;
        std::vector<cardgen::ClockStep> steps;
        std::vector<cardgen::RecordGap> gaps;
    } cases[] = {
        {"step back", {{4, -3}}, {}},
        {"step forward", {{4, 30}}, {}},
        {"gap", {}, {{4, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cardgen::Scenario s = Base(352, 240, 10, 10, 8);
        s.clockSteps = c.steps;
        s.gaps = c.gaps;
        const Recording& rec = Generated(c.name, s);
        const std::map<quint32, quint64> truth = DecodedInFileOrder(rec.dataPath);
        ASSERT_GE(truth.size(), 60u);

        CodecErrorCount errors;
        CInfoFrameIdx idx;
        ASSERT_EQ(idx.LoadIndex(rec.dataPath, 1, 0, FrameIndexOptions{}), 1);
        const std::vector<int> pics = Pictures(idx);
        ASSERT_EQ(pics.size(), truth.size());
        Player player(idx);
        for (int p = 0; p < int(pics.size()); ++p) {
            const QV_FrameIdx& e = idx.Entries()[size_t(pics[size_t(p)])];
            ASSERT_EQ(player.Show(pics[size_t(p)]), Outcome::Shown) << p;
            EXPECT_EQ(player.Decoder().ShownPosition(), p);
            EXPECT_EQ(player.Shown(), truth.at(e.header.payloadOffset)) << p;
        }
        // Seeks onto P pictures after the change, and back before it.
        for (int p : {45, 57, 33, 48}) {
            const QV_FrameIdx& e = idx.Entries()[size_t(pics[size_t(p)])];
            ASSERT_EQ(player.Show(pics[size_t(p)], true), Outcome::Shown) << p;
            EXPECT_EQ(player.Shown(), truth.at(e.header.payloadOffset)) << p;
        }
        EXPECT_EQ(errors.Errors(), 0);
    }
}
