// The event search without its windows: the scan rules on hand-made light records, the texts
// of a line, which recordings a search covers, and what the panel keeps between searches.
#include "roadlens/media/search/CEventSearch.h"
#include "roadlens/media/search/EventScan.h"
#include "common/core/TimeBase.h"
#include "common/card/RecordingNames.h"
#include "roadlens/store/CIndexFile.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/IRecordingLists.h"
#include "store/FrameIndexTestKit.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using L = IRecordingLists;

const auto* const g_tempEnv = ::testing::AddGlobalTestEnvironment(new kit::PrivateTempEnvironment);

// Times are seconds (and milliseconds) after 2024-05-14 08:00:00.
const SYSTEMTIME kBase{2024, 5, 2, 14, 8, 0, 0, 0};
qint64 BaseMs() { return *SystemTimeToMs(kBase); }
SYSTEMTIME At(int seconds) { return MsToSystemTime(BaseMs() + qint64(seconds) * 1000); }

QV_FrameIdxLite Rec(int seconds, int ms = 0, quint16 event = 0, quint8 signal = 0, quint16 alarm = 0)
{
    QV_FrameIdxLite r;
    const qint64 t = BaseMs() + qint64(seconds) * 1000 + ms;
    r.localSeconds = qint32(quint32(t / 1000));
    r.milliseconds = quint16(t % 1000);
    r.eventFlags = event;
    r.signalBits = signal;
    r.alarmBits = alarm;
    return r;
}

using Recording = std::vector<QV_FrameIdxLite>;

// Hits as (seconds after the base, recording).
std::vector<std::pair<double, int>> Scan(const std::vector<Recording>& recordings, const SYSTEMTIME& from,
                                         const SYSTEMTIME& to, const EventConditions& c, std::vector<EventHit>* all = nullptr)
{
    std::vector<std::span<const QV_FrameIdxLite>> spans(recordings.begin(), recordings.end());
    std::vector<std::pair<double, int>> out;
    ScanEventHits(spans, from, to, c, {}, [&](const EventHit& h) {
        out.emplace_back(double(h.ms - BaseMs()) / 1000.0, h.recording);
        if (all)
            all->push_back(h);
    });
    return out;
}

using Hits = std::vector<std::pair<double, int>>;

// Brake (0x20) on at 2 s, off at 3 s, on again at 4 s:
//   0 -  1 -  2 B  3 -  4 B
Recording Brakes() { return {Rec(0), Rec(1), Rec(2, 0, 0x20), Rec(3), Rec(4, 0, 0x20)}; }

