// Stepping through a loaded index (searches, cursors, payload reads, sound gathering), the
// export load, and the lookup of listed recordings by time.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/CRecordRange.h"
#include "FrameIndexTestKit.h"
#include "roadlens/store/IRecordingLists.h"
#include "roadlens/store/RecordingLookup.h"
#include "common/card/RecordingNames.h"
#include "common/core/TimeBase.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace kit;

const auto* const g_tempEnv = ::testing::AddGlobalTestEnvironment(new PrivateTempEnvironment);

quint32 U32At(const QByteArray& b, qsizetype at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
        | quint32(uchar(b[at + 3])) << 24;
}

// Times below are milliseconds after Ms(0); the records carry offset 0, so local is UTC.
qint64 T(qint64 ms) { return Ms(0) + ms; }

// Pictures, sound blocks with a gap of exactly 1000 ms and one of 1001 ms, in time order.
//   0 I 0     1 A 0     2 P 500    3 A 1000   4 I 1000   5 P 1500
//   6 I 2000  7 A 2001  8 A 2100   9 P 2500  10 P 3000
std::vector<QV_FrameHeader> Timeline()
{
    return {Video(T(0), FRAME_KIND_I), Audio(T(0)),    Video(T(500)),  Audio(T(1000)),
            Video(T(1000), FRAME_KIND_I), Video(T(1500)), Video(T(2000), FRAME_KIND_I), Audio(T(2001)),
            Audio(T(2100)), Video(T(2500)), Video(T(3000))};
}

class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_written = WriteRecording(m_dir.Path(), QStringLiteral("nav"), Timeline());
        ASSERT_EQ(m_idx.LoadIndex(m_written.data, 1, 0, m_settings), 1) << qPrintable(m_idx.Error());
        ASSERT_EQ(m_idx.Count(), 11);
    }
    testenv::ScratchDir m_dir;
    Written m_written;
    FrameIndexOptions m_settings;
    FakeHost m_host;
    CInfoFrameIdx m_idx{&m_host};
};

