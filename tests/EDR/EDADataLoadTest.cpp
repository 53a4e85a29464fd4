// Reading driving logs into the analysis data: record counts, vehicle-id slots, local times,
// distance, the acceleration derived from the speed, the route and the time search.
#include "EdaTestKit.h"
#include "SameLoad.h"
#include "roadlens/EDR/DerivedAccel.h"
#include "roadlens/EDR/DriveLogLoad.h"
#include "support/SystemTimes.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace edakit;

TEST(EdaLoad, RecordCountComesFromTheSizeAndShortFilesAreSkipped)
{
    const QByteArray three = Log(Speeds({10, 20, 30}), QStringLiteral("V1"), QStringLiteral("D1"), 50);
    const struct {
        QByteArray bytes;
        int result;
        size_t records;
    } cases[] = {
        {three.left(178), 0, 0},  // shorter than the header: skipped, nothing changes
        {three.left(179), 1, 0},  // header only
        {three.left(179 + 126), 1, 0},
        {three, 1, 3},            // 3 records and 50 bytes that fill none
    };
    for (const auto& c : cases) {
        CEDAData d;
        d.Reset(0);
        QString error;
        EXPECT_EQ(d.LoadDrvBytes(c.bytes, &error), c.result) << c.bytes.size();
        EXPECT_EQ(d.Records().size(), c.records) << c.bytes.size();
        EXPECT_EQ(error.isEmpty(), c.result == 1) << qPrintable(error);
        if (c.result == 0) {
            EXPECT_EQ(d.Slots()[0], CEDAData().Slots()[0]);
        }
    }
}

TEST(EdaLoad, FilesThatCannotBeOpenedOrAreShortAreReportedAndSkipped)
{
    testenv::ScratchDir dir;
    const QString shortFile = dir.File(QStringLiteral("1_20240514_000000.drv"));
    ASSERT_TRUE(testenv::WriteAll(shortFile, QByteArray(100, '\0')));
    CEDAData d;
    d.Reset(0);
    QString error;
    EXPECT_EQ(d.LoadDrvFile(dir.File(QStringLiteral("missing.drv")), &error), 0);
    EXPECT_TRUE(error.contains(QLatin1String("missing.drv"))) << qPrintable(error);
    EXPECT_EQ(d.LoadDrvFile(shortFile, &error), 0);
    EXPECT_TRUE(error.contains(QLatin1String("header"))) << qPrintable(error);
    EXPECT_TRUE(d.Records().empty());
}