TEST(EventScan, RangeEdgesAndTheFirstRecord)
{
    const EventConditions brake{0x20};
    const Recording kBrakes = Brakes();
    const struct {
        const char* name;
        std::vector<Recording> recordings;
        SYSTEMTIME from, to;
        Hits hits;
    } cases[] = {
        {"the whole recording", {kBrakes}, At(0), At(10), {{2, 0}, {4, 0}}},
        {"from after to gives nothing", {kBrakes}, At(10), At(0), {}},
        {"to + 999 ms is inside", {{Rec(0), Rec(2, 999, 0x20)}}, At(0), At(2), {{2.999, 0}}},
        {"to + 1000 ms is outside", {{Rec(0), Rec(3, 0, 0x20)}}, At(0), At(2), {}},
        {"from is inside", {kBrakes}, At(2), At(2), {{2, 0}}},
        {"the edge counts where the later record lies", {kBrakes}, At(3), At(10), {{4, 0}}},
        {"a set bit on the first record is no edge", {{Rec(0, 0, 0x20), Rec(1, 0, 0x20)}}, At(0), At(10), {}},
        {"no edge across two recordings", {{Rec(0), Rec(1)}, {Rec(2, 0, 0x20), Rec(3, 0, 0x20)}}, At(0), At(10), {}},
        {"one record: nothing", {{Rec(1, 0, 0x20)}}, At(0), At(10), {}},
        {"an empty recording keeps the positions", {{}, kBrakes}, At(0), At(10), {{2, 1}, {4, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(c.recordings, c.from, c.to, brake), c.hits) << c.name;
}

TEST(EventScan, WhichBitsEachConditionSees)
{
    // Each condition against records where one bit rises at 1 s.
    const struct {
        const char* name;
        EventConditions conditions;
        QV_FrameIdxLite risen;
        bool hit;
    } cases[] = {
        {"turn left", {0x4008}, Rec(1, 0, 0x8), true},
        {"turn right", {0x4008}, Rec(1, 0, 0x4000), true},
        {"overspeed 2", {0x1000}, Rec(1, 0, 0x1000), true},
        {"another event bit", {0x10}, Rec(1, 0, 0x20), false},
        {"panic in the second group", {0, 0x400}, Rec(1, 0, 0x400), true},
        {"the second group is not an event mask bit", {0x400}, Rec(1, 0, 0x400), false},
        {"parking mode", {0, 0x800}, Rec(1, 0, 0x800), true},
        {"continuous driving", {0, 0x2000}, Rec(1, 0, 0x2000), true},
        {"alarm input 3", {0, 0, 0x4}, Rec(1, 0, 0, 0, 0x4), true},
        {"alarm output bit 4 is no input", {0, 0, 0xF}, Rec(1, 0, 0, 0, 0x10), false},
        {"signal 4", {0, 0, 0, 0x8}, Rec(1, 0, 0, 0x8), true},
        {"signal 1 not selected", {0, 0, 0, 0x2}, Rec(1, 0, 0, 0x1), false},
        {"no condition", {}, Rec(1, 0, 0xFFFF, 0xF, 0xF), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan({{Rec(0), c.risen}}, At(0), At(10), c.conditions).size(), c.hit ? 1u : 0u) << c.name;
}

TEST(EventScan, TurnRightRisingWhileLeftStaysSetIsOneLineNamingBoth)
{
    std::vector<EventHit> hits;
    Scan({{Rec(0, 0, 0x8), Rec(1, 0, 0x8 | 0x4000)}}, At(0), At(10), EventConditions{0x4008}, &hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].eventWord, 0x4008);
    EXPECT_EQ(EventKindListText(hits[0].eventWord, 3), QStringLiteral("TURNLEFT,TURNRIGHT"));
}

TEST(EventScan, SignalHoldOffIsStrictAndRunsAcrossRecordings)
{
    // Signal 1 blinks: on at every even second, off at every odd one, for 70 s, split into two
    // recordings at 40 s.
    Recording first, second;
    for (int s = 0; s < 70; ++s)
        (s < 40 ? first : second).push_back(Rec(s, 0, 0, s % 2 == 0 ? 0x1 : 0));
    // First rise at 2 s (0 s is the first record); then the next rise more than 30 s later:
    // 32 s is exactly 30 s and stays quiet, 34 s is the next; 66 s after that.
    EXPECT_EQ(Scan({first, second}, At(0), At(100), EventConditions{0, 0, 0, 0x1}), (Hits{{2, 0}, {34, 0}, {66, 1}}));
    // The hold-off is per signal: signal 2 rising at 3 s has its own.
    Recording both = first;
    both[3].signalBits |= 0x2;
    EXPECT_EQ(Scan({both}, At(0), At(100), EventConditions{0, 0, 0, 0x3}), (Hits{{2, 0}, {3, 0}, {34, 0}}));
}

TEST(EventScan, AnEventRuleDecidingLeavesTheSignalHoldOffAlone)
{
    // At 2 s brake and signal 1 rise together: one line, decided by the event rule, so signal
    // 1's rise at 4 s is its first line.
    const Recording r{Rec(0), Rec(1), Rec(2, 0, 0x20, 0x1), Rec(3), Rec(4, 0, 0, 0x1)};
    EXPECT_EQ(Scan({r}, At(0), At(10), EventConditions{0x20, 0, 0, 0x1}), (Hits{{2, 0}, {4, 0}}));
    // Without the brake condition the signal decides at 2 s and holds 4 s off.
    EXPECT_EQ(Scan({r}, At(0), At(10), EventConditions{0, 0, 0, 0x1}), (Hits{{2, 0}}));
}

TEST(EventScan, LineTexts)
{
    const struct {
        quint16 word;
        int deviceType;
        const char* text;
    } kinds[] = {
        {0x8, 2, "TURN"},
        {0x8, 3, "TURNLEFT"},
        {0x4000, 3, "TURNRIGHT"},
        {0x10, 0, "ACCEL"},
        {0x20, 0, "BRAKE"},
        {0x40, 0, "SHOCK"},
        {0x400, 0, "PANIC"},
        {0x100, 0, "SPEEDOVER"},
        {0x1000, 0, "SPEEDOVER2"},
        {0x800, 0, "PARKMODE"},
        {0x2000, 0, "CONTDRV"},
        {0x0, 0, ""},
        {0x0207, 0, ""}, // bits without a kind
        {0x7F78, 2, "TURN,TURNRIGHT,ACCEL,BRAKE,SHOCK,PANIC,SPEEDOVER,SPEEDOVER2,PARKMODE,CONTDRV"},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(EventKindListText(k.word, k.deviceType), QLatin1String(k.text)) << std::hex << k.word;

    const std::array<QString, 4> titles{QStringLiteral("Door"), QStringLiteral("Panic"), QStringLiteral("Cargo"),
                                        QStringLiteral("Aux")};
    EXPECT_EQ(TitleListText(0x0, titles), QString());
    EXPECT_EQ(TitleListText(0x4, titles), QStringLiteral("Cargo"));
    EXPECT_EQ(TitleListText(0x1B, titles), QStringLiteral("Door,Panic,Aux"));
}

TEST(EventScan, RecordingListByFolders)
{
    const struct {
        const char* path;
        int list;
    } cases[] = {
        {"/mnt/card/media/event/20240514/08/20240514_080000_1.mdt", L::LIST_EVENT},
        {"/mnt/card/media/normal/20240514/08/20240514_080000_1.mdt", L::LIST_NORMAL},
        // A mount point whose path holds media/event is not the recording's own folder.
        {"/media/event/stick/20240514_080000_1.mdt", L::LIST_FILES},
        {"/media/event/media/normal/x/20240514/08/a.mdt", L::LIST_FILES},
        {"/mnt/card/Media/Event/20240514/08/a.mdt", L::LIST_FILES},
        {"a.mdt", L::LIST_FILES},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingListOf(QString::fromLatin1(c.path)), c.list) << c.path;
}

TEST(EventScan, CollectedRecordings)
{
    const QStringList normal{QStringLiteral("n/0000000003_20240514_080200_001.mdt"), QStringLiteral("n/0000000001_20240514_080000_001.mdt")};
    const QStringList event{QStringLiteral("e/0000000002_20240514_080100_001.mdt"), QString()};
    const QStringList files{QStringLiteral("f/0000000009_20240514_080000_001.mdt")};
    EXPECT_EQ(CollectSearchPaths(2, normal, event, files),
              (QStringList{normal[1], files[0], event[0], normal[0]}));
    EXPECT_TRUE(CollectSearchPaths(0, normal, event, files).isEmpty());
}

TEST(EventScan, IsSameSecond)
{
    SYSTEMTIME a = At(5);
    SYSTEMTIME b = a;
    b.wMilliseconds = 999;
    b.wDayOfWeek = 6;
    EXPECT_TRUE(IsSameSecond(a, b));
    for (quint16 SYSTEMTIME::*field : {&SYSTEMTIME::wYear, &SYSTEMTIME::wMonth, &SYSTEMTIME::wDay, &SYSTEMTIME::wHour,
                                       &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond}) {
        SYSTEMTIME c = a;
        ++(c.*field);
        EXPECT_FALSE(IsSameSecond(a, c));
    }
}

// What a run tells its sink.
struct Sink : CEventSearch::ISink {
    void SetProgressRange(int) override {}
    void SetProgressPos(int) override {}
    void ClearListSelection(int list) override { cleared.push_back(list); }
    void LoadingFinished() override { ++finished; }
    void AddResultLine(const EventHit& hit) override { hits.push_back(hit); }
    std::vector<int> cleared;
    int finished = 0;
    std::vector<EventHit> hits;
};

// Two hand-written recordings of 5 s with a brake at 2 s, the second a minute later; their
// records carry offset 0, so local times are the stored ones.
class PanelData : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 0; n < 2; ++n) {
            std::vector<QV_FrameHeader> records;
            for (int s = 0; s < 5; ++s) {
                QV_FrameHeader h = kit::Video(kit::Ms(60 * n + s), s == 0 ? FRAME_KIND_I : FRAME_KIND_P);
                h.eventFlags = s == 2 ? 0x20 : 0;
                records.push_back(h);
            }
            paths << kit::WriteRecording(m_dir.Path(), QStringLiteral("000000000%1_20240309_160%100_001").arg(n), records).data;
        }
        request.from = MsToSystemTime(kit::Ms(0));
        request.to = MsToSystemTime(kit::Ms(600));
        request.conditions.eventMask = 0x20;
        request.sourceMode = 2;
        request.files = paths;
    }
    testenv::ScratchDir m_dir;
    QStringList paths;
    CEventSearch::Request request;
    CEventSearch search{nullptr};
    std::atomic<int> cancel{0};
};

TEST_F(PanelData, SameRangeReusesTheIndexesAndClearLoadsAgain)
{
    Sink first;
    ASSERT_TRUE(search.Run(request, first, cancel));
    EXPECT_EQ(first.hits.size(), 2u);
    EXPECT_EQ(first.cleared, (std::vector<int>{L::LIST_NORMAL, L::LIST_EVENT, L::LIST_FILES}));
    EXPECT_EQ(search.LoadCount(), 2);
    EXPECT_TRUE(IsSameSecond(search.CachedTo(), request.to));

    // The same range to the second (milliseconds aside) loads nothing and clears no list.
    Sink again;
    request.to.wMilliseconds = 500;
    ASSERT_TRUE(search.Run(request, again, cancel));
    EXPECT_EQ(search.LoadCount(), 2);
    EXPECT_EQ(again.hits, first.hits);
    EXPECT_TRUE(again.cleared.empty());
    EXPECT_EQ(again.finished, 0);

    search.Clear();
    EXPECT_TRUE(search.Paths().isEmpty());
    EXPECT_EQ(search.CachedFrom().wYear, 1970);
    EXPECT_EQ(search.CachedFrom().wDay, 2);
    Sink cleared;
    ASSERT_TRUE(search.Run(request, cleared, cancel));
    EXPECT_EQ(search.LoadCount(), 4);
    EXPECT_EQ(cleared.hits, first.hits);
}

TEST_F(PanelData, AnElementReusedForAnUnloadablePathHoldsNothingOfItsOldRecording)
{
    Sink first;
    ASSERT_TRUE(search.Run(request, first, cancel));
    ASSERT_EQ(first.hits.size(), 2u);
    // Another range, and the first recording's place taken by one without an index.
    request.to = MsToSystemTime(kit::Ms(601));
    request.files = QStringList{m_dir.File(QStringLiteral("0000000009_20240309_155900_001.mdt")), paths[1]};
    Sink second;
    ASSERT_TRUE(search.Run(request, second, cancel));
    ASSERT_EQ(second.hits.size(), 1u);
    EXPECT_EQ(second.hits[0].recording, 1);
    EXPECT_EQ(search.Index(0)->Count(), 0);
    EXPECT_EQ(search.Index(1)->GetFilePath(), paths[1]);
}

TEST_F(PanelData, CancelStopsAfterTheCurrentLoadAndKeepsTheOldRange)
{
    cancel = 1;
    Sink sink;
    EXPECT_FALSE(search.Run(request, sink, cancel));
    EXPECT_EQ(search.LoadCount(), 1);
    EXPECT_TRUE(sink.hits.empty());
    EXPECT_EQ(sink.finished, 0);
    EXPECT_EQ(search.CachedTo().wYear, 1970);
    EXPECT_EQ(search.Index(0)->Count(), 5);
    EXPECT_EQ(search.Index(1)->Count(), 0);
}

// Records a power loss left unwritten in an index, and indexes swapped between recordings,
// hide no event; one in the part of a data file that was cut off under its index is not listed.
TEST_F(PanelData, EventsAreThoseTheDataFilesHold)
{
    auto hitTimes = [&] {
        CEventSearch fresh(nullptr);
        Sink sink;
        EXPECT_TRUE(fresh.Run(request, sink, cancel));
        std::vector<qint64> times;
        for (const EventHit& h : sink.hits)
            times.push_back(h.ms);
        return times;
    };
    const QString index0 = ReplaceRecordingExtension(paths[0], QStringLiteral("mdt"), QStringLiteral("mdx"));
    const QString index1 = ReplaceRecordingExtension(paths[1], QStringLiteral("mdt"), QStringLiteral("mdx"));
    const std::vector<qint64> both{kit::Ms(2), kit::Ms(62)};

    const QByteArray whole0 = testenv::ReadAll(index0);
    const QByteArray whole1 = testenv::ReadAll(index1);

    // The first index's records zeroed from the event's on.
    ASSERT_TRUE(testenv::WriteAll(index0, whole0.left(36 + 2 * 117) + QByteArray(whole0.size() - 36 - 2 * 117, '\0')));
    EXPECT_EQ(hitTimes(), both);

    // The two indexes swapped.
    ASSERT_TRUE(testenv::WriteAll(index0, whole1));
    ASSERT_TRUE(testenv::WriteAll(index1, whole0));
    EXPECT_EQ(hitTimes(), both);

    // Each index holding the other's records from the second to the fourth, at the same
    // places: their offsets rise inside the data file, as a cross-linked cluster leaves them.
    auto crossed = [](const QByteArray& own, const QByteArray& other) {
        return own.left(36 + 117) + other.mid(36 + 117, 3 * 117) + own.mid(36 + 4 * 117);
    };
    ASSERT_TRUE(testenv::WriteAll(index0, crossed(whole0, whole1)));
    ASSERT_TRUE(testenv::WriteAll(index1, crossed(whole1, whole0)));
    EXPECT_EQ(hitTimes(), both);

    // Whole indexes, the second data file cut inside the picture that holds its event.
    ASSERT_TRUE(testenv::WriteAll(index0, whole0));
    ASSERT_TRUE(testenv::WriteAll(index1, whole1));
    CIndexFile index;
    ASSERT_TRUE(index.Load(index1));
    ASSERT_TRUE(QFile::resize(paths[1], qint64(index.Records()[2].payloadOffset) + 4));
    EXPECT_EQ(hitTimes(), std::vector<qint64>{kit::Ms(2)});
}

// Searching the same range again reads each recording as its file is now: one moved away is
// not searched and lists nothing, one back again or put in place of a stub is searched, and one
// that did not change is not read again.
TEST_F(PanelData, TheSameRangeAgainLoadsWhatChangedSinceAndNothingElse)
{
    const QString aside = m_dir.File(QStringLiteral("aside"));
    ASSERT_TRUE(QDir().mkpath(aside));
    const QString data1 = paths[1];
    const QString index1 = ReplaceRecordingExtension(data1, QStringLiteral("mdt"), QStringLiteral("mdx"));
    auto search = [&](int loads, std::vector<qint64> times, const QStringList& notSearched) {
        Sink sink;
        ASSERT_TRUE(this->search.Run(request, sink, cancel));
        std::vector<qint64> got;
        for (const EventHit& h : sink.hits)
            got.push_back(h.ms);
        EXPECT_EQ(got, times);
        EXPECT_EQ(this->search.NotSearched(), notSearched);
        EXPECT_EQ(this->search.LoadCount(), loads);
    };
    const std::vector<qint64> both{kit::Ms(2), kit::Ms(62)};
    {
        SCOPED_TRACE("the first search");
        search(2, both, {});
    }
    {
        SCOPED_TRACE("nothing changed");
        search(2, both, {});
    }
    {
        SCOPED_TRACE("the second recording moved away");
        ASSERT_TRUE(QFile::rename(data1, aside + QStringLiteral("/1.mdt")) && QFile::rename(index1, aside + QStringLiteral("/1.mdx")));
        search(3, {kit::Ms(2)}, {data1});
    }
    {
        SCOPED_TRACE("a stub in its place, as a power loss leaves one");
        ASSERT_TRUE(testenv::WriteAll(data1, testenv::ReadAll(aside + QStringLiteral("/1.mdt")).left(79)));
        search(4, {kit::Ms(2)}, {data1});
    }
    {
        SCOPED_TRACE("the whole recording put in place of the stub");
        ASSERT_TRUE(QFile::remove(data1));
        ASSERT_TRUE(QFile::rename(aside + QStringLiteral("/1.mdt"), data1) && QFile::rename(aside + QStringLiteral("/1.mdx"), index1));
        search(5, both, {});
    }
    {
        SCOPED_TRACE("the first recording replaced by one without its event");
        std::vector<QV_FrameHeader> calm;
        for (int s = 0; s < 5; ++s)
            calm.push_back(kit::Video(kit::Ms(s), s == 0 ? FRAME_KIND_I : FRAME_KIND_P));
        const kit::Written w = kit::WriteRecording(aside, QStringLiteral("calm"), calm);
        ASSERT_EQ(::rename(QFile::encodeName(w.data).constData(), QFile::encodeName(paths[0]).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(w.index).constData(),
                           QFile::encodeName(ReplaceRecordingExtension(paths[0], QStringLiteral("mdt"), QStringLiteral("mdx"))).constData()),
                  0);
        search(6, {kit::Ms(62)}, {});
    }
}

TEST_F(PanelData, NothingLoadedGivesNothing)
{
    request.sourceMode = 0;
    Sink sink;
    ASSERT_TRUE(search.Run(request, sink, cancel));
    EXPECT_TRUE(search.Paths().isEmpty());
    EXPECT_TRUE(sink.hits.empty());
    EXPECT_TRUE(sink.cleared.empty());
}

} // namespace
