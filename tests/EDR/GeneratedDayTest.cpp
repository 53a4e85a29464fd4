// The generator's day of driving logs loaded and judged as the analysis does it, its driving
// time against the time the car was on, its damaged variants, and a card whose logs and
// recordings cover the same seconds.
#include "tools/cardgen/CCardGenerator.h"
#include "EdaTestKit.h"
#include "SameLoad.h"
#include "roadlens/EDR/CDrvLogReadAhead.h"
#include "roadlens/EDR/DriveLogLoad.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/SystemTimes.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace cardgen;
using edakit::FakeRoute;

struct Day {
    testenv::ScratchDir dir;
    CardManifest manifest;
    CEDAData data;
    FakeRoute route;
    int loaded = 0;
};

// Generates the day and loads every log in name order.
void MakeDay(Day& day, const QStringList& variants = {}, int speedDisplay = 0, Scenario s = {})
{
    s.logsOnly = s.driveLogs = true;
    for (const QString& v : variants)
        ASSERT_TRUE(ApplyVariant(s.variants, v)) << qPrintable(v);
    QString error;
    ASSERT_TRUE(GenerateCard(s, day.dir.Path(), &error, &day.manifest)) << qPrintable(error);
    QStringList files = QDir(day.dir.File(QStringLiteral("driving"))).entryList({QStringLiteral("*.drv")}, QDir::Files,
                                                                                 QDir::Name);
    day.data.Reset(0);
    day.data.SetSlotIndex(0);
    for (const QString& f : files)
        day.loaded += day.data.LoadDrvFile(day.dir.File(QStringLiteral("driving/") + f));
    day.data.CompleteLoad(EdrSettings{}, speedDisplay, &day.route);
}

// A 12 s recording run of small plain pictures without sound: quick to generate.
Scenario ShortSilentRun()
{
    Scenario s;
    s.durationSeconds = 12;
    s.picture = PictureSource::Plain;
    s.width = 352;
    s.height = 240;
    s.fps = 2;
    s.gop = 2;
    s.audio = false;
    return s;
}

void ExpectCounts(const DB_DRV_Summary& s, const DriveDayCounts& c, int extraStarts = 0)
{
    EXPECT_EQ(s.OverSpeedCount, quint32(c.speedingRuns));
    EXPECT_EQ(s.OverEcoCount, quint32(c.overEcoRuns));
    EXPECT_EQ(s.OverRpmCount, quint32(c.overRpmRuns));
    EXPECT_EQ(s.AccelCount, quint32(c.harshAccels));
    EXPECT_EQ(s.BrakeCount, quint32(c.harshBrakes));
    EXPECT_EQ(s.StartCount, quint32(c.harshStarts + extraStarts));
    EXPECT_EQ(s.IdlingCount, quint32(c.idlingStretches));
    EXPECT_EQ(s.TopSpeed, quint32(c.topSpeed));
}

TEST(GeneratedDay, LoadsAndJudgesToTheInjectedCounts)
{
    for (int speedDisplay : {0, 1}) {
        SCOPED_TRACE(speedDisplay);
        Day day;
        MakeDay(day, {}, speedDisplay);
        const DriveLogManifest& m = day.manifest.driveLogs;
        const DB_DRV_Summary& s = day.data.Summary();
        ASSERT_TRUE(m.counts.exact);
        ASSERT_EQ(m.files.size(), 4u); // the day's four trips
        EXPECT_EQ(day.loaded, 4);
        EXPECT_EQ(s.Seconds, quint32(m.records));
        EXPECT_EQ(m.counts.speedingRuns, 3);
        EXPECT_EQ(m.counts.idlingStretches, 2);
        ExpectCounts(s, m.counts);
        EXPECT_EQ(s.KlaxonCount, 0u);
        if (speedDisplay == 0) {
            EXPECT_EQ(s.Distance, qint32(double(m.pulseSpeedSum) * 10 / 36));
        }

        // From the first trip's start to the last one's end.
        const int last = m.drives.back().end - 1;
        EXPECT_EQ(s.FirstTime, St(2024, 5, 14, 6, 30, 0, 0, 2));
        EXPECT_EQ(s.LastTime, St(2024, 5, 14, last / 3600, last / 60 % 60, last % 60, 0, 2));
        EXPECT_EQ(day.data.HoursShown(), last / 3600 - 6 + 1);
        ASSERT_EQ(s.SlotCount, 2u);
        EXPECT_EQ(IdFieldText(s.SlotTable[0].VehicleId.data(), 30), QStringLiteral("B-RL 2024"));
        EXPECT_EQ(IdFieldText(s.SlotTable[1].VehicleId.data(), 30), QStringLiteral("B-RL 2025"));
        EXPECT_EQ(s.SlotTable[1].FirstTime, St(2024, 5, 14, 14, 0, 0, 0, 2));
        EXPECT_EQ(day.data.DriverIdText(), QStringLiteral("K. M\u00fcller"));

        // The route: every hundredth record that has a fix, at most 101.
        size_t candidates = 0;
        const size_t step = s.Seconds / 100;
        for (size_t i = 0; i < s.Seconds; i += step)
            candidates += day.data.Records()[i].GpsValid == 1 ? 1 : 0;
        EXPECT_EQ(day.route.points.size(), candidates);
        EXPECT_LE(day.route.points.size(), 101u);
        EXPECT_GE(day.route.points.size(), 95u);
        for (const auto& p : day.route.points)
            EXPECT_TRUE(std::abs(p.lat - 48.137) < 2 && std::abs(p.lon - 11.575) < 2) << p.lat << " " << p.lon;
    }
}

