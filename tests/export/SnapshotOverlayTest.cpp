// The still's overlay: where each item goes for a picture, the compass texts, and the drawing
// (items at their places, masks at the cells the pane shows them on).

#include "roadlens/app/CFontTable.h"
#include "roadlens/export/SnapshotOverlay.h"
#include "common/core/Language.h"
#include "common/core/PositionText.h"
#include "platform/Folders.h"
#include "support/TestEnv.h"

#include <QFontMetrics>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The frame size every expected position is computed from: left items anchor at x 5, right-aligned
// items at kW - 5, and bottom lines count up from kH.
constexpr int kW = 720;
constexpr int kH = 480;

// Builds the context each test copies. The font table is static, so it is created only once per
// run, and the language file is selected only on that first call, when the table is still
// uncreated.
SnapshotOverlayContext OverlayContext()
{
    static CFontTable fonts;
    if (!fonts.IsCreated()) {
        fonts.Create();
        // The English texts, as the program shows them.
        QString english;
        SelectLanguageFile(english, 0, LangTable::Roadlens, platform::ProgramFolder());
    }
    SnapshotOverlayContext c;
    c.font = SnapshotOverlayContext::ItemFont(fonts);
    c.alarmInTitles = {"Door", "Panic", "Cargo", "Aux"};
    c.alarmOutTitles = {"Buzzer", "Lamp"};
    c.signalTitles = {"Left", "Right", "Brake", "Reverse"};
    c.vehicleId = QStringLiteral("B-RL 2024");
    c.driverId = QStringLiteral("K. M\u00fcller");
    return c;
}

// One frame header with every field the overlay reads. As a worked example, latitude 4808.2290 is
// 48 degrees 08.2290 minutes, and 0.2290 * 60 gives the 13.74 seconds expected below. Longitude
// -1134.5250 likewise gives 31.50 seconds with W for the sign.
QV_FrameHeader Record()
{
    QV_FrameHeader h;
    h.seconds = 1717000000; // 2024-05-29 16:26:40
    h.milliseconds = 250;
    h.gpsState = 1;
    h.latitude = 4808.2290;
    h.longitude = -1134.5250;
    h.gpsSpeed = 100;
    h.heading = 90;
    h.accelX = 30;
    h.accelY = -250;
    h.accelZ = 1000;
    h.pulseSpeed = 57;
    h.rpm = 2450;
    return h;
}

// Reads a key from the GUI section and passes the key itself as the third argument of the lookup.
QString Gui(const char* key)
{
    return GetLangString(QStringLiteral("GUI"), QString::fromLatin1(key), QString::fromLatin1(key));
}

using T = SnapshotText;

} // namespace

// Lets gtest print SnapshotText values in failure messages, so a mismatch shows the text, the
// anchor and the alignment.
void PrintTo(const SnapshotText& t, std::ostream* os)
{
    *os << '"' << t.text.toStdString() << "\" at " << t.x << ',' << t.y << (t.right ? " right" : " left");
}

// Lines step 16 pixels, so the top lines sit at 5, 21 and 37 and the bottom lines at kH - 21, kH -
// 37 and so on upward. A number beside a unit has its right edge 40 pixels left of the unit's
// right edge.
TEST(SnapshotOverlay, ItemsStandWhereTheyBelong)
{
    const SnapshotOverlayContext base = OverlayContext(); // first: it selects the texts
    const QString kmh = Gui("KMPH"), mph = Gui("MPH");
    QV_FrameHeader noGps = Record();
    // gpsState 2 leaves no fix, so position and speed give way to a single NO GPS line.
    noGps.gpsState = 2;
    QV_FrameHeader gpsOff = Record();
    gpsOff.gpsState = 0;
    QV_FrameHeader alarms = Record();
    // alarmBits 0x05 sets bits 0 and 2, giving Door and Cargo. statusFlags 0x02 adds the second
    // output title, Lamp. signalBits 0x0B sets bits 0, 1 and 3, giving Left, Right and Reverse but
    // not Brake.
    alarms.alarmBits = 0x05;
    alarms.statusFlags = 0x02;
    alarms.signalBits = 0x0B;
    const struct {
        const char* name;
        std::uint32_t mask;
        QV_FrameHeader record;
        int useMile;
        std::vector<T> expected;
    } cases[] = {
        {"driver alone at the top left", 0x2, Record(), 0, {T{Gui("USERID") + " : K. M\u00fcller", 5, 5, false}}},
        {"time, vehicle and driver", 0x7, Record(), 0,
         {T{"2024.05.29 16:26:40.25", 5, 5, false}, T{Gui("VEHICLEID") + " : B-RL 2024", 5, 21, false},
          T{Gui("USERID") + " : K. M\u00fcller", 5, 37, false}}},
        {"position and speed on three lines at the right", 0x18, Record(), 0,
         {T{"48\u02DA08\u203213.74\u2033 N", kW - 5, 5, true}, T{"11\u02DA34\u203231.50\u2033 W", kW - 5, 21, true},
          T{"100", kW - 45, 37, true}, T{kmh, kW - 5, 37, true}}},
        {"speed in miles and the heading", 0x30, Record(), 1,
         {T{"62.14", kW - 45, 5, true}, T{mph, kW - 5, 5, true}, T{"90\u02DA" + Gui("COURSE_E"), kW - 5, 21, true}}},
        {"no fix: only NO GPS", 0x18, noGps, 0, {T{"NO GPS", kW - 5, 5, true}}},
        {"receiver off", 0x1000, gpsOff, 0, {T{"GPS Off", kW - 5, 5, true}, T{"2450 rpm", kW - 5, kH - 5 - 32, true}}},
        {"G values above the bottom; Z without gravity", 0x40, Record(), 0,
         {T{" X : 0.030", 5, kH - 53, false}, T{" Y : -0.250", 5, kH - 37, false}, T{" Z : 0.000", 5, kH - 21, false}}},
        {"an empty alarm line moves the bottom up", 0x840, Record(), 0,
         {T{"", 5, kH - 21, false}, T{" X : 0.030", 5, kH - 69, false}, T{" Y : -0.250", 5, kH - 53, false},
          T{" Z : 0.000", 5, kH - 37, false}}},
        {"alarms, pulse speed, rpm and signals", 0x980, alarms, 0,
         {T{"Door, Cargo, Lamp, ", 5, kH - 21, false}, T{"057", kW - 45, kH - 69, true}, T{kmh, kW - 5, kH - 69, true},
          T{"Left Right Reverse", kW - 5, kH - 37, true}}},
    };
    // Each case starts from a fresh copy of base, so the useMile set by one case never carries
    // into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotOverlayContext context = base;
        context.useMile = c.useMile;
        // Comparing whole vectors also checks the order in which the items are produced.
        EXPECT_EQ(SnapshotOverlayTexts(c.mask, c.record, kW, kH, context), c.expected);
    }
}