TEST_F(Navigation, KeyPictureSearchWindowAndBothEnds)
{
    const struct {
        int from;
        int channel;
        qint64 time;
        int any;
        int found;
    } cases[] = {
        {-1, 0, T(0), 0, 0},     {0, 0, T(2000), 0, 4},  // exactly 1000 ms after the key picture
        {0, 0, T(2001), 0, 6},   // 1001 ms after it: the next one
        {0, 0, T(999), 0, -1},   // before the next key picture
        {4, 0, T(3000), 0, 6},   {4, 0, T(3001), 0, -1}, {6, 0, T(3000), 0, -1}, {10, 0, T(3000), 1, -1},
        {9, 0, T(0), 1, -1},     {0, 0, T(0), 1, 4},     {-1, 1, T(0), 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_idx.FindNextKeyFrame(c.from, c.channel, c.time, c.any), c.found)
            << "from " << c.from << " at " << c.time - Ms(0) << (c.any ? " any" : "");
}

TEST_F(Navigation, PreviousPictureSearchesAndBothEnds)
{
    const struct {
        int from;
        int prev;
    } prevCases[] = {{0, -1}, {1, 0}, {3, 2}, {4, 2}, {11, 10}, {50, 10}};
    for (const auto& c : prevCases)
        EXPECT_EQ(m_idx.FindPrevVideo(c.from, 0), c.prev) << c.from;
    EXPECT_EQ(m_idx.FindPrevVideo(11, 1), -1);

    const struct {
        int from;
        qint64 time;
        int found;
    } nearCases[] = {
        {11, T(2000), 10}, // starts exactly 1000 ms after the time
        {11, T(1999), 9},  // 1001 ms after: the one before
        {4, T(0), 2},      {1, T(0), 0},  {0, T(0), -1},
        {3, T(501), -1},   // the pictures before start before the time
    };
    for (const auto& c : nearCases)
        EXPECT_EQ(m_idx.FindPrevVideoNear(0, c.from, c.time), c.found) << c.from << " " << c.time - Ms(0);

    // Key pictures from `time` up to `limit`, walking down.
    const struct {
        int from;
        qint64 time, limit;
        int found;
    } keyCases[] = {
        {11, T(0), T(3000), 6}, {6, T(0), T(3000), 4},   {4, T(0), T(3000), 0}, {0, T(0), T(3000), -1},
        {11, T(1001), T(3000), 6}, {6, T(1001), T(3000), -1}, // the next one starts before the time
        {11, T(0), T(1999), 4}, // the later one starts after the limit
        {11, T(1000), T(1000), 4}, {50, T(2000), T(2000), 6},
    };
    for (const auto& c : keyCases)
        EXPECT_EQ(m_idx.FindPrevKeyFrameNear(0, c.from, c.time, c.limit), c.found)
            << c.from << " " << c.time - Ms(0) << " " << c.limit - Ms(0);
    EXPECT_EQ(m_idx.FindPrevKeyFrameNear(1, 11, T(0), T(3000)), -1);
}

TEST_F(Navigation, NextSoundAndRecordOfAType)
{
    const struct {
        int channel;
        int from;
        int found;
    } cases[] = {
        {0, -1, 1}, {0, 1, 3},  // 1000 ms later
        {0, 3, -1},             // 1001 ms later: a gap in the sound
        {0, 7, 8},  {0, 8, -1}, {0, 10, -1}, {1, -1, -1},
        {0, 6, 7},              // from a picture: measured from the picture's time
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_idx.FindNextAudio(c.channel, c.from), c.found) << c.channel << " from " << c.from;
    EXPECT_EQ(m_idx.FindNextOfType(0, FRAME_VIDEO, 0), 2);
    EXPECT_EQ(m_idx.FindNextOfType(-1, FRAME_GPS, 0), -1);
    EXPECT_EQ(m_idx.FindNextOfType(9, FRAME_VIDEO, 0), 10);
    EXPECT_EQ(m_idx.FindNextOfType(10, FRAME_VIDEO, 0), -1);
}

TEST_F(Navigation, SoundSeekTakesTheBlockBeforeOneStartingWithinAHundredMilliseconds)
{
    // Sound starts at 0, 1000, 2001, 2100; the cursor goes on the block before the first
    // block j with t(j) - 100 <= time < t(j). The same on an index in file order.
    const struct {
        qint64 time;
        qint64 block; // start of the block under the cursor, -1 none
    } cases[] = {{900, 0}, {899, -1}, {1000, -1}, {1901, 1000}, {2000, 1000}, {2001, 2001}, {2100, -1}};
    std::vector<QV_FrameHeader> shuffled = Timeline();
    shuffled.push_back(Video(T(100))); // out of order: the export load keeps file order
    const Written unsorted = WriteRecording(m_dir.Path(), QStringLiteral("unsorted"), shuffled);
    CInfoFrameIdx exportIdx(&m_host);
    ASSERT_EQ(exportIdx.LoadIndexForExport(unsorted.data, m_settings), 1) << qPrintable(exportIdx.Error());
    ASSERT_FALSE(exportIdx.IsSorted());
    for (CInfoFrameIdx* idx : {&m_idx, &exportIdx})
        for (const auto& c : cases) {
            const bool found = idx->SeekAudio(0, MsToSystemTime(T(c.time)));
            const int cursor = idx->AudioCursor(0);
            EXPECT_EQ(found, c.block >= 0) << c.time;
            EXPECT_EQ(cursor < 0 ? -1 : EntryMs(idx->Entries()[size_t(cursor)]) - Ms(0), c.block) << c.time;
        }
    EXPECT_FALSE(m_idx.SeekAudio(1, MsToSystemTime(T(900)))) << "no such channel";

    // The very first block can be the one under the cursor.
    const Written close = WriteRecording(m_dir.Path(), QStringLiteral("close"),
                                         {Audio(T(0)), Video(T(0), FRAME_KIND_I), Audio(T(60))});
    CInfoFrameIdx idx(&m_host);
    ASSERT_EQ(idx.LoadIndex(close.data, 1, 0, m_settings), 1);
    EXPECT_TRUE(idx.SeekAudio(0, MsToSystemTime(T(-40))));
    EXPECT_EQ(idx.AudioCursor(0), 0);
    EXPECT_FALSE(idx.SeekAudio(0, MsToSystemTime(T(-41))));
}

TEST_F(Navigation, SeekToTimeReportsThePictureItChose)
{
    const struct {
        qint64 time;
        int picture;
        int audio;
    } cases[] = {
        {-500, 0, -1}, // before the first picture: the first picture
        {0, 0, 1},     {999, 0, 1},
        {1000, 2, 3},  // the picture at 0 started a whole second before
        {3999, 10, 7},
        {5000, 10, 7}, // more than a second after the last picture: the last one
    };
    for (const auto& c : cases) {
        SYSTEMTIME when = MsToSystemTime(T(c.time));
        EXPECT_EQ(m_idx.SeekToTime(T(c.time), when), 1);
        EXPECT_EQ(m_idx.VideoCursor(0), c.picture) << c.time;
        EXPECT_EQ(m_idx.AudioCursor(0), c.audio) << c.time;
        EXPECT_EQ(when, MsToSystemTime(EntryMs(m_idx.Entries()[size_t(c.picture)]))) << c.time;
    }
    // Without any picture the time asked for stays (an index the raw load keeps; the playback
    // load refuses a recording without pictures).
    testenv::ScratchDir dir;
    const Written soundOnly = WriteRecording(dir.Path(), QStringLiteral("s"), {Audio(T(0)), Audio(T(100))});
    CInfoFrameIdx idx(&m_host);
    ASSERT_EQ(idx.LoadIndex(soundOnly.data, 1, 0, m_settings), 0);
    EXPECT_EQ(idx.FailureReason(), CInfoFrameIdx::LoadFailure::NoPictures);
    ASSERT_EQ(idx.LoadIndex(soundOnly.data, 0, 0, m_settings), 1) << qPrintable(idx.Error());
    SYSTEMTIME when = MsToSystemTime(T(50));
    idx.SeekToTime(T(50), when);
    EXPECT_EQ(when, MsToSystemTime(T(50)));
    EXPECT_EQ(idx.VideoCursor(0), -1);
}

// The seeks on a playback index search by time; they must land where a walk from the start of
// the index lands (the walk is written out here), on indexes with every kind of record, equal
// times, lone records and kinds missing altogether.
TEST(NavigationSeek, SearchesLandWhereTheWalkFromTheStartLands)
{
    using Entries = std::vector<QV_FrameIdx>;
    auto next = [](const Entries& e, int from, auto match) {
        for (int i = from + 1; i < int(e.size()); ++i)
            if (match(e[size_t(i)].header))
                return i;
        return -1;
    };
    auto walkInForce = [&](const Entries& e, qint64 time, auto match) {
        int cursor = -1;
        for (int j = next(e, -1, match); j >= 0;) {
            const int k = next(e, j, match);
            if (k < 0 || time / 1000 < EntryMs(e[size_t(j)]) / 1000)
                break;
            cursor = j;
            if (time < EntryMs(e[size_t(k)]))
                break;
            j = k;
        }
        return cursor;
    };
    auto picture = [&](const Entries& e, qint64 time) {
        const auto isPicture = [](const QV_FrameHeader& h) { return h.IsPicture() && h.channel == 0; };
        int p = next(e, -1, isPicture);
        for (int after; p >= 0 && (after = next(e, p, isPicture)) >= 0 && time >= EntryMs(e[size_t(p)]) + 1000;)
            p = after;
        return p;
    };
    auto external = [&](const Entries& e, qint64 seconds, int cursor) {
        const auto isExternal = [](const QV_FrameHeader& h) { return h.type == FRAME_EXTERNAL; };
        for (int i = next(e, -1, isExternal); i >= 0 && seconds >= qint64(e[size_t(i)].header.seconds);
             i = next(e, i, isExternal))
            cursor = i;
        return cursor;
    };

    testenv::ScratchDir dir;
    FrameIndexOptions settings;
    FakeHost host;
    for (quint32 seed = 1; seed <= 24; ++seed) {
        // Kinds drawn per record; some seeds leave a kind out or keep one record of it.
        std::vector<QV_FrameHeader> records{Video(Ms(0), FRAME_KIND_I)};
        quint32 r = seed * 2654435761u;
        qint64 t = 0;
        for (int i = 0; i < 120; ++i) {
            r = r * 1664525u + 1013904223u;
            t += (r >> 8) % 5 == 0 ? 0 : (r >> 12) % 700;
            const int kind = int((r >> 20) % 8);
            if (kind < 3)
                records.push_back(Video(Ms(0) + t, kind == 0 ? FRAME_KIND_I : FRAME_KIND_P));
            else if (kind < 5 && seed % 4 != 1)
                records.push_back(Audio(Ms(0) + t));
            else if (kind == 5 && (seed % 4 != 2 || i == 60))
                records.push_back(Gps(Ms(0) + t));
            else if (kind >= 6 && seed % 4 != 3)
                records.push_back(External(Ms(0) + t));
        }
        const Written w = WriteRecording(dir.Path(), QStringLiteral("seek%1").arg(seed), records);
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(idx.LoadIndex(w.data, 1, 0, settings), 1) << qPrintable(idx.Error());
        ASSERT_TRUE(idx.IsSorted());
        const Entries e = idx.Entries();
        for (qint64 at = Ms(0) - 2100; at <= Ms(0) + t + 2100; at += 37) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at - Ms(0));
            SYSTEMTIME when = MsToSystemTime(at);
            idx.SeekToTime(at, when);
            EXPECT_EQ(idx.VideoCursor(0), picture(e, at));
            const int a = walkInForce(e, at, [](const QV_FrameHeader& h) { return h.type == FRAME_AUDIO && h.channel == 0; });
            EXPECT_EQ(idx.AudioCursor(0), a);
            EXPECT_EQ(idx.GpsCursor(), walkInForce(e, at, [](const QV_FrameHeader& h) { return h.type == FRAME_GPS; }));
            const int ext = walkInForce(e, at, [](const QV_FrameHeader& h) { return h.type == FRAME_EXTERNAL; });
            EXPECT_EQ(idx.ExternalCursor(), ext);
            idx.SetExternalCursor(7);
            EXPECT_EQ(idx.FindExternalAtTime(at / 1000), external(e, at / 1000, 7));
        }
    }
}

