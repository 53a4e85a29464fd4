// The live views' arithmetic and texts. Language lookups fall back to their keys here (no
// language file is selected), so the unit texts read as their keys.
#include "roadlens/map/LiveViewTexts.h"
#include "roadlens/playback/liveviews/SensorGraph.h"
#include "roadlens/store/QV_FrameIdx.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds count samples whose pulse speed within each block of five steps up by one from the
// block's value, so for blocks {20, 40} sample 7 reads 42; a block that reads flat afterwards
// shows that smoothing rewrote the whole block.
std::vector<QV_SensorInfo> WithPulse(const std::vector<int>& perBlock, int count)
{
    std::vector<QV_SensorInfo> s(count);
    for (int i = 0; i < count; ++i)
        s[i].pulseSpeed = static_cast<quint16>(perBlock[i / 5] + (i % 5)); // only sample 5k counts
    return s;
}

// Returns the pulse speed of samples 0, 5, 10 and so on, and fails the test for any sample that
// differs from its block's first; 31 samples give seven blocks, the last holding sample 30 alone.
std::vector<int> Blocks(const std::vector<QV_SensorInfo>& s)
{
    std::vector<int> v;
    for (size_t i = 0; i < s.size(); i += 5)
        v.push_back(s[i].pulseSpeed);
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_EQ(s[i].pulseSpeed, s[i / 5 * 5].pulseSpeed) << "sample " << i;
    return v;
}

} // namespace

TEST(SensorSample, MadeFromTheHeader)
{
    QV_FrameIdx e;
    e.header.seconds = 1700000000;
    e.header.milliseconds = 250;
    e.header.gpsState = 1;
    e.header.latitude = 3733.5;
    e.header.longitude = -12701.25;
    e.header.gpsSpeed = 72;
    e.header.altitude = -5;
    e.header.heading = 270;
    e.header.accelX = -120;
    e.header.accelY = 30;
    e.header.accelZ = 980;
    e.header.alarmBits = 0x5;
    e.header.signalBits = 0x9;
    e.header.eventFlags = 0x4008;
    e.header.pulseSpeed = 70;
    e.header.rpm = 2100;
    const QV_SensorInfo s = QV_SensorInfo::FromEntry(e);
    // Seconds times 1000 plus milliseconds: 1700000000 * 1000 + 250.
    EXPECT_EQ(s.time, 1700000000250LL);
    // 980 - 1000 = -20.
    EXPECT_EQ(s.accelZ, -20);  // gravity removed
    EXPECT_EQ(s.latitude, 3733.5);
    EXPECT_EQ(s.longitude, -12701.25);
    EXPECT_EQ(s.altitude, -5);
    EXPECT_EQ(s.heading, 270);
    EXPECT_EQ(s.alarmBits, 0x5);
    EXPECT_EQ(s.signalBits, 0x9);
    EXPECT_EQ(s.eventFlags, 0x4008);
    EXPECT_EQ(s.rpm, 2100);
    e.header.accelZ = -32000;  // wraps like the 16-bit field it is
    // -32000 - 1000 = -33000 is below the qint16 range, so the stored value is -33000 + 65536 =
    // 32536.
    EXPECT_EQ(QV_SensorInfo::FromEntry(e).accelZ, static_cast<qint16>(-33000 + 65536));
}

TEST(SensorGraph, SmoothPulseSpeed)
{
    struct Case {
        std::vector<int> blocks;
        int samples;
        std::vector<int> expected;
    };
    // Each case gives the per-block base values, the sample count and the block values expected
    // after smoothing.
    const Case cases[] = {
        {{20, 20, 20, 20, 40, 20}, 30, {20, 20, 20, 20, 40, 20}},  // no value below 10
        {{5, 20, 20, 20, 40, 20}, 30, {5, 20, 20, 20, 20, 20}},    // spike removed
        {{0, 30, 30, 30, 30, 10}, 30, {0, 2, 4, 6, 8, 10}},        // dropout ramp stops at 0
        {{7, 40}, 10, {7, 40}},                                    // no window: blocks only
        {{5, 20, 20, 20, 40, 20, 20}, 31, {5, 20, 20, 20, 20, 20, 20}},  // a short last block
    };
    for (const Case& c : cases) {
        auto s = WithPulse(c.blocks, c.samples);
        SmoothPulseSpeeds(s);
        EXPECT_EQ(Blocks(s), c.expected);
    }
    // With nine samples nothing changes at all; even the +0..+4 steps within each block are kept.
    auto nine = WithPulse({5, 20}, 9);
    const auto before = nine;
    SmoothPulseSpeeds(nine);
    EXPECT_EQ(nine, before);
}