// 22.4 stays N and 22.5 turns NE, and 359.9 wraps back to N. 360 and negative headings fall
// outside the range and give X.
TEST(SnapshotOverlay, CourseTextBySector)
{
    const struct {
        float heading;
        QString text;
    } cases[] = {
        {0.0f, Gui("COURSE_N")},   {22.4f, Gui("COURSE_N")}, {22.5f, Gui("COURSE_NE")}, {200.0f, Gui("COURSE_S")},
        {359.9f, Gui("COURSE_N")}, {360.0f, "X"},            {-1.0f, "X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCourseText(c.heading), c.text) << c.heading;
}

TEST(SnapshotOverlay, DrawnItemsAndMasksLandWhereTheyBelong)
{
    // A textured picture, so pixelation shows.
    QImage picture(kW, kH, QImage::Format_RGB32);
    // The fixed seed gives the same texture on every run. The channels stay at most 79, 99 and 80,
    // so their gray stays well under the 200 that counts as white text.
    QRandomGenerator random(7);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture.setPixel(x, y, qRgb(40 + int(random.bounded(40)), 60 + int(random.bounded(40)), 80));
    SnapshotOverlayContext context = OverlayContext();
    context.mask[0] = 0x01;          // camera 0, row 0, column 0
    // Each mask row takes 4 bytes (32 columns at 8 bits each), so row 16 starts at byte 64, and
    // bit 0x02 there is column 1.
    context.backupMask[4 * 16] = 0x02; // row 16, column 1
    context.backupMaskApplies = true;
    QV_FrameIdx entry;
    entry.header = Record();
    // All four alarm bits and all four signal bits are set, so the alarm and signal lines carry
    // text when every item is drawn.
    entry.header.alarmBits = 0x0F;
    entry.header.signalBits = 0x0F;

    // Mirroring flips the masks horizontally, so column c is looked for starting at kW - c * kW /
    // 32 - cw rather than at c * kW / 32.
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as recorded");
        QImage drawn = picture;
        DrawSnapshotOverlay(drawn, 0, 0x1FFF, entry, mirrored, context);
        ASSERT_EQ(drawn.size(), picture.size());
        // For 720 by 480 this gives cw 22 (from 22.5) and ch 15. cellFlat checks only the top-left
        // cw/2 by ch/2 of a cell, which stays clear of the cell's rounded edges.
        const int cw = kW / 32, ch = kH / 32;
        auto cellFlat = [&](int column, int row) {
            const int x = mirrored ? kW - column * kW / 32 - cw : column * kW / 32;
            const QRgb first = drawn.pixel(x, row * kH / 32);
            for (int y = 0; y < ch / 2; ++y)
                for (int i = 0; i < cw / 2; ++i)
                    if (drawn.pixel(x + i, row * kH / 32 + y) != first)
                        return false;
            return true;
        };
        EXPECT_TRUE(cellFlat(0, 0));
        EXPECT_TRUE(cellFlat(1, 16));
        // Cell (5, 5) has no mask bit set. The random texture makes it uneven, which shows that
        // the flatness of the other two cells comes from masking.
        EXPECT_FALSE(cellFlat(5, 5));
        // Each text leaves white strokes inside its box (the picture is dark).
        const QFontMetrics metrics(context.font);
        // Lays the texts out again with the same mask, header and size, so each drawn item can be
        // looked for at its anchor.
        for (const SnapshotText& t : SnapshotOverlayTexts(0x1FFF, entry.header, kW, kH, context)) {
            // The empty alarm line leaves no strokes to find.
            if (t.text.isEmpty())
                continue;
            SCOPED_TRACE(t.text.toStdString());
            const int advance = metrics.horizontalAdvance(t.text);
            // A right-aligned item's x is its right edge, so its box starts advance pixels to the
            // left of it.
            const QRect box(t.right ? t.x - advance : t.x, t.y, advance, metrics.height());
            int white = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (QRect(0, 0, kW, kH).contains(x, y) && qGray(drawn.pixel(x, y)) > 200)
                        ++white;
            EXPECT_GT(white, 10);
        }
        // Only the as-recorded picture is kept as an artifact.
        if (!mirrored)
            drawn.save(testenv::ArtifactsFolder() + QStringLiteral("/still_overlay_720x480.png"));
    }
}