// A recorder that set its clock back while recording: the playback load keeps the file order
// (its pictures decode in it), its range runs from the earliest key picture to the latest
// picture, and the searches of playback stay inside the stretch they start in.
TEST(NavigationClockStep, FileOrderWholeRangeAndSearchesInsideTheirStretch)
{
    // File order: pictures at 0..3.5 s (keys on whole seconds), then the clock back to 1 s:
    // 1..2.5 s. Entry i is picture i.
    std::vector<QV_FrameHeader> records;
    for (qint64 t : {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 1000, 1500, 2000, 2500})
        records.push_back(Video(T(t), t % 1000 == 0 ? FRAME_KIND_I : FRAME_KIND_P));
    testenv::ScratchDir dir;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("step"), records);
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndex(w.data, 1, 0, FrameIndexOptions{}), 1) << qPrintable(idx.Error());
    EXPECT_FALSE(idx.IsSorted());
    for (int i = 0; i < idx.Count(); ++i)
        EXPECT_EQ(idx.Entries()[size_t(i)].header.payloadOffset, w.records[size_t(i)].payloadOffset) << i;
    EXPECT_EQ(idx.StartTime(), T(0));
    EXPECT_EQ(idx.EndTime(), T(3500));

    const struct {
        int from, direction;
        qint64 time;
        int step; // FindClockStep
    } steps[] = {
        {6, 1, T(3600), 8},  {7, 1, T(3600), 8}, {6, 1, T(3200), -1}, // 3.5 s not passed yet
        {9, -1, T(900), 7},  {8, -1, T(900), 7}, {9, -1, T(1200), -1}, {0, 1, T(3400), -1}, {0, 1, T(9000), 8},
    };
    for (const auto& c : steps)
        EXPECT_EQ(idx.FindClockStep(c.from, 0, c.time, c.direction), c.step) << c.from << " " << c.direction;

    // Key pictures of the window up to the step, not past it; any key picture past it.
    EXPECT_EQ(idx.FindNextKeyFrame(5, 0, T(3200), 0), 6);
    EXPECT_EQ(idx.FindNextKeyFrame(6, 0, T(2000), 0), -1) << "2 s comes again after the step";
    EXPECT_EQ(idx.FindNextKeyFrame(6, 0, T(2000), 1), 8);
    // Backward the same: from the second stretch nothing of the first.
    EXPECT_EQ(idx.FindPrevVideoNear(0, 11, T(2000)), 10);
    EXPECT_EQ(idx.FindPrevVideoNear(0, 9, T(3000)), -1);
    EXPECT_EQ(idx.FindPrevVideoNear(0, 7, T(2900)), 6);
    EXPECT_EQ(idx.FindPrevKeyFrameNear(0, 11, T(0), T(9000)), 10);
    EXPECT_EQ(idx.FindPrevKeyFrameNear(0, 10, T(0), T(9000)), 8);
    EXPECT_EQ(idx.FindPrevKeyFrameNear(0, 8, T(0), T(9000)), -1) << "the first stretch lies past the step";
    EXPECT_EQ(idx.FindPrevKeyFrameNear(0, 7, T(0), T(9000)), 6);

    // A seek to a time held twice lands in the first stretch.
    SYSTEMTIME when{};
    idx.SeekToTime(T(1700), when);
    EXPECT_EQ(idx.VideoCursor(0), 2);
}

// A clock set back 2.5 s while recording, with sound and a position; entry i is record i.
//    0 I 0     1 A 0     2 P 0.5   3 I 1     4 A 1     5 P 1.5   6 I 2     7 A 2
//    8 P 2.5   9 I 3    10 A 3    11 P 3.5  -- back --
//   12 A 1    13 I 1    14 P 1.5  15 I 2    16 A 2    17 P 2.5  18 G 2.6  19 I 3
//   20 P 3.5  21 I 4    22 A 4    23 P 4.5
std::vector<QV_FrameHeader> SteppedBack()
{
    std::vector<QV_FrameHeader> r;
    for (qint64 t : {0, 1000, 2000, 3000}) {
        r.push_back(Video(T(t), FRAME_KIND_I));
        r.push_back(Audio(T(t)));
        r.push_back(Video(T(t + 500)));
    }
    r.push_back(Audio(T(1000)));
    for (qint64 t : {1000, 2000, 3000, 4000}) {
        r.push_back(Video(T(t), FRAME_KIND_I));
        if (t == 2000 || t == 4000)
            r.push_back(Audio(T(t)));
        r.push_back(Video(T(t + 500)));
        if (t == 2000)
            r.push_back(Gps(T(2600)));
    }
    return r;
}

// A picture is known by its place in the file: found there, shown from a second before it in
// its own stretch of the recording, with the sound and position in force there, and loaded at
// as a listed recording, where a seek to its time lands in the first pass.
TEST(NavigationClockStep, APictureIsFoundByItsPlaceAndShownFromASecondBeforeInItsStretch)
{
    testenv::ScratchDir dir;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("back"), SteppedBack());
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndex(w.data, 1, 0, FrameIndexOptions{}), 1) << qPrintable(idx.Error());
    ASSERT_EQ(idx.Count(), 24);
    ASSERT_FALSE(idx.IsSorted());
    const auto place = [&](int i) { return PicturePlace::Of(w.data, idx.Entries()[size_t(i)].header); };

    EXPECT_EQ(idx.FindPicture(place(17)), 17);
    EXPECT_EQ(idx.FindPicture(place(8)), 8);
    PicturePlace moved = place(17);
    moved.ms = place(19).ms;
    EXPECT_EQ(idx.FindPicture(moved), -1) << "the place with another time is no picture of the recording";
    EXPECT_FALSE(place(16).IsSet()) << "sound is no picture";

    const std::pair<int, int> before[] = {{19, 17}, {17, 15}, {15, 14}, {13, 13}, {8, 6}, {21, 20}, {16, -1}};
    for (auto [hit, shown] : before)
        EXPECT_EQ(idx.PictureSecondBefore(hit), shown) << hit;

    SYSTEMTIME when{};
    ASSERT_EQ(idx.SeekToPicture(17, when), 1);
    EXPECT_EQ(idx.VideoCursor(0), 17);
    EXPECT_EQ(idx.AudioCursor(0), 16);
    EXPECT_EQ(SystemTimeToMs(when).value_or(0), T(2500));
    ASSERT_EQ(idx.SeekToPicture(14, when), 1);
    EXPECT_EQ(idx.AudioCursor(0), 12) << "the sound written before the stretch's first picture";
    EXPECT_EQ(idx.SeekToPicture(16, when), 0);

    // As a listed recording: the hit at 2.5 s of the second pass shows 2 s of that pass; its
    // time alone shows the first pass.
    CInfoFrameIdx listed(&host);
    SYSTEMTIME at = MsToSystemTime(T(2500));
    ASSERT_EQ(LoadListRecordingAtPicture(listed, at, w.data, 1, FrameIndexOptions{}, place(17)), 1);
    EXPECT_EQ(listed.VideoCursor(0), 15);
    EXPECT_EQ(SystemTimeToMs(at).value_or(0), T(2000));
    at = MsToSystemTime(T(2500));
    ASSERT_EQ(LoadListRecordingAtTime(listed, at, w.data, 0, FrameIndexOptions{}), 1);
    EXPECT_EQ(listed.VideoCursor(0), 6);
    at = MsToSystemTime(T(2500));
    PicturePlace other = place(17);
    other.path = w.data + QStringLiteral(".other");
    ASSERT_EQ(LoadListRecordingAtPicture(listed, at, w.data, 0, FrameIndexOptions{}, other), 1);
    EXPECT_EQ(listed.VideoCursor(0), 6) << "a place of another recording is no place of this one";

    // The event search's entries keep the file order and each picture's place.
    CInfoFrameIdx compact(&host);
    ASSERT_EQ(compact.LoadIndex(w.data, 0, 1, FrameIndexOptions{}), 1) << qPrintable(compact.Error());
    std::vector<quint32> places, expected;
    for (const QV_FrameIdxLite& e : compact.LiteEntries())
        places.push_back(e.payloadOffset);
    for (const QV_FrameHeader& h : w.records)
        if (h.type == FRAME_VIDEO)
            expected.push_back(h.payloadOffset);
    EXPECT_EQ(places, expected);
}