// A recorder logs while the car is on: one log a drive, named by its first second, parked time
// absent. The analysis then reads the time the car was on as the driving time, and a distance
// and speeds that fit a day of town and country driving.
TEST(GeneratedDay, DrivingTimeIsTheTimeTheCarWasOn)
{
    Day day;
    MakeDay(day);
    const DriveLogManifest& m = day.manifest.driveLogs;
    ASSERT_EQ(m.drives.size(), m.files.size());
    int on = 0;
    for (size_t i = 0; i < m.drives.size(); ++i) {
        const ManifestDrive& d = m.drives[i];
        SCOPED_TRACE(qPrintable(d.file));
        EXPECT_EQ(d.file, m.files[i]);
        EXPECT_TRUE(d.file.endsWith(QString::asprintf("/%010d_20240514_%02d%02d%02d.drv", int(i + 1), d.start / 3600,
                                                      d.start / 60 % 60, d.start % 60)));
        if (i > 0) { // parked in between, for longer than a stop at the lights
            EXPECT_GT(d.start - m.drives[i - 1].end, 1800);
        }
        CEDAData one;
        one.Reset(0);
        ASSERT_EQ(one.LoadDrvFile(d.file), 1);
        const auto r = one.Records();
        ASSERT_EQ(r.size(), size_t(d.end - d.start));
        EXPECT_EQ(r.front().Time, edakit::kT0 + d.start);
        for (size_t k = 1; k < r.size(); ++k)
            ASSERT_EQ(r[k].Time - r[k - 1].Time, 1) << k;
        // Switched on and off standing, with the engine running.
        EXPECT_EQ(r.front().PulseSpeed, 0);
        EXPECT_EQ(r.back().PulseSpeed, 0);
        EXPECT_GT(r.front().Rpm, 0);
        on += d.end - d.start;
        EXPECT_EQ(day.data.FindFrameByTime(edakit::kT0 + d.start - 1), nullptr);
        EXPECT_EQ(day.data.FindFrameByTime(edakit::kT0 + d.end), nullptr);
    }
    EXPECT_EQ(m.secondsOn, on);
    EXPECT_EQ(m.records, on);

    const DB_DRV_Summary& s = day.data.Summary();
    EXPECT_EQ(s.Seconds, quint32(on));
    EXPECT_GE(s.Seconds, 2u * 3600);
    EXPECT_LE(s.Seconds, 4u * 3600);
    EXPECT_GE(s.Distance, 60000);
    EXPECT_LE(s.Distance, 200000);
    const double kmh = s.Distance / 1000.0 / (s.Seconds / 3600.0);
    EXPECT_GE(kmh, 25);
    EXPECT_LE(kmh, 60);
    EXPECT_GE(s.AverageSpeed, 30u);
    EXPECT_LE(s.AverageSpeed, 60u);
}

// The largest day the logs hold, as the measures load it: a drive every hour, each 10 s short.
TEST(GeneratedDay, AroundTheClockDayFillsEveryHour)
{
    Day day;
    MakeDay(day, {QStringLiteral("drv-around-the-clock")});
    const DriveLogManifest& m = day.manifest.driveLogs;
    ASSERT_EQ(m.drives.size(), 24u);
    for (size_t i = 0; i < m.drives.size(); ++i) {
        EXPECT_EQ(m.drives[i].start, int(i) * 3600);
        EXPECT_EQ(m.drives[i].end, int(i) * 3600 + 3590);
    }
    EXPECT_EQ(day.loaded, 24);
    EXPECT_EQ(day.data.Summary().Seconds, 24u * 3590);
}