TEST(SensorGraph, CurrentSampleIsTheFirstLaterOne)
{
    std::vector<QV_SensorInfo> s(3);
    const qint64 t0 = 1700000000000LL;
    for (int i = 0; i < 3; ++i)
        s[i].time = t0 + 200 * i;
    // Samples sit at t0, t0 + 200 and t0 + 400, and the current one is the first strictly later
    // than the cursor. So t0 gives 1, t0 + 400 gives -1 because no later sample exists, and the
    // floor value, zero or an empty list also give -1.
    const struct {
        qint64 cursor;
        int expected;
    } cases[] = {{t0 - 1, 0}, {t0, 1}, {t0 + 100, 1}, {t0 + 200, 2}, {t0 + 400, -1},
                 {kSensorCursorFloorMs, -1}, {0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindCurrentSample(s, c.cursor), c.expected) << c.cursor;
    EXPECT_EQ(FindCurrentSample({}, t0), -1);
}

TEST(SensorGraph, CoordinateMapping)
{
    const QRect client(0, 0, 520, 430);
    // A 520 x 430 client gives a 400 x 400 plot from (60, 20) to (460, 420); a second argument of
    // 2 raises the bottom by 33.
    const GraphPlot plot = SensorPlotArea(client, 0);
    EXPECT_EQ(plot.left, 60);
    EXPECT_EQ(plot.right, 460);
    EXPECT_EQ(plot.top, 20);
    EXPECT_EQ(plot.bottom, 420);
    EXPECT_EQ(SensorPlotArea(client, 2).bottom, 420 - 33);

    const TraceStart early = SensorTraceStart(plot, 10);
    EXPECT_EQ(early.first, 0);
    EXPECT_DOUBLE_EQ(early.x0, plot.left + 65 * early.step);
    // At current 200 the trace starts at sample 125 on the left edge. The 75 samples up to the
    // current one span 0.75 * 400 = 300 px, so the step is 4 px. At current 10 the trace starts at
    // sample 0, shifted 65 steps (260 px) right so that sample 10 also lands at 300 px.
    const TraceStart late = SensorTraceStart(plot, 200);
    EXPECT_EQ(late.first, 125);
    EXPECT_DOUBLE_EQ(late.x0, plot.left);
    // The current sample sits on the zero-second line in both cases.
    for (const auto& [t, current] : {std::pair{early, 10}, std::pair{late, 200}})
        EXPECT_DOUBLE_EQ(t.x0 + (current - t.first) * t.step, plot.left + 0.75 * plot.Width());

    const double mid = plot.top + plot.Height() / 2;
    // Half the plot height stands for 1000 times the scale. So 500 at scale 1 lies a quarter above
    // the midline, and -1000 at scale 2 a quarter below it.
    EXPECT_DOUBLE_EQ(AccelerationY(plot, 500, 1), mid - plot.Height() / 4);
    EXPECT_DOUBLE_EQ(AccelerationY(plot, -1000, 2), mid + plot.Height() / 4);
    EXPECT_DOUBLE_EQ(SpeedY(plot, 100, 200, false), plot.bottom - plot.Height() / 2);
    // In miles 100 lands at 62.137 on a 100 scale, matching the 0.6213711922 factor.
    EXPECT_NEAR(SpeedY(plot, 100, 100, true), plot.bottom - 0.6213711922 * plot.Height(), 1e-6);
    EXPECT_DOUBLE_EQ(RpmY(plot, 3000, 6000), plot.bottom - plot.Height() / 2);
    // Zero and negative scales become 1; positive ones pass through.
    for (int bad : {0, -5})
        EXPECT_EQ(ClampGraphScale(bad), 1);
    EXPECT_EQ(ClampGraphScale(8), 8);
}

TEST(SensorGraph, EventRowTests)
{
    // Rows 0 to 3 test signal bits 0 to 3. Row 4 holds for event flag 0x4000 or 0x0008, row 5
    // tests 0x10, and row 7 tests 0x40. Rows 8 to 11 test alarm bits 0 to 3, and row 12 never
    // holds, even with every alarm bit set.
    const struct {
        int bit;
        QV_SensorInfo sample;
        bool holds;
    } cases[] = {
        {0, {.signalBits = 0x1}, true},   {3, {.signalBits = 0x8}, true},  {3, {.signalBits = 0x4}, false},
        {4, {.eventFlags = 0x4000}, true}, {4, {.eventFlags = 0x0008}, true}, {4, {.eventFlags = 0x10}, false},
        {5, {.eventFlags = 0x10}, true},  {7, {.eventFlags = 0x40}, true},  {6, {.eventFlags = 0x40}, false},
        {8, {.alarmBits = 0x1}, true},    {11, {.alarmBits = 0x8}, true},  {11, {.alarmBits = 0x10}, false},
        {12, {.alarmBits = 0xFFFF}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SensorRowHolds(c.bit, c.sample), c.holds) << "bit " << c.bit;
}

TEST(SensorGraph, CheckBoxBitsRoundTrip)
{
    // Event boxes take bits 0 to 11 and the trace boxes start at bit 16, up to bit 21 for the rpm
    // trace, so the flags keep only mask 0x3F0FFF.
    EXPECT_EQ(SensorBoxBit(0), 0x1u);
    EXPECT_EQ(SensorBoxBit(11), 0x800u);
    EXPECT_EQ(SensorBoxBit(kEventBoxCount + kTraceX), 0x10000u);
    EXPECT_EQ(SensorBoxBit(kEventBoxCount + kTraceRpm), 0x200000u);
    for (uint32_t flags : {0x70000u, 0x3F0FFFu, 0x0u, 0x100005u}) {
        const SensorBoxes boxes = BoxesFromCheckFlags(flags);
        EXPECT_EQ(CheckFlagsFromBoxes(boxes), flags);
        // The event mask is the low twelve bits of the flags.
        EXPECT_EQ(EventMaskFromBoxes(boxes), flags & 0xFFFu);
    }
    // Bits no box owns are dropped.
    EXPECT_EQ(CheckFlagsFromBoxes(BoxesFromCheckFlags(0xFFFFFFFFu)), 0x3F0FFFu);
    // 0x70000 checks the X, Y and Z traces only.
    const SensorBoxes defaults = BoxesFromCheckFlags(0x70000u);
    EXPECT_TRUE(defaults[kEventBoxCount + kTraceX] && defaults[kEventBoxCount + kTraceY] && defaults[kEventBoxCount + kTraceZ]);
    EXPECT_FALSE(defaults[kEventBoxCount + kTraceGps]);
}

TEST(LiveViewTexts, SensorValues)
{
    QV_SensorInfo s{.gpsSpeed = 100, .accelX = 1250, .accelY = -30, .accelZ = -20, .pulseSpeed = 7, .rpm = 2100};
    const SensorValueTexts km = MakeSensorValueTexts(s, false);
    // Accelerations are divided by 1000 and shown with three decimals.
    EXPECT_EQ(km.x, "1.250");
    EXPECT_EQ(km.y, "-0.030");
    EXPECT_EQ(km.z, "-0.020");
    EXPECT_EQ(km.gpsSpeed, "100");
    // Speeds in km/h are zero-padded to three digits.
    EXPECT_EQ(km.pulseSpeed, "007");
    EXPECT_EQ(km.rpm, "2100");
    const SensorValueTexts mi = MakeSensorValueTexts(s, true);
    // Speeds are converted to miles with two decimals: 100 becomes 62.14 and 7 becomes 4.35.
    EXPECT_EQ(mi.gpsSpeed, "62.14");
    EXPECT_EQ(mi.pulseSpeed, "4.35");
    const SensorValueTexts none = MakeSensorValueTexts({}, false);
    EXPECT_EQ(none.x, "0.000");
    EXPECT_EQ(none.gpsSpeed, "000");
}

TEST(LiveViewTexts, GpsStrip)
{
    QV_FrameHeader h;
    h.seconds = 1331733600;  // 2012-03-14 14:00:00
    h.milliseconds = 120;
    h.gpsState = 1;
    h.gpsSpeed = 72;
    h.altitude = 100;
    h.heading = 90;
    // Positions are degrees and minutes packed as ddmm.mm. So 3733.5 reads as 37˚ and 33.5′, that
    // is 33′30″, and the sign picks S or E.
    h.latitude = -3733.5;
    h.longitude = 12701.25;

    const MapStripTexts km = MakeMapStripTexts(h, false);
    EXPECT_EQ(km.gps, "GPS");
    // The km/h speed is space-padded to three characters.
    EXPECT_EQ(km.speed, " 72");
    EXPECT_EQ(km.unit, "KMPH");
    EXPECT_EQ(km.heading, QString::fromUtf8("90˚ COURSE_E"));
    EXPECT_EQ(km.altitude, "100 m");
    EXPECT_EQ(km.latitude, QString::fromUtf8("37˚33′30.00″ S"));
    EXPECT_EQ(km.longitude, QString::fromUtf8("127˚01′15.00″ E"));
    // Only the time and its hundredths are checked; 120 ms shows as ".12".
    EXPECT_TRUE(km.dateTime.contains("14:00:00.12")) << km.dateTime.toStdString();

    const MapStripTexts mi = MakeMapStripTexts(h, true);
    // 72 km/h is 44.74 mph, and 100 m is 109.36 yards.
    EXPECT_EQ(mi.speed, "44.74");
    EXPECT_EQ(mi.unit, "MPH");
    EXPECT_EQ(mi.altitude, "109.36 yard");

    const QString dashes = QString::fromUtf8("-˚--′--.--″ ");
    const struct {
        int state;
        bool mile;
        const char* gps;
        const char* altitude;
    } invalid[] = {{0, false, "GPS Off", "--- m"}, {2, false, "No GPS", "--- m"}, {2, true, "No GPS", "--- yard"}};
    for (const auto& c : invalid) {
        h.gpsState = static_cast<quint8>(c.state);
        const MapStripTexts t = MakeMapStripTexts(h, c.mile);
        EXPECT_EQ(t.gps, c.gps);
        EXPECT_EQ(t.speed, "---");
        EXPECT_EQ(t.heading, QString::fromUtf8("--˚ COURSE_E"));
        EXPECT_EQ(t.altitude, c.altitude);
        EXPECT_EQ(t.latitude, dashes);
        EXPECT_EQ(t.longitude, dashes);
        EXPECT_FALSE(t.dateTime.isEmpty());
    }
}

TEST(LiveViewTexts, TachographRecords)
{
    QV_TachoRecordA a;
    a.year = 12; a.month = 3; a.day = 14; a.hour = 9; a.minute = 5; a.second = 7;
    a.speed = 8; a.rpm = 1500; a.tripKm = 12; a.odometerKm = 4567;
    // Record A packs positions as ddmm.mmmm times 10000, so -37335000 is 3733.5000 south. The
    // heading is zero-padded to three digits, and brake 2 reads as on.
    a.latitude = -37335000; a.longitude = 127012500; a.heading = 45; a.brake = 2;
    const QStringList expectedA = {
        "VODEDORTACHO", "DATE/TIME 2012.03.14 09:05:07", "SPEED 08 km/h", "RPM 1500 rpm", "TRIP 12 Km",
        "ODO 4567 Km", QString::fromUtf8("LATITUDE 37˚33′30.00\" S"), QString::fromUtf8("LONGITUDE 127˚01′15.00\" E"),
        QString::fromUtf8("HEADING 045˚ "), "Brake on"};
    // Line tops run 0, 25 and then every 15.
    const QList<int> yA = {0, 25, 55, 70, 85, 100, 115, 130, 145, 160};
    QStringList texts;
    QList<int> ys;
    for (const TachoLine& l : TachoLinesA(a)) {
        texts << l.text;
        ys << l.y;
    }
    EXPECT_EQ(texts, expectedA);
    EXPECT_EQ(ys, yA);
    a.year = 9;
    a.brake = 0;
    // The year is "20" followed by the unpadded number, so 9 gives "209".
    EXPECT_EQ(TachoLinesA(a)[1].text, "DATE/TIME 209.03.14 09:05:07");
    EXPECT_EQ(TachoLinesA(a).back().text, "Brake off");

    QV_TachoRecordB b;
    b.year = 23; b.month = 11; b.day = 2; b.hour = 23; b.minute = 59; b.second = 58;
    b.speed = 105; b.rpm = 2400; b.tripKm = 3;
    b.latitudeWhole = 3733; b.latitudeFraction = 5000;
    b.longitudeWhole = 12701; b.longitudeFraction = 2500;
    b.heading = 300; b.brake = 0;
    texts.clear();
    ys.clear();
    for (const TachoLine& l : TachoLinesB(b)) {
        texts << l.text;
        ys << l.y;
    }
    const QStringList expectedB = {
        "HalvornTACHO", "DATE/TIME 2023.11.02 23:59:58", "SPEED 105 km/h", "RPM 2400 rpm", "TRIP 03 Km",
        QString::fromUtf8("LATITUDE 37˚33′30.00\" N"), QString::fromUtf8("LONGITUDE 127˚01′15.00\" E"),
        QString::fromUtf8("HEADING 300˚ "), "Brake off"};
    EXPECT_EQ(texts, expectedB);
    // Record B has no odometer line, so its y list skips 100 and keeps the other positions.
    EXPECT_EQ(ys, (QList<int>{0, 25, 55, 70, 85, 115, 130, 145, 160}));
}