// The range of the backup and the movie export in the recording's order: from its first picture
// (the picture it starts from, else the first at or after its start) to the first picture after
// its end; the sound written just before the first picture goes with it.
TEST(NavigationClockStep, ARangeRunsInFileOrderFromItsFirstPicture)
{
    testenv::ScratchDir dir;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("range"), SteppedBack());
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndex(w.data, 1, 0, FrameIndexOptions{}), 1) << qPrintable(idx.Error());
    const auto& e = idx.Entries();
    const CRecordRange::HeaderAt at = [&](int i, QV_FrameHeader& h) {
        if (i < 0 || i >= int(e.size()))
            return false;
        h = e[size_t(i)].header;
        return true;
    };
    const qint64 s0 = kBaseSeconds;
    const struct {
        const char* name;
        qint64 start, end; // seconds after Ms(0)
        int from;          // entry of the picture it starts from, -1 none
        int firstPicture, firstRecord, end_; // end_: the first entry past the range, -1 none
    } cases[] = {
        {"a typed time: its first pass", 2, 2, -1, 6, 6, 9},
        {"across the step", 2, 3, -1, 6, 6, 21},
        {"from the second pass", 2, 3, 15, 15, 15, 21},
        {"from the middle of a second", 2, 2, 17, 15, 15, 19},
        {"from the stretch's first picture, its sound before it", 1, 1, 13, 13, 12, 15},
        {"from a picture of a later second", 1, 2, 15, 13, 12, 19},
        {"to the end of the recording", 4, 9, -1, 21, 21, -1},
        {"after the recording", 5, 9, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PicturePlace from = c.from < 0 ? PicturePlace{} : PicturePlace::Of(w.data, e[size_t(c.from)].header);
        const CRecordRange range(s0 + c.start, s0 + c.end, from);
        const int first = range.FirstPicture(at, int(e.size()), w.data);
        EXPECT_EQ(first, c.firstPicture);
        EXPECT_EQ(range.FirstRecord(at, first), c.firstRecord);
        int end = -1;
        for (int i = std::max(first, 0); first >= 0 && i < int(e.size()) && end < 0; ++i)
            if (range.EndsAt(e[size_t(i)].header))
                end = i;
        EXPECT_EQ(end, c.end_);
        // Of another recording, or another time, the place names nothing here: the time rule.
        if (c.from >= 0) {
            const CRecordRange elsewhere(s0 + c.start, s0 + c.end, from);
            const int byTime = CRecordRange(s0 + c.start, s0 + c.end).FirstPicture(at, int(e.size()), w.data);
            EXPECT_EQ(elsewhere.FirstPicture(at, int(e.size()), w.data + QStringLiteral("x")), byTime);
        }
    }
}

TEST(NavigationExternal, RecordOfTheSecondInWholeSeconds)
{
    testenv::ScratchDir dir;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("ext"),
                                     {Video(Ms(0), FRAME_KIND_I), External(Ms(0, 400)), External(Ms(1, 400)),
                                      Video(Ms(2), FRAME_KIND_I), External(Ms(2, 400))});
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndex(w.data, 1, 0, settings), 1) << qPrintable(idx.Error());
    const struct {
        qint64 second;
        int cursor;
    } cases[] = {
        {-1, -1}, {0, 1}, {1, 2},
        {2, 4}, {9, 4}, // the last record stands for the rest
    };
    for (const auto& c : cases) {
        idx.SetExternalCursor(-1);
        EXPECT_EQ(idx.FindExternalAtTime(kBaseSeconds + c.second), c.cursor) << c.second;
    }
    idx.SetExternalCursor(4);
    ASSERT_EQ(idx.FindExternalAtTime(kBaseSeconds - 5), 4) << "nothing matched: the cursor stays";
    const QByteArrayView record = idx.ReadExternalRecord(-1);
    EXPECT_EQ(record.toByteArray(), PayloadOf(4, 16));
}

// --- Payload reads --------------------------------------------------------------------------

TEST_F(Navigation, PayloadReadsAreBoundedToTheFileAndTheChannels)
{
    // The entries are in file order here, so entry i carries record i's payload.
    for (int i = 0; i < m_idx.Count(); ++i) {
        const bool video = m_idx.Entries()[size_t(i)].header.type == FRAME_VIDEO;
        const QByteArrayView p = video ? m_idx.ReadVideoFrame(i, 0) : m_idx.ReadAudioPayload(0, i);
        ASSERT_FALSE(p.isNull()) << i;
        EXPECT_EQ(p.toByteArray(), PayloadOf(i, 16)) << i;
    }
    m_idx.SetVideoCursor(0, 4);
    EXPECT_EQ(m_idx.ReadVideoFrame(-1, 0).toByteArray(), PayloadOf(4, 16)) << "the cursor's picture";
    EXPECT_TRUE(m_idx.ReadVideoFrame(0, 1).isNull()) << "channel 1 of a one-channel index";
    EXPECT_TRUE(m_idx.ReadVideoFrame(-1, -1).isNull());
    EXPECT_TRUE(m_idx.ReadVideoFrame(11, 0).isNull());
    m_idx.SetVideoCursor(0, -1);
    EXPECT_TRUE(m_idx.ReadVideoFrame(-1, 0).isNull());

    // A payload that runs past the end of a cut data file is not read.
    {
        QFile f(m_written.data);
        ASSERT_TRUE(f.resize(qint64(m_written.records[10].payloadOffset) + 8));
    }
    CInfoFrameIdx cut(&m_host);
    ASSERT_EQ(cut.LoadIndex(m_written.data, 1, 0, m_settings), 1);
    EXPECT_TRUE(cut.ReadVideoFrame(10, 0).isNull());
    EXPECT_EQ(cut.ReadVideoFrame(9, 0).toByteArray(), PayloadOf(9, 16));
    cut.Reset();
    EXPECT_TRUE(cut.ReadVideoFrame(0, 0).isNull()) << "no data file after Reset";
}

// --- An index that is not the data file's all through ---------------------------------------