TEST(GeneratedDay, DamagedVariantsLoadWhatIsWhole)
{
    Day base;
    MakeDay(base);
    const DB_DRV_Summary& b = base.data.Summary();

    Day partial;
    MakeDay(partial, {QStringLiteral("drv-partial-record"), QStringLiteral("drv-header-only"),
                      QStringLiteral("drv-short-file")});
    const size_t drives = base.manifest.driveLogs.drives.size();
    EXPECT_EQ(partial.manifest.driveLogs.files.size(), drives + 2);
    EXPECT_EQ(partial.loaded, int(drives) + 1); // the file shorter than its header is skipped
    EXPECT_EQ(partial.data.Summary(), b);

    Day longId;
    MakeDay(longId, {QStringLiteral("drv-long-id")});
    EXPECT_EQ(longId.data.Summary().SlotCount, 2u);
    EXPECT_EQ(longId.data.VehicleIdText(), QStringLiteral("B-RL 2024-EX"));

    // Implausible seconds: their pairs are skipped, but the jump into them reads as a start.
    Day implausible;
    MakeDay(implausible, {QStringLiteral("drv-implausible-speeds")});
    const DB_DRV_Summary& s = implausible.data.Summary();
    ExpectCounts(s, implausible.manifest.driveLogs.counts, 3);
    EXPECT_EQ(s.AverageSpeed, b.AverageSpeed);
    EXPECT_EQ(s.MaxOverSpeed, b.MaxOverSpeed);
}

// The day and two damaged variants through the single pass and through the acceleration pass
// and the judgement one after the other: the same records, counts and points.
TEST(GeneratedDay, SinglePassLoadsTheSameDayAsTheStepByStepLoad)
{
    for (const QStringList& variants :
         {QStringList{}, QStringList{QStringLiteral("drv-implausible-speeds"), QStringLiteral("drv-partial-record")}}) {
        SCOPED_TRACE(qPrintable(variants.join(QLatin1Char(' '))));
        Day day;
        MakeDay(day, variants);
        for (int speedDisplay : {0, 1}) {
            SCOPED_TRACE(speedDisplay);
            CEDAData single, stepwise;
            for (CEDAData* d : {&single, &stepwise}) {
                d->Reset(0);
                d->SetSlotIndex(0);
                for (const QString& f : day.manifest.driveLogs.files)
                    d->LoadDrvFile(f);
            }
            single.CompleteLoad(EdrSettings{}, speedDisplay, nullptr);
            stepwise.ComputeAccelFromSpeed(speedDisplay);
            stepwise.FinishLoad(EdrSettings{}, speedDisplay, nullptr);
            edakit::ExpectSameLoad(single, stepwise);
        }
    }
}

// The generated day and its damaged variants, with a missing log, one cut inside its header and
// one cut inside a record among them: read ahead on workers while the loading thread judges, the
// load leaves what the step-by-step load of the same logs leaves and names the same logs left
// out, whatever the number of workers.
TEST(GeneratedDay, ReadAheadLoadsTheSameDayAsTheStepByStepLoad)
{
    for (const QStringList& variants :
         {QStringList{}, QStringList{QStringLiteral("drv-implausible-speeds"), QStringLiteral("drv-partial-record")},
          QStringList{QStringLiteral("drv-short-file"), QStringLiteral("drv-header-only"), QStringLiteral("drv-long-id")},
          QStringList{QStringLiteral("drv-around-the-clock")}}) {
        SCOPED_TRACE(qPrintable(variants.join(QLatin1Char(' '))));
        Day day;
        MakeDay(day, variants);
        std::vector<QString> paths = day.manifest.driveLogs.files;
        ASSERT_GE(paths.size(), 3u);
        QFile whole(paths[1]);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        const QString cutHeader = day.dir.File(QStringLiteral("cut-header.drv"));
        const QString cutRecord = day.dir.File(QStringLiteral("cut-record.drv"));
        ASSERT_TRUE(testenv::WriteAll(cutHeader, bytes.left(DB_DRV_FileHeader::kSize - 1)));
        ASSERT_TRUE(testenv::WriteAll(cutRecord, bytes.left(bytes.size() / 2)));
        paths.insert(paths.begin() + 2, {day.dir.File(QStringLiteral("missing.drv")), cutRecord});
        paths.insert(paths.begin() + 1, cutHeader);
        std::vector<DriveLogLoadRow> rows;
        for (const QString& p : paths)
            rows.push_back({true, p});
        rows.push_back({false, paths[0]}); // not ticked: not loaded

        for (int speedDisplay : {0, 1}) {
            SCOPED_TRACE(speedDisplay);
            CEDAData stepwise;
            QStringList errors;
            edakit::LoadFilesStepByStep(stepwise, paths, speedDisplay, &errors);
            ASSERT_GE(errors.size(), 2);
            for (int workers : {0, 1, 3}) {
                SCOPED_TRACE(workers);
                CEDAData ahead;
                const DriveLogLoadReport report = LoadDriveLogDay(ahead, rows, EdrSettings{}, speedDisplay, {}, workers);
                EXPECT_EQ(report.skipped, errors);
                edakit::ExpectSameLoad(stepwise, ahead);
            }
        }
    }
}