// Each file: vehicle id, number of records. Expected: slot ids and SlotCount.
TEST(EdaLoad, SlotsFollowTheVehicleIdFromFileToFile)
{
    const QString id14 = QStringLiteral("ABCDEFGHIJKLMN");
    const struct {
        const char* name;
        std::vector<std::pair<QString, int>> files;
        std::vector<QString> slotIds;
        quint32 slotCount;
    } cases[] = {
        {"two ids", {{"A", 3}, {"A", 3}, {"B", 3}}, {"A", "B"}, 2},
        {"unused id right after a reset", {{"NOTUSEDID", 3}}, {"NOTUSEDID"}, 1},
        {"id longer than 12 units", {{id14, 3}, {id14, 3}, {id14, 3}}, {"ABCDEFGHIJKL"}, 1},
        {"twelve ids", {{"I0", 1}, {"I1", 1}, {"I2", 1}, {"I3", 1}, {"I4", 1}, {"I5", 1}, {"I6", 1}, {"I7", 1},
                        {"I8", 1}, {"I9", 1}, {"I10", 1}, {"I11", 1}},
         {"I0", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9", "I11"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEDAData d;
        d.Reset(0);
        d.SetSlotIndex(0);
        qint32 t = kT0;
        for (const auto& [id, n] : c.files) {
            std::vector<DB_DRV_FrameInfo> recs;
            for (int i = 0; i < n; ++i)
                recs.push_back(Record({t++, 30}));
            ASSERT_EQ(d.LoadDrvBytes(Log(recs, id)), 1);
        }
        d.ComputeAccelFromSpeed(0);
        EXPECT_EQ(d.Summary().SlotCount, c.slotCount);
        ASSERT_EQ(d.SlotIndex() + 1, int(c.slotIds.size()));
        for (size_t i = 0; i < c.slotIds.size(); ++i)
            EXPECT_EQ(IdFieldText(d.Slots()[i].VehicleId.data(), 30), c.slotIds[i]) << i;
    }
}

TEST(EdaLoad, SlotTimesAndIdsOfTheSummary)
{
    CEDAData d;
    Load(d, {Log({Record({kT0, 10}), Record({kT0 + 1, 10})}, QStringLiteral("A"), QString()),
             Log({Record({kT0 + 5, 10})}, QStringLiteral("B"), QStringLiteral("DRIVER-NUMBER-7")),
             Log({}, QStringLiteral("B"), QStringLiteral("OTHER")),  // header only, same id
             Log({}, QStringLiteral("C"))});                        // header only, opens a slot
    const auto& s = d.Summary();
    EXPECT_EQ(s.SlotCount, 3u);
    EXPECT_EQ(s.SlotTable[0].FirstTime, St(2024, 5, 14, 0, 0, 0, 0, 2));
    EXPECT_EQ(s.SlotTable[0].LastTime, St(2024, 5, 14, 0, 0, 1, 0, 2));
    EXPECT_EQ(s.SlotTable[1].FirstTime, St(2024, 5, 14, 0, 0, 5, 0, 2));
    EXPECT_EQ(s.SlotTable[1].LastTime, St(2024, 5, 14, 0, 0, 5, 0, 2));
    EXPECT_EQ(s.SlotTable[2].FirstTime, SYSTEMTIME{}); // no record of its own: left unset
    EXPECT_EQ(s.SlotTable[2].LastTime, SYSTEMTIME{});
    EXPECT_EQ(d.VehicleIdText(), QStringLiteral("A"));
    EXPECT_EQ(d.DriverIdText(), QStringLiteral("DRIVER-NUMBE")); // first non-empty, 12 units
}

TEST(EdaLoad, ZoneOffsetIsAddedOnceAndHoursShownSpanTheDay)
{
    auto r = Record({kT0, 10});
    r.ZoneMinutes = 540;
    CEDAData d;
    d.Reset(0);
    d.LoadDrvBytes(Log({r}));
    EXPECT_EQ(d.Records()[0].Time, kT0 + 32400);

    // 07:58:10 to 09:01:00.
    Load(d, {Log({Record({kT0 + 7 * 3600 + 58 * 60 + 10, 10}), Record({kT0 + 9 * 3600 + 60, 10})})});
    EXPECT_EQ(d.HoursShown(), 3);
    EXPECT_EQ(d.Summary().FirstTime, St(2024, 5, 14, 7, 58, 10, 0, 2));
    EXPECT_EQ(d.Summary().LastTime, St(2024, 5, 14, 9, 1, 0, 0, 2));
    EXPECT_TRUE(d.IsLoaded());
}

TEST(EdaLoad, DistanceCountsTheChosenSpeed)
{
    // 3600 s at 36 km/h, every tenth second without a GPS fix.
    std::vector<DB_DRV_FrameInfo> recs;
    for (int i = 0; i < 3600; ++i)
        recs.push_back(Record({kT0 + i, 36, -1, 1500, 0, i % 10 ? 1 : 0}));
    const struct {
        int speedDisplay;
        qint32 distance;
    } cases[] = {{0, 36000}, {1, 32400}};
    for (const auto& c : cases) {
        CEDAData d;
        Load(d, {Log(recs)}, {}, c.speedDisplay);
        EXPECT_EQ(d.Summary().Distance, c.distance) << c.speedDisplay;
    }
}

TEST(EdaLoad, AccelerationFromTheSpeed)
{
    // Speeds one second apart, except a gap of 2 s before index 5.
    //   idx   0   1   2   3   4   5(+2 s)  6   7   8   9
    //   km/h 50  60  50  50  64  64       80  80  60  60
    std::vector<DB_DRV_FrameInfo> recs;
    const int speeds[] = {50, 60, 50, 50, 64, 64, 80, 80, 60, 60};
    qint32 t = kT0;
    for (int i = 0; i < 10; ++i) {
        if (i == 5)
            ++t;
        recs.push_back(Record({t++, speeds[i], -1, 1500, 100 + i}));
    }
    CEDAData d;
    Load(d, {Log(recs)});
    const std::vector<int> accel = {283, 283, -283, 0, 396, 453, 453, 0, -566, 0};
    for (size_t i = 0; i < accel.size(); ++i) {
        EXPECT_EQ(d.Records()[i].AccelX, accel[i]) << i;
        EXPECT_EQ(d.Records()[i].DeviceAccelX, 100 + int(i)) << i;
    }

    // Nine records: nothing derived.
    recs.pop_back();
    Load(d, {Log(recs)});
    EXPECT_EQ(d.Summary().Distance, 0);
    EXPECT_EQ(d.Records()[1].AccelX, 101);
}

// Every change of speed a log can hold, for both speed sources: the acceleration the load looks
// up is the one the formula gives at run time (milli-G, 35.28 km/h per second being 1 G,
// truncated, held within 16 bits).
TEST(EdaLoad, AccelerationOfEveryChangeOfSpeed)
{
    volatile double perKmh = 1 / 35.28; // worked out at run time, not when built
    DB_DRV_FrameInfo p, c;
    p.GpsValid = c.GpsValid = 1;
    for (int from : {0, 1, 80, 1000, 65535}) {
        for (int to = 0; to <= 65535; ++to) {
            const qint64 product = qint64((to - from) * 1000 * perKmh);
            const int expected = int(std::clamp<qint64>(product, -32768, 32767));
            p.PulseSpeed = p.GpsSpeed = quint16(from);
            c.PulseSpeed = c.GpsSpeed = quint16(to);
            ASSERT_EQ(derivedaccel::FromSpeed<false>(p, c), expected) << from << " -> " << to;
            ASSERT_EQ(derivedaccel::FromSpeed<true>(p, c), expected) << from << " -> " << to;
        }
    }
    p.PulseSpeed = p.GpsSpeed = 0;
    c.GpsValid = 0;
    EXPECT_EQ(derivedaccel::FromSpeed<true>(p, c), 0);
    EXPECT_EQ(derivedaccel::FromSpeed<false>(p, c), 32767);
}

// The time steps (from each record to the next; 1: the next second) where the derivation has its
// cases: seconds after gaps, runs of them up to the last record, time going back, too few
// records to derive.
struct GapCase {
    const char* name;
    std::vector<int> steps;
};

const std::vector<GapCase>& GapCases()
{
    static const std::vector<GapCase> cases = {
        {"no gap", Repeat({{1, 29}})},
        {"gap after the first record", Repeat({{2, 1}, {1, 28}})},
        {"a run of records after gaps", Repeat({{1, 3}, {2, 1}, {3, 1}, {2, 1}, {1, 23}})},
        {"gaps up to the last record", Repeat({{1, 26}, {2, 2}, {5, 1}})},
        {"every record after a gap", Repeat({{2, 29}})},
        {"time going back", Repeat({{1, 4}, {-40, 1}, {1, 2}, {0, 1}, {1, 21}})},
        {"nine records", Repeat({{1, 8}})},
        {"ten records, the last after a gap", Repeat({{1, 8}, {3, 1}})},
        {"a gap before the last record", Repeat({{1, 8}, {2, 1}, {1, 1}})},
    };
    return cases;
}

// Records from `start` with these steps: speeds that change by small and large steps, some
// seconds without a fix, one implausible.
std::vector<DB_DRV_FrameInfo> GapRecords(const std::vector<int>& steps, qint32 start = kT0)
{
    std::vector<DB_DRV_FrameInfo> recs;
    qint32 t = start;
    for (size_t i = 0; i <= steps.size(); ++i) {
        const int speed = i == 12 ? 1200 : int((i * 37) % 90);
        recs.push_back(Record({t, speed, speed + int(i % 3), i % 5 ? 1500 : 0, 100 + int(i), i % 7 == 3 ? 0 : 1}));
        if (i < steps.size())
            t += steps[i];
    }
    return recs;
}

void LoadStepByStep(CEDAData& d, const std::vector<QByteArray>& logs, int speedDisplay)
{
    d.Reset(0);
    d.SetSlotIndex(0);
    for (const QByteArray& b : logs)
        d.LoadDrvBytes(b);
    d.ComputeAccelFromSpeed(speedDisplay);
    d.FinishLoad(EdrSettings{}, speedDisplay, nullptr);
}

// The single pass that derives the acceleration while it judges, against the two passes one
// after the other.
TEST(EdaLoad, SinglePassEqualsTheStepByStepLoad)
{
    for (const GapCase& c : GapCases()) {
        const std::vector<DB_DRV_FrameInfo> recs = GapRecords(c.steps);
        for (int speedDisplay : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + ", speed source " + std::to_string(speedDisplay));
            CEDAData stepwise, single;
            LoadStepByStep(stepwise, {Log(recs)}, speedDisplay);
            single.Reset(0);
            single.SetSlotIndex(0);
            ASSERT_EQ(single.LoadDrvBytes(Log(recs)), 1);
            single.CompleteLoad(EdrSettings{}, speedDisplay, nullptr);
            ExpectSameLoad(stepwise, single);
        }
    }

    // Records after gaps up to the end all take the last record's recorded value.
    std::vector<DB_DRV_FrameInfo> spread;
    for (int i = 0; i < 12; ++i)
        spread.push_back(Record({kT0 + 2 * i, 10 * i, -1, 1500, 100 + i}));
    CEDAData d;
    d.Reset(0);
    d.LoadDrvBytes(Log(spread));
    d.CompleteLoad(EdrSettings{}, 0, nullptr);
    for (size_t i = 0; i < spread.size(); ++i) {
        EXPECT_EQ(d.Records()[i].AccelX, 111) << i;
        EXPECT_EQ(d.Records()[i].DeviceAccelX, 100 + int(i)) << i;
    }
}

// The day cut into logs of a few records each, crossing midnight: judged log by log while the
// later logs are read (by the loading thread alone and with workers), it leaves what the
// step-by-step load leaves. So does a load judged while loading with the other speed source, or
// derived step by step after all.
TEST(EdaLoad, JudgedWhileLoadingEqualsTheStepByStepLoad)
{
    testenv::ScratchDir dir;
    for (const GapCase& c : GapCases()) {
        const std::vector<DB_DRV_FrameInfo> recs = GapRecords(c.steps, kT0 - 12);
        for (size_t part : {size_t(1), size_t(3), size_t(7)}) {
            std::vector<QByteArray> logs;
            std::vector<DriveLogLoadRow> rows;
            for (size_t i = 0; i < recs.size(); i += part) {
                logs.push_back(Log({recs.begin() + qsizetype(i), recs.begin() + qsizetype(std::min(i + part, recs.size()))}));
                rows.push_back({true, dir.File(QStringLiteral("%1.drv").arg(rows.size()))});
                ASSERT_TRUE(testenv::WriteAll(rows.back().path, logs.back()));
            }
            for (int speedDisplay : {0, 1}) {
                SCOPED_TRACE(std::string(c.name) + ", logs of " + std::to_string(part) + ", speed source " +
                             std::to_string(speedDisplay));
                CEDAData stepwise;
                LoadStepByStep(stepwise, logs, speedDisplay);
                for (int workers : {0, 2}) {
                    CEDAData parts;
                    const DriveLogLoadReport report =
                        LoadDriveLogDay(parts, rows, EdrSettings{}, speedDisplay, {}, workers);
                    EXPECT_TRUE(report.skipped.isEmpty());
                    ExpectSameLoad(stepwise, parts);
                }
                CEDAData otherSource, derivedAfter;
                for (CEDAData* d : {&otherSource, &derivedAfter}) {
                    d->Reset(0);
                    d->SetSlotIndex(0);
                    for (const QByteArray& b : logs) {
                        d->LoadDrvBytes(b);
                        d->JudgeWhileLoading(EdrSettings{}, 1 - speedDisplay);
                    }
                }
                otherSource.CompleteLoad(EdrSettings{}, speedDisplay, nullptr);
                ExpectSameLoad(stepwise, otherSource);
                derivedAfter.ComputeAccelFromSpeed(speedDisplay);
                derivedAfter.FinishLoad(EdrSettings{}, speedDisplay, nullptr);
                ExpectSameLoad(stepwise, derivedAfter);
            }
        }
    }
}

TEST(EdaLoad, RouteSendsAtMost101ValidFixesInOneBatch)
{
    const struct {
        int seconds;
        size_t points;
    } cases[] = {{99, 96}, {250, 122}, {86400, 100}};
    for (const auto& c : cases) {
        std::vector<DB_DRV_FrameInfo> recs;
        for (int i = 0; i < c.seconds; ++i)
            recs.push_back(Record({kT0 + i, 30, -1, 1500, 0, i == 2 || i == 4 ? 0 : 1}));
        recs[6].Latitude = 0; // a fix flag without a position
        CEDAData d;
        FakeRoute route;
        Load(d, {Log(recs)}, {}, 0, &route);
        EXPECT_EQ(route.points.size(), c.points) << c.seconds;
        EXPECT_EQ(route.calls, (std::vector<QString>{"clear", "point", "draw"}));
        EXPECT_NEAR(route.points[0].lat, 37.558333, 1e-6);
        EXPECT_NEAR(route.points[0].lon, 126.97, 1e-6);
    }
}

TEST(EdaLoad, FindFrameByTimeAndResetNotify)
{
    FakeNotifier notifier;
    CEDAData d;
    d.SetNotifier(&notifier);
    EXPECT_EQ(d.FindFrameByTime(kT0), nullptr);
    Load(d, {Log(Speeds({10, 20, 30}))});
    EXPECT_EQ(notifier.count, 2); // the reset and the judgement
    EXPECT_EQ(d.FindFrameByTime(kT0 + 2), &d.Records().back());
    EXPECT_EQ(d.FindFrameByTime(kT0 + 3), nullptr);

    // Nothing loaded: the finish resets and judges nothing.
    Load(d, {Log({})});
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(d.Summary().Seconds, 0u);
    EXPECT_EQ(d.HoursShown(), 24);
}

} // namespace