// A recorder that loses power can leave the index short of its data file, or at its full length
// with records it never wrote (zeros, 0xFF, old bytes); a user can copy another recording's
// index beside a data file; a data file can be cut under a whole index. Every load uses the
// index's records up to the last one that can be this data file's and goes on from the data
// file to its last whole record (as the rebuild reads it); an index with no such record, or
// one whose records do not stand in the data file, is rebuilt as a missing one.
TEST(NavigationUnusableIndex, EveryLoadReachesTheLastWholeRecordOfTheDataFile)
{
    constexpr qint64 kHead = 36, kRecord = 117;
    enum Fill { Keep, Zeros, Ones, Random, Other };
    const struct {
        const char* what;
        qint64 indexSize;   // bytes of the index that are left; -1 all
        Fill fill;          // what the index's records hold from `from` on
        int from;
        qint64 dataPayload; // bytes of the last record's payload the data file keeps; -1 all
        int entries;        // records playback holds: the first ones of the timeline
        bool rebuilt;       // from the data file, the index being no use
        int to = -1;        // Other: its records up to this one (-1 all)
        int otherPayload = 16; // Other: the payload size of its records
    } cases[] = {
        {"cut inside a record", kHead + 5 * kRecord + 58, Keep, 0, -1, 11, false},
        {"cut after a whole record", kHead + 5 * kRecord, Keep, 0, -1, 11, false},
        {"one record left", kHead + kRecord, Keep, 0, -1, 11, false},
        {"the data file cut inside its last payload too", kHead + 5 * kRecord + 58, Keep, 0, 8, 10, false},
        {"the data file cut under a whole index", -1, Keep, 0, 8, 10, false},
        {"records zeroed from the sixth", -1, Zeros, 5, -1, 11, false},
        {"records 0xFF from the sixth", -1, Ones, 5, -1, 11, false},
        {"random records from the sixth", -1, Random, 5, -1, 11, false},
        {"records zeroed from the second, the data file cut", -1, Zeros, 1, 8, 10, false},
        {"every record zeroed", -1, Zeros, 0, -1, 11, true},
        {"every record 0xFF", -1, Ones, 0, -1, 11, true},
        {"every record random", -1, Random, 0, -1, 11, true},
        // Records of another recording in the same layout give themselves away by their times;
        // in another layout, by where they stand. Those after them come from the data file.
        {"records of another recording from the sixth", -1, Other, 5, -1, 11, false},
        {"a stretch of another recording's records, then its own", -1, Other, 3, -1, 11, false, 7},
        {"the same in another layout", -1, Other, 3, -1, 11, false, 7, 20},
        {"a stretch of another recording's records from the second", -1, Other, 1, -1, 11, false, 4},
        {"a stretch of another recording's records, the data file cut", -1, Other, 3, 8, 10, false, 7, 20},
        {"the index of another recording", -1, Other, 0, -1, 11, true},
        {"the index of another recording, cut", kHead + 5 * kRecord + 58, Other, 0, -1, 11, true},
    };
    FrameIndexOptions settings;
    FakeHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::ScratchDir dir;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("cut"), Timeline());
        QByteArray index;
        {
            QFile f(w.index);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            index = f.readAll();
        }
        if (c.fill == Other) {
            // The same layout 100 s later: the offsets agree, the records do not.
            std::vector<QV_FrameHeader> later = Timeline();
            for (QV_FrameHeader& h : later)
                h.seconds += 100;
            WriteOptions o;
            o.payloadSize = c.otherPayload;
            const Written other = WriteRecording(dir.Path(), QStringLiteral("other"), later, o);
            QFile f(other.index);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray otherIndex = f.readAll();
            const qsizetype from = kHead + c.from * kRecord;
            const qsizetype to = c.to < 0 ? otherIndex.size() : kHead + c.to * kRecord;
            index.replace(from, to - from, otherIndex.mid(from, to - from));
            // Rising offsets inside the data file, as a card's file system leaves them.
            for (qsizetype at = from; at < to; at += kRecord)
                ASSERT_LT(qint64(U32At(index, at + 9)), QFileInfo(w.data).size());
        }
        quint32 seed = 7;
        for (qsizetype i = kHead + c.from * kRecord; c.fill != Keep && c.fill != Other && i < index.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            index[i] = char(c.fill == Zeros ? 0x00 : c.fill == Ones ? 0xFF : seed >> 24);
        }
        if (c.indexSize >= 0)
            index.truncate(c.indexSize);
        {
            QFile f(w.index);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(index) == index.size());
        }
        if (c.dataPayload >= 0) {
            ASSERT_TRUE(QFile::resize(w.data, qint64(w.records.back().payloadOffset) + c.dataPayload));
        }

        CInfoFrameIdx idx(&host);
        ASSERT_EQ(idx.LoadIndex(w.data, 1, 0, settings), 1) << qPrintable(idx.Error());
        ASSERT_EQ(idx.Count(), c.entries);
        EXPECT_EQ(idx.TempIndexPath().isEmpty(), !c.rebuilt);
        // Picture by picture from the first, as playback steps: to the last whole one, whose
        // payload reads, each at its own time.
        int last = idx.VideoCursor(0);
        int pictures = last >= 0;
        for (int next; (next = idx.FindNextOfType(last, FRAME_VIDEO, 0)) >= 0; ++pictures)
            last = next;
        int expectedLast = c.entries - 1;
        while (w.records[size_t(expectedLast)].type != FRAME_VIDEO)
            --expectedLast;
        ASSERT_EQ(last, expectedLast);
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(EntryMs(idx.Entries()[size_t(i)]), w.records[size_t(i)].UtcMs()) << i;
        EXPECT_EQ(idx.EndTime(), w.records[size_t(last)].UtcMs());
        EXPECT_EQ(idx.VideoTotal(0), pictures);
        EXPECT_EQ(idx.ReadVideoFrame(last, 0).toByteArray(), PayloadOf(last, 16));
        SYSTEMTIME when{};
        idx.SeekToTime(idx.EndTime() + 1500, when); // past the end: the last picture
        EXPECT_EQ(idx.VideoCursor(0), last);

        // The search's light load holds the same pictures; the backup's raw load and the
        // movie's export load every record of the data file.
        CInfoFrameIdx light(&host);
        ASSERT_EQ(light.LoadIndex(w.data, 0, 1, settings), 1) << qPrintable(light.Error());
        EXPECT_EQ(int(light.LiteEntries().size()), pictures);
        EXPECT_EQ(light.EndTime(), idx.EndTime());
        CInfoFrameIdx raw(&host);
        ASSERT_EQ(raw.LoadIndex(w.data, 0, 0, settings), 1) << qPrintable(raw.Error());
        ASSERT_EQ(raw.Count(), c.entries);
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(raw.Entries()[size_t(i)].header.payloadOffset, w.records[size_t(i)].payloadOffset) << i;
        CInfoFrameIdx movie(&host);
        ASSERT_EQ(movie.LoadIndexForExport(w.data, settings), 1) << qPrintable(movie.Error());
        ASSERT_EQ(movie.Count(), c.entries);
        EXPECT_EQ(EntryMs(movie.Entries().back()), w.records[size_t(c.entries - 1)].UtcMs());
    }
}

// A card's file system that cross-links a cluster hands an index a 4 KiB block of another
// recording's index at the same place. Its records rise and lie inside the data file; the
// record that runs into the block holds its bytes from the block's edge on. Every load holds
// the records of the data file, each with its own time and event word, as playback plays them.
TEST(NavigationCrossLinkedIndex, ABlockOfAnotherRecordingsIndexGivesNoRecordOfIt)
{
    constexpr qint64 kBlock = 4096;
    // Pictures and sound, 20 a second, past the first piece of records an index is read in.
    auto timeline = [](qint64 shift, quint16 event) {
        std::vector<QV_FrameHeader> records;
        for (int i = 0; i < 8300; ++i) {
            QV_FrameHeader h = i % 2 ? Audio(Ms(shift, 0) + i * 50) : Video(Ms(shift, 0) + i * 50, i % 20 ? FRAME_KIND_P : FRAME_KIND_I);
            h.eventFlags = event;
            h.accelX = qint16(i % 100);
            records.push_back(h);
        }
        return records;
    };
    const struct {
        const char* what;
        qint64 block;     // the index file's block taken from the other's index
        int otherPayload; // the same layout (16), or another
        bool rebuilt;     // its first record is the other's: the index is no use
    } cases[] = {
        {"the second block, same layout", 1, 16, false},
        {"the second block, another layout", 1, 20, false},
        {"a block in the middle, same layout", 60, 16, false},
        // The record before the block ends the first piece read: the index is read again.
        {"the block at the edge of the first piece read, same layout", (36 + 8192 * 117) / kBlock, 16, false},
        {"the block at the edge of the first piece read, another layout", (36 + 8192 * 117) / kBlock, 20, false},
        {"the first block", 0, 16, true},
    };
    FrameIndexOptions settings;
    FakeHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::ScratchDir dir;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("own"), timeline(0, 0));
        WriteOptions o;
        o.payloadSize = c.otherPayload;
        const Written other = WriteRecording(dir.Path(), QStringLiteral("other"), timeline(600, EVENT_SHOCK), o);
        QByteArray index = testenv::ReadAll(w.index);
        const QByteArray otherIndex = testenv::ReadAll(other.index);
        const qsizetype at = qsizetype(c.block * kBlock);
        ASSERT_LE(at + kBlock, index.size());
        index.replace(at, kBlock, otherIndex.mid(at, kBlock));
        ASSERT_TRUE(testenv::WriteAll(w.index, index));

        auto expectOwn = [&](const QV_FrameHeader& h, const QV_FrameHeader& want, size_t i) {
            EXPECT_EQ(h.UtcMs(), want.UtcMs()) << i;
            EXPECT_EQ(h.payloadOffset, want.payloadOffset) << i;
            EXPECT_EQ(h.eventFlags, 0) << i;
            EXPECT_EQ(h.accelX, want.accelX) << i;
        };
        CInfoFrameIdx playback(&host);
        ASSERT_EQ(playback.LoadIndex(w.data, 1, 0, settings), 1) << qPrintable(playback.Error());
        EXPECT_EQ(playback.TempIndexPath().isEmpty(), !c.rebuilt);
        ASSERT_EQ(size_t(playback.Count()), w.records.size());
        for (size_t i = 0; i < w.records.size(); ++i)
            expectOwn(playback.Entries()[i].header, w.records[i], i);
        EXPECT_EQ(playback.EndTime(), w.records[w.records.size() - 2].UtcMs());

        CInfoFrameIdx light(&host);
        ASSERT_EQ(light.LoadIndex(w.data, 0, 1, settings), 1) << qPrintable(light.Error());
        ASSERT_EQ(light.LiteEntries().size(), w.records.size() / 2);
        for (size_t i = 0; i < light.LiteEntries().size(); ++i) {
            const QV_FrameIdxLite& e = light.LiteEntries()[i];
            EXPECT_EQ(qint64(quint32(e.localSeconds)) * 1000 + e.milliseconds, w.records[2 * i].UtcMs()) << i;
            EXPECT_EQ(e.eventFlags, 0) << i;
        }
        CInfoFrameIdx raw(&host);
        ASSERT_EQ(raw.LoadIndex(w.data, 0, 0, settings), 1) << qPrintable(raw.Error());
        ASSERT_EQ(size_t(raw.Count()), w.records.size());
        for (size_t i = 0; i < w.records.size(); ++i)
            expectOwn(raw.Entries()[i].header, w.records[i], i);
        CInfoFrameIdx movie(&host);
        ASSERT_EQ(movie.LoadIndexForExport(w.data, settings), 1) << qPrintable(movie.Error());
        ASSERT_EQ(size_t(movie.Count()), w.records.size());
        for (size_t i = 0; i < w.records.size(); ++i)
            expectOwn(movie.Entries()[i].header, w.records[i], i);
    }
}