// Logs that changed between the load's look at their sizes and their read: the workers decode
// each into the room planned for it when it still fits, a log that grew past its room is
// appended after the records so far are moved to new room, and the rooms of logs that shrank
// or went are closed up. The day is the one the step-by-step load of the changed logs leaves,
// whatever the number of workers.
TEST(GeneratedDay, LogsThatChangedSinceTheLoadPlannedThemLoadAsRead)
{
    constexpr int kRec = DB_DRV_FrameInfo::kSize;
    constexpr int kRemoved = INT_MIN;
    // Each edit: a log (counted from the end when negative) and the records added to it (copies
    // of its records at its end), cut from it (inside the record before the first one
    // dropped) or kRemoved.
    struct Change {
        const char* name;
        std::vector<std::pair<int, int>> edits;
    };
    const Change changes[] = {
        {"the second log grew", {{1, 40}}},
        {"the second shrank, the third grew within the room the second left", {{1, -60}, {2, 30}}},
        {"the second went, the third shrank, the fourth grew past the room both left", {{1, kRemoved}, {2, -20}, {3, 8000}}},
        {"the last but one grew", {{-2, 25}}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        for (int workers : {0, 1, 3}) {
            SCOPED_TRACE(workers);
            Day day;
            MakeDay(day);
            QStringList paths;
            for (const QString& f : day.manifest.driveLogs.files)
                paths << f;
            ASSERT_GE(paths.size(), 4);
            CEDAData ahead;
            ahead.Reset(0);
            ahead.SetSlotIndex(0);
            std::vector<qint64> starts;
            DB_DRV_FrameInfo* room = ahead.ShareRoomForLogs(paths, &starts);
            ASSERT_NE(room, nullptr);
            for (const auto& [log, records] : change.edits) {
                const QString path = paths[log >= 0 ? log : paths.size() + log];
                if (records == kRemoved) {
                    ASSERT_TRUE(QFile::remove(path));
                    continue;
                }
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                QByteArray bytes = f.readAll();
                f.close();
                if (records > 0) {
                    const QByteArray own = bytes.mid(DB_DRV_FileHeader::kSize);
                    QByteArray added;
                    while (added.size() < qsizetype(records) * kRec)
                        added += own;
                    bytes += added.left(qsizetype(records) * kRec);
                } else
                    bytes.chop(qsizetype(-records) * kRec + kRec / 2);
                ASSERT_TRUE(testenv::WriteAll(path, bytes));
            }

            std::optional<CDrvLogReadAhead> reader;
            reader.emplace(paths, quint8(ahead.CurrentGroup()), workers, room, starts);
            for (qsizetype i = 0; i < paths.size(); ++i)
                if (ahead.AppendDrvLog(reader->Next()) == CEDAData::FileLoad::Loaded)
                    ahead.JudgeWhileLoading(EdrSettings{}, 0);
            reader.reset();
            ahead.EndSharedRoom();
            ahead.CompleteLoad(EdrSettings{}, 0, nullptr);

            CEDAData stepwise;
            edakit::LoadFilesStepByStep(stepwise, paths, 0);
            edakit::ExpectSameLoad(stepwise, ahead);
        }
    }
}

// A short card with the day's logs: where logs and recordings share a second, they agree.
TEST(GeneratedDay, LogsHoldWhatTheRecordingsHoldAtTheSameSecond)
{
    av_log_set_level(AV_LOG_ERROR);
    for (int external : {3, 4}) {
        SCOPED_TRACE(external);
        testenv::ScratchDir dir;
        Scenario s = ShortSilentRun();
        s.gpsRate = 2;
        s.eventCount = 0;
        s.externalType = external;
        s.driveLogs = true;
        CardManifest m;
        QString error;
        ASSERT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
        EXPECT_FALSE(m.driveLogs.counts.exact);
        // The run is a drive of its own, logged from its first second.
        const int runStart = 8 * 3600 + 57 * 60 + 30;
        ASSERT_EQ(std::count_if(m.driveLogs.drives.begin(), m.driveLogs.drives.end(),
                                [&](const ManifestDrive& d) { return d.start == runStart; }),
                  1);
        EXPECT_EQ(m.driveLogs.secondsOn, m.driveLogs.records);
        CEDAData data;
        data.Reset(0);
        for (const QString& f : m.driveLogs.files)
            data.LoadDrvFile(f);

        int gpsCompared = 0, tachoCompared = 0;
        for (const ManifestRecording& r : m.recordings) {
            QFile file(r.dataPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            for (const QV_FrameHeader& h : r.records) {
                if (h.milliseconds != 0 || (h.type != FRAME_GPS && h.type != FRAME_EXTERNAL))
                    continue;
                const DB_DRV_FrameInfo* log = data.FindFrameByTime(qint64(h.seconds) + h.utcOffsetMinutes * 60);
                ASSERT_NE(log, nullptr) << h.seconds;
                if (h.type == FRAME_GPS) {
                    EXPECT_EQ(log->GpsValid, h.gpsState);
                    EXPECT_EQ(log->Latitude, h.latitude);
                    EXPECT_EQ(log->Longitude, h.longitude);
                    EXPECT_EQ(log->GpsSpeed, h.gpsSpeed);
                    EXPECT_EQ(log->PulseSpeed, h.pulseSpeed);
                    EXPECT_EQ(log->Rpm, h.rpm);
                    ++gpsCompared;
                    continue;
                }
                ASSERT_TRUE(file.seek(h.payloadOffset));
                const QByteArray payload = file.read(h.payloadSize);
                if (external == 3) {
                    QV_TachoRecordA t;
                    ASSERT_TRUE(QV_TachoRecordA::Read(payload, t));
                    EXPECT_EQ(t.speed, log->GpsSpeed);
                    EXPECT_EQ(t.rpm, log->Rpm);
                    EXPECT_EQ(t.latitude, std::lround(log->Latitude * 10000));
                    EXPECT_EQ(t.longitude, std::lround(log->Longitude * 10000));
                } else {
                    QV_TachoRecordB t;
                    ASSERT_TRUE(QV_TachoRecordB::Read(payload, t));
                    EXPECT_EQ(t.speed, log->GpsSpeed);
                    EXPECT_EQ(t.rpm, log->Rpm);
                    EXPECT_EQ(t.latitudeWhole, quint16(std::floor(std::abs(log->Latitude))));
                    EXPECT_EQ(t.longitudeWhole, quint16(std::floor(std::abs(log->Longitude))));
                }
                ++tachoCompared;
            }
        }
        EXPECT_EQ(gpsCompared, 12);
        EXPECT_EQ(tachoCompared, 12);
    }
}

// A run that would still be driving at midnight leaves the day's logs to its trips; one that
// stops before it is logged whole. Either way every log stays within its day.
TEST(GeneratedDay, RecordingRunDriveStaysWithinTheDay)
{
    av_log_set_level(AV_LOG_ERROR);
    for (int minute : {58, 59}) {
        SCOPED_TRACE(minute);
        testenv::ScratchDir dir;
        Scenario s = ShortSilentRun();
        s.start = SYSTEMTIME{2024, 5, 0, 14, 23, uint16_t(minute), 40, 0};
        s.eventCount = 0;
        s.driveLogs = true;
        CardManifest m;
        QString error;
        ASSERT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
        const std::vector<ManifestDrive>& drives = m.driveLogs.drives;
        ASSERT_FALSE(drives.empty());
        EXPECT_LE(drives.back().end, CDriveDay::kDaySeconds);
        const bool logged = drives.back().start == 23 * 3600 + minute * 60 + 40;
        EXPECT_EQ(logged, minute == 58);
        EXPECT_EQ(m.driveLogs.counts.exact, !logged);
    }
}

} // namespace
