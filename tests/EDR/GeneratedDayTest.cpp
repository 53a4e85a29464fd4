// The generator's day of driving logs loaded and judged as the analysis does it, its damaged
// variants, and a card whose logs and recordings cover the same seconds.
#include "tools/cardgen/CCardGenerator.h"
#include "EdaTestKit.h"
#include "SameLoad.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/SystemTimes.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <cmath>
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
        EXPECT_EQ(m.files.size(), 24u);
        EXPECT_EQ(day.loaded, 24);
        EXPECT_EQ(m.records, 86400 - CDriveDay::kFileGapSeconds);
        EXPECT_EQ(s.Seconds, quint32(m.records));
        EXPECT_EQ(m.counts.speedingRuns, 3);
        EXPECT_EQ(m.counts.idlingStretches, 2);
        ExpectCounts(s, m.counts);
        EXPECT_EQ(s.KlaxonCount, 0u);
        if (speedDisplay == 0) {
            EXPECT_EQ(s.Distance, qint32(double(m.pulseSpeedSum) * 10 / 36));
        }

        EXPECT_EQ(day.data.HoursShown(), 24);
        EXPECT_EQ(s.FirstTime, St(2024, 5, 14, 0, 0, 0, 0, 2));
        EXPECT_EQ(s.LastTime, St(2024, 5, 14, 23, 59, 59, 0, 2));
        ASSERT_EQ(s.SlotCount, 2u);
        EXPECT_EQ(IdFieldText(s.SlotTable[0].VehicleId.data(), 30), QStringLiteral("B-RL 2024"));
        EXPECT_EQ(IdFieldText(s.SlotTable[1].VehicleId.data(), 30), QStringLiteral("B-RL 2025"));
        EXPECT_EQ(s.SlotTable[1].FirstTime, St(2024, 5, 14, 12, 0, 0, 0, 2));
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

TEST(GeneratedDay, DamagedVariantsLoadWhatIsWhole)
{
    Day base;
    MakeDay(base);
    const DB_DRV_Summary& b = base.data.Summary();

    Day partial;
    MakeDay(partial, {QStringLiteral("drv-partial-record"), QStringLiteral("drv-header-only"),
                      QStringLiteral("drv-short-file")});
    EXPECT_EQ(partial.manifest.driveLogs.files.size(), 26u);
    EXPECT_EQ(partial.loaded, 25); // the file shorter than its header is skipped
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

// A short card with the day's logs: where logs and recordings share a second, they agree.
TEST(GeneratedDay, LogsHoldWhatTheRecordingsHoldAtTheSameSecond)
{
    av_log_set_level(AV_LOG_ERROR);
    for (int external : {3, 4}) {
        SCOPED_TRACE(external);
        testenv::ScratchDir dir;
        Scenario s;
        s.durationSeconds = 12;
        s.picture = PictureSource::Plain;
        s.width = 352;
        s.height = 240;
        s.fps = 2;
        s.gop = 2;
        s.gpsRate = 2;
        s.audio = false;
        s.eventCount = 0;
        s.externalType = external;
        s.driveLogs = true;
        CardManifest m;
        QString error;
        ASSERT_TRUE(GenerateCard(s, dir.Path(), &error, &m)) << qPrintable(error);
        EXPECT_FALSE(m.driveLogs.counts.exact);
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

} // namespace