TEST(NavigationSound, ReadAudioFrameCopiesAtMostTheCallersCapacityAndStopsAtAGap)
{
    testenv::ScratchDir dir;
    WriteOptions o;
    o.payloadSize = 1200;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("snd"),
                                     {Video(Ms(0), FRAME_KIND_I), Audio(Ms(0, 100)), Audio(Ms(0, 200)), Audio(Ms(2))}, o);
    for (int channel : {0, -1, 1}) {
        FrameIndexOptions settings;
        settings.audioChannel = channel;
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(idx.LoadIndex(w.data, 1, 0, settings), 1);
        idx.SetAudioCursor(0, -1);
        std::vector<quint8> buffer(800 + 16, 0xEE);
        std::vector<int> got;
        for (int n; (n = idx.ReadAudioFrame(settings.audioChannel, buffer.data(), 800)) > 0;) {
            got.push_back(n);
            ASSERT_LE(got.size(), 5u);
        }
        EXPECT_EQ(buffer[800], 0xEE) << "nothing past the capacity";
        if (channel == 0) {
            EXPECT_EQ(got, (std::vector<int>{800, 800})) << "the block 1800 ms later is past a gap";
            EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer.data()), 800), PayloadOf(2, 1200).left(800));
            EXPECT_EQ(idx.AudioCursor(0), 2);
        } else {
            EXPECT_TRUE(got.empty()) << "AUDIOCH " << channel << " plays nothing";
        }
    }
}

TEST(NavigationSound, GatheringStaysInsideItsBufferAndStartsAtTheSeekTime)
{
    testenv::ScratchDir dir;
    std::vector<QV_FrameHeader> recs{Video(Ms(0), FRAME_KIND_I)};
    for (int i = 0; i < 30; ++i)
        recs.push_back(Audio(Ms(0, 0) + 100 * i));
    const struct {
        int payload;
        std::vector<int> firstBlocks; // file positions gathered by consecutive calls
    } cases[] = {
        {1200, {1, 2, 3, 4, 5, 6}},                 // a seventh would not fit in 8000 bytes
        {800, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},     // ten fill it exactly
        {500, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},     // never more than ten
        {9000, {}},                                 // one block too big for the buffer
    };
    for (const auto& c : cases) {
        WriteOptions o;
        o.payloadSize = c.payload;
        const Written w = WriteRecording(dir.Path(), QStringLiteral("g%1").arg(c.payload), recs, o);
        FrameIndexOptions settings;
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(idx.LoadIndexForExport(w.data, settings), 1) << qPrintable(idx.Error());
        const QByteArrayView got = idx.CollectAudioFrames(0, 0);
        if (c.firstBlocks.empty()) {
            EXPECT_TRUE(got.isNull());
            EXPECT_EQ(idx.CollectedAudioBytes(), 0);
            continue;
        }
        ASSERT_EQ(got.size(), CInfoFrameIdx::kAudioCollectSize);
        QByteArray want;
        for (int i : c.firstBlocks)
            want += PayloadOf(i, c.payload);
        EXPECT_EQ(idx.CollectedAudioBytes(), want.size()) << c.payload;
        EXPECT_EQ(got.first(want.size()).toByteArray(), want) << c.payload;
        EXPECT_EQ(got.sliced(want.size()).count('\0'), CInfoFrameIdx::kAudioCollectSize - want.size()) << "zeroed";
        // The next call goes on after the last block gathered.
        const QByteArrayView next = idx.CollectAudioFrames(0, 0);
        ASSERT_FALSE(next.isNull());
        EXPECT_EQ(next.first(c.payload).toByteArray(), PayloadOf(c.firstBlocks.back() + 1, c.payload));
    }

    // With the seek flag the gathering starts at the block after the time, once.
    WriteOptions o;
    o.payloadSize = 800;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("seek"), recs, o);
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndexForExport(w.data, settings), 1);
    idx.SetAudioSeekFlag(1);
    QByteArrayView got = idx.CollectAudioFrames(0, Ms(1, 550)); // blocks start at 1500 and 1600
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got.first(800).toByteArray(), PayloadOf(17, 800)) << "the block starting at 1600";
    EXPECT_EQ(idx.AudioSeekFlag(), 0);
    idx.SetAudioSeekFlag(1);
    EXPECT_TRUE(idx.CollectAudioFrames(0, Ms(9)).isNull()) << "no sound at that time";
    EXPECT_EQ(idx.AudioSeekFlag(), 0);
}

// --- Export load ----------------------------------------------------------------------------

struct Card {
    testenv::ScratchDir dir;
    cardgen::CardManifest manifest;
};

const Card& SoundCard(const std::string& key, const std::function<void(cardgen::Scenario&)>& adjust = {})
{
    static std::map<std::string, std::unique_ptr<Card>> cards;
    auto& card = cards[key];
    if (!card) {
        av_log_set_level(AV_LOG_ERROR);
        cardgen::Scenario s;
        s.seed = 11;
        s.durationSeconds = 6;
        s.width = 352;
        s.height = 240;
        s.fps = 5;
        s.gop = 5;
        s.gpsRate = 2;
        s.eventCount = 0;
        s.layout = cardgen::Layout::Flat;
        if (adjust)
            adjust(s);
        card = std::make_unique<Card>();
        QString error;
        EXPECT_TRUE(cardgen::GenerateCard(s, card->dir.Path(), &error, &card->manifest)) << qPrintable(error);
    }
    return *card;
}

qint64 LocalMs(const QV_FrameHeader& h) { return h.UtcMs() + qint64(h.utcOffsetMinutes) * 60000; }

TEST(ExportLoad, PicturesAndSoundInFileOrderWithSizeRateAndSound)
{
    for (bool withIndex : {true, false}) {
        const Card& card = SoundCard(withIndex ? "plain" : "no index", [&](cardgen::Scenario& s) {
            s.variants.missingIndex = !withIndex;
            s.channels = 2;
        });
        const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
        FrameIndexOptions settings;
        FakeHost host;
        CInfoFrameIdx idx(&host);
        ASSERT_EQ(idx.LoadIndexForExport(r.dataPath, settings), 1) << qPrintable(idx.Error());
        std::vector<quint32> want, got;
        for (const QV_FrameHeader& h : r.records)
            if (h.type == FRAME_VIDEO || h.type == FRAME_AUDIO)
                want.push_back(h.payloadOffset);
        for (const QV_FrameIdx& e : idx.Entries())
            got.push_back(e.header.payloadOffset);
        EXPECT_EQ(got, want) << "every channel, file order";
        EXPECT_EQ(EntryMs(idx.Entries().front()), LocalMs(r.records.front()));
        EXPECT_EQ(idx.PictureWidth(), 352);
        EXPECT_EQ(idx.PictureHeight(), 240);
        EXPECT_EQ(idx.RecordedFrameRate(), 5);
        EXPECT_TRUE(idx.HasAudio());
        EXPECT_EQ(idx.ChannelCount(), 1);
        EXPECT_EQ(idx.TempIndexPath().isEmpty(), withIndex) << "a missing index is rebuilt";
        EXPECT_FALSE(idx.ReadVideoFrame(0, 0).isNull());
    }
}

TEST(ExportLoad, AskedForThePassword)
{
    ForgetPassword fresh;
    testenv::ScratchDir dir;
    WriteOptions o;
    o.password = 2468;
    const Written w = WriteRecording(dir.Path(), QStringLiteral("p"), {Video(Ms(0), FRAME_KIND_I), Audio(Ms(0, 1))}, o);
    FrameIndexOptions settings;
    FakeHost host;
    host.answers = {std::nullopt, 2468};
    CInfoFrameIdx idx(&host);
    EXPECT_EQ(idx.LoadIndexForExport(w.data, settings), 0);
    EXPECT_EQ(idx.Count(), 0);
    EXPECT_FALSE(idx.IsDataFileOpen());
    EXPECT_EQ(idx.LoadIndexForExport(w.data, settings), 1);
    EXPECT_EQ(host.prompts, 2);
}

TEST(ExportLoad, StartingMidFileGathersTheSoundOfThatTime)
{
    const Card& card = SoundCard("plain", [](cardgen::Scenario& s) {
        s.variants.missingIndex = false;
        s.channels = 2;
    });
    const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndexForExport(r.dataPath, settings), 1) << qPrintable(idx.Error());
    const qint64 at = idx.StartTime() + 2550;
    // The first block that starts after the time, as the recorder wrote it.
    size_t expected = 0, first = 0;
    bool seenFirst = false;
    for (size_t i = 0; i < r.records.size(); ++i) {
        if (r.records[i].type != FRAME_AUDIO)
            continue;
        if (!seenFirst) {
            first = i;
            seenFirst = true;
        }
        if (LocalMs(r.records[i]) > at) {
            expected = i;
            break;
        }
    }
    ASSERT_GT(expected, first);
    idx.SetAudioSeekFlag(1);
    const QByteArrayView got = idx.CollectAudioFrames(0, at);
    ASSERT_FALSE(got.isNull());
    const int size = int(r.records[expected].payloadSize);
    EXPECT_EQ(cardgen::PayloadHash(got.first(size)), r.payloadHashes[expected]);
    EXPECT_NE(cardgen::PayloadHash(got.first(size)), r.payloadHashes[first]) << "not the sound of the file's start";
}

// --- Two threads on one index ---------------------------------------------------------------

TEST(NavigationThreads, PicturesOnOneThreadAndSoundOnAnotherReadTheRightBytes)
{
    const Card& card = SoundCard("threads", [](cardgen::Scenario& s) {
        s.durationSeconds = 4;
        s.fps = 10;
        s.gop = 10;
    });
    const cardgen::ManifestRecording& r = card.manifest.recordings.at(0);
    std::map<quint32, quint64> hashByOffset;
    std::vector<quint64> soundHashes;
    for (size_t i = 0; i < r.records.size(); ++i) {
        hashByOffset[r.records[i].payloadOffset] = r.payloadHashes[i];
        if (r.records[i].type == FRAME_AUDIO)
            soundHashes.push_back(r.payloadHashes[i]);
    }
    FrameIndexOptions settings;
    settings.audioChannel = 0;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndex(r.dataPath, 1, 0, settings), 1) << qPrintable(idx.Error());

    // Each thread goes on until both have made their passes, so the reads overlap however the
    // threads are scheduled.
    constexpr int kPasses = 50;
    std::atomic<int> picturePasses{0}, soundPasses{0};
    const auto going = [&] { return picturePasses < kPasses || soundPasses < kPasses; };
    std::atomic<int> videoErrors{0}, soundErrors{0}, videoReads{0}, soundReads{0};
    std::thread pictures([&] {
        for (; going(); ++picturePasses)
            for (int i = 0; i < idx.Count(); ++i) {
                const QV_FrameIdx& e = idx.Entries()[size_t(i)];
                if (e.header.type != FRAME_VIDEO)
                    continue;
                idx.SetVideoCursor(0, i);
                const QByteArrayView p = idx.ReadVideoFrame(-1, 0);
                if (p.isNull() || cardgen::PayloadHash(p) != hashByOffset[e.header.payloadOffset])
                    ++videoErrors;
                ++videoReads;
                (void)idx.AudioCursor(0); // the interface thread looks at the sound cursor too
            }
    });
    std::thread sound([&] {
        std::vector<quint8> buffer(4096);
        for (; going(); ++soundPasses) {
            idx.SetAudioCursor(0, -1);
            for (size_t k = 0;; ++k) {
                const int n = idx.ReadAudioFrame(settings.audioChannel, buffer.data(), int(buffer.size()));
                if (n == 0) {
                    if (k != soundHashes.size())
                        ++soundErrors;
                    break;
                }
                if (k >= soundHashes.size() || cardgen::PayloadHash(QByteArrayView(buffer.data(), n)) != soundHashes[k])
                    ++soundErrors;
                ++soundReads;
            }
        }
    });
    pictures.join();
    sound.join();
    EXPECT_EQ(videoErrors, 0);
    EXPECT_EQ(soundErrors, 0);
    EXPECT_GT(videoReads, 100);
    EXPECT_GT(soundReads, 100);
}

// --- Listed recordings by time --------------------------------------------------------------

// Pictures every 500 ms from 14:24:10.500 to 14:28:00 local (offset 0), with sound.
Written ListedRecording(const QString& folder, const QString& title)
{
    const qint64 start = qint64(1715696650) * 1000 + 500; // 2024-05-14 14:24:10.500 UTC
    const qint64 end = qint64(1715696880) * 1000;         // 14:28:00
    std::vector<QV_FrameHeader> recs;
    for (qint64 t = start; t <= end; t += 100) {
        if ((t - start) % 500 == 0)
            recs.push_back(Video(t, (t - start) % 2000 == 0 ? FRAME_KIND_I : FRAME_KIND_P));
        recs.push_back(Audio(t));
    }
    return WriteRecording(folder, title, recs);
}

SYSTEMTIME At(int h, int m, int s, int ms) { return SYSTEMTIME{2024, 5, 2, 14, quint16(h), quint16(m), quint16(s), quint16(ms)}; }

TEST(ListLookup, LoadsTheListedRecordingAtATimeAndClampsToItsFirstSecond)
{
    testenv::ScratchDir dir;
    const Written w = ListedRecording(dir.Path(), QStringLiteral("0000000007_20240514_142410_001"));
    const struct {
        SYSTEMTIME asked;
        int result;
        SYSTEMTIME shown; // the time of the picture chosen
        SYSTEMTIME sound; // the start of the sound block in force
    } cases[] = {
        // All zero, or before the first picture: 10.999, the end of the first second, is sought.
        {SYSTEMTIME{}, 1, At(14, 24, 10, 500), At(14, 24, 10, 900)},
        {At(14, 24, 10, 200), 1, At(14, 24, 10, 500), At(14, 24, 10, 900)},
        {At(14, 24, 9, 0), 1, At(14, 24, 10, 500), At(14, 24, 10, 900)},
        // The first picture less than a second before the time.
        {At(14, 26, 0, 700), 1, At(14, 26, 0, 0), At(14, 26, 0, 700)},
        {At(14, 28, 0, 900), 1, At(14, 28, 0, 0), At(14, 27, 59, 900)},
        // After the recording: loaded, then refused.
        {At(14, 28, 1, 0), 0, At(14, 28, 1, 0), {}},
        {At(14, 30, 0, 0), 0, At(14, 30, 0, 0), {}},
    };
    FrameIndexOptions settings;
    for (const auto& c : cases) {
        FakeHost host;
        CInfoFrameIdx idx(&host);
        SYSTEMTIME when = c.asked;
        EXPECT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), c.result);
        EXPECT_EQ(when, c.shown) << c.asked.wMinute << ":" << c.asked.wSecond << "." << c.asked.wMilliseconds;
        if (c.result) {
            ASSERT_GE(idx.AudioCursor(0), 0);
            EXPECT_EQ(MsToSystemTime(EntryMs(idx.Entries()[size_t(idx.AudioCursor(0))])), c.sound)
                << c.asked.wMinute << ":" << c.asked.wSecond;
        }
        EXPECT_EQ(idx.GetFilePath(), w.data) << "the recording is loaded either way";
    }
}

TEST(ListLookup, TheLoadedRecordingIsSoughtWithoutReadingItAgain)
{
    testenv::ScratchDir dir;
    const Written w = ListedRecording(dir.Path(), QStringLiteral("0000000007_20240514_142410_001"));
    const Written other = ListedRecording(dir.Path(), QStringLiteral("0000000008_20240514_142410_001"));
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    SYSTEMTIME when{};
    ASSERT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), 1);
    // With the index gone from disk only a seek can succeed.
    ASSERT_TRUE(QFile::rename(w.index, w.index + QStringLiteral(".away")));
    ASSERT_TRUE(QFile::rename(w.data, w.data + QStringLiteral(".away")));
    when = At(14, 27, 0, 250);
    EXPECT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), 1);
    EXPECT_EQ(when, At(14, 26, 59, 500));
    // A time after the recording is judged on the loaded index: nothing is read and the
    // cursors stay on the picture chosen before; a time before it seeks to its first second.
    const int video = idx.VideoCursor(0), sound = idx.AudioCursor(0);
    for (const SYSTEMTIME& after : {At(14, 28, 1, 0), At(14, 30, 0, 0)}) {
        when = after;
        EXPECT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), 0);
        EXPECT_EQ(when, after);
        EXPECT_EQ(idx.GetFilePath(), w.data);
        EXPECT_EQ(idx.VideoCursor(0), video);
        EXPECT_EQ(idx.AudioCursor(0), sound);
    }
    when = At(14, 24, 9, 0);
    EXPECT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), 1);
    EXPECT_EQ(when, At(14, 24, 10, 500));
    when = At(14, 27, 0, 250);
    EXPECT_EQ(LoadListRecordingAtTime(idx, when, w.data, 1, settings), 0) << "a reload reads the files again";
    // Another path is loaded, not sought in the index that holds this one.
    ASSERT_TRUE(QFile::rename(w.index + QStringLiteral(".away"), w.index));
    ASSERT_TRUE(QFile::rename(w.data + QStringLiteral(".away"), w.data));
    when = SYSTEMTIME{};
    ASSERT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), 1);
    when = At(14, 27, 0, 250);
    EXPECT_EQ(LoadListRecordingAtTime(idx, when, other.data, 0, settings), 1);
    EXPECT_EQ(idx.GetFilePath(), other.data);
}

TEST(ListLookup, AcrossAnHourChangeAndFromTheMddTwin)
{
    testenv::ScratchDir dir;
    const qint64 start = qint64(1715698790) * 1000; // 14:59:50
    std::vector<QV_FrameHeader> recs;
    for (qint64 t = start; t <= start + 20000; t += 250)
        recs.push_back(Video(t, (t - start) % 1000 == 0 ? FRAME_KIND_I : FRAME_KIND_P));
    const Written w = WriteRecording(dir.Path(), QStringLiteral("0000000009_20240514_145950_001"), recs);
    ASSERT_TRUE(QFile::rename(w.data, ReplaceRecordingExtension(w.data, QStringLiteral("mdt"), QStringLiteral("mdd"))));
    FrameIndexOptions settings;
    FakeHost host;
    CInfoFrameIdx idx(&host);
    SYSTEMTIME when = At(15, 0, 5, 100);
    ASSERT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), 1) << qPrintable(idx.Error());
    EXPECT_EQ(when, At(15, 0, 4, 250));
    EXPECT_FALSE(idx.ReadVideoFrame(-1, 0).isNull()) << "payloads come from the .mdd";
    when = At(14, 59, 55, 600);
    EXPECT_EQ(LoadListRecordingAtTime(idx, when, w.data, 0, settings), 1);
    EXPECT_EQ(when, At(14, 59, 54, 750));
}

class FakeLists : public IRecordingLists {
public:
    int SourceMode() const override { return mode; }
    int ShownList() const override { return shown; }
    QStringList List(int selector) const override
    {
        return selector == LIST_NORMAL ? normal : selector == LIST_EVENT ? event : selector == LIST_FILES ? files : QStringList();
    }
    void SetFileArray(const QStringList&) override {}
    QStringList FileArray() const override { return {}; }
    void ResetLists() override {}
    int PlayAdjacentFile(int) override { return 0; }

    int mode = 2;
    int shown = LIST_NORMAL;
    QStringList normal{"/c/a.mdt", "/c/b.mdt", "/c/a.mdt", "/c/c.mdt"}, event{"/c/e1.mdt", "/c/e2.mdt"}, files;
};

TEST(ListLookup, FollowingRecordingsOfTheListShown)
{
    const struct {
        int mode;
        int shown;
        const char* path;
        const char* following;
    } cases[] = {
        {2, IRecordingLists::LIST_NORMAL, "/c/a.mdt", "/c/b.mdt /c/a.mdt /c/c.mdt"}, // the first equal entry counts
        {2, IRecordingLists::LIST_NORMAL, "/c/c.mdt", ""},         // the last one
        {2, IRecordingLists::LIST_NORMAL, "/c/e1.mdt", ""},        // in another list than the one shown
        {2, IRecordingLists::LIST_NORMAL, "/C/A.MDT", ""},         // whole text, case included
        {2, IRecordingLists::LIST_EVENT, "/c/e1.mdt", "/c/e2.mdt"},
        {2, IRecordingLists::LIST_FILES, "/c/a.mdt", ""},
        {0, IRecordingLists::LIST_NORMAL, "/c/a.mdt", ""},         // no recording source
    };
    FakeLists lists;
    for (const auto& c : cases) {
        lists.mode = c.mode;
        lists.shown = c.shown;
        EXPECT_EQ(FindFollowingRecordingFiles(&lists, QLatin1String(c.path)).join(' '), QLatin1String(c.following)) << c.path;
    }
    lists.mode = 2;
    lists.shown = IRecordingLists::LIST_NORMAL;
    EXPECT_EQ(FindFollowingRecordingFiles(nullptr, QStringLiteral("/c/b.mdt")), QStringList()) << "no lists";
}

TEST(ListLookup, StartTextComesFromTheFileTitle)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("0000000042_20240514_142410_001.mdt"));
    ASSERT_TRUE(testenv::WriteAll(path, "x"));
    EXPECT_EQ(GetRecordingStartText(path), QStringLiteral("20240514_142410"));
    EXPECT_EQ(GetRecordingStartText(dir.File(QStringLiteral("0000000043_20240514_150000_001.mdt"))), QString());
}

} // namespace

TEST(NavigationThreads, ReadersOnAnotherThreadSurviveReloadsAndResets)
{
    testenv::ScratchDir dir;
    std::vector<QV_FrameHeader> small{Video(Ms(0), FRAME_KIND_I), Video(Ms(1))};
    std::vector<QV_FrameHeader> large;
    for (int i = 0; i < 400; ++i)
        large.push_back(Video(Ms(0) + i * 100, i % 10 == 0 ? FRAME_KIND_I : FRAME_KIND_P));
    const Written a = WriteRecording(dir.Path(), QStringLiteral("a"), small);
    const Written b = WriteRecording(dir.Path(), QStringLiteral("b"), large);
    FakeHost host;
    FrameIndexOptions settings;
    CInfoFrameIdx idx(&host);
    ASSERT_EQ(idx.LoadIndex(b.data, 1, 0, settings), 1);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        QByteArray payload;
        QV_FrameIdx entry;
        for (int i = 0; !stop; i = (i + 37) % 400) {
            // Entries beyond the loaded recording's end are simply not there.
            if (idx.EntryAt(i, entry)) {
                EXPECT_EQ(entry.header.type, FRAME_VIDEO);
            }
            idx.ReadPayloadCopy(i, payload);
        }
    });
    for (int round = 0; round < 200; ++round) {
        idx.Reset();
        ASSERT_EQ(idx.LoadIndex(round % 2 ? a.data : b.data, 1, 0, settings), 1);
    }
    stop = true;
    reader.join();
}
