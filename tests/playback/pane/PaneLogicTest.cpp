// Pane arithmetic as data: labels, letterbox, zoom geometry, overlay items, pane order,
// dropped files, output names and picture groups.
#include "roadlens/playback/pane/CScreenRecorder.h"
#include "roadlens/playback/pane/DroppedFiles.h"
#include "roadlens/playback/pane/PaneGeometry.h"
#include "roadlens/playback/pane/PaneOverlay.h"
#include "roadlens/playback/pane/PanePositions.h"
#include "roadlens/store/PictureGroup.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(PaneLogic, ResolutionLabels)
{
    const struct {
        int w, h;
        const char* label;
    } cases[] = {{1920, 1088, " - FHD"}, {1920, 1080, " - FHD"}, {1280, 720, " - 720p"}, {640, 480, " - VGA"},
                 {320, 240, " - QVGA"}, {720, 576, " - D1"}, {800, 600, " - D1"}, {720, 288, " - HD1"},
                 {352, 288, " - CIF"}, {352, 200, ""}, {100, 100, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ResolutionLabel(c.w, c.h), QString::fromLatin1(c.label)) << c.w << "x" << c.h;
}

TEST(PaneLogic, Letterbox)
{
    const struct {
        int cw, ch, pw, ph, mode;
        PaneRect want;
    } cases[] = {
        {1600, 450, 640, 480, 0, {500, 0, 600, 450}},
        {800, 450, 640, 480, 0, {100, 0, 600, 450}},
        {704, 800, 704, 240, 0, {0, 160, 704, 480}},  // half-height pictures shown at twice their height
        {800, 800, 640, 480, 1, {0, 101, 800, 599}},  // 4:3 forced, width / 1.3333333334 truncated
        {800, 800, 640, 320, 1, {0, 101, 800, 599}},
        {0, 100, 640, 480, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const PaneRect r = GetLetterboxRect(c.cw, c.ch, c.pw, c.ph, c.mode);
        EXPECT_EQ(r, c.want) << c.cw << "x" << c.ch << " " << c.pw << "x" << c.ph << " mode " << c.mode << " got "
                             << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(PaneLogic, CanZoomByMenuPoint)
{
    const PaneRect wide = GetLetterboxRect(1600, 450, 640, 480, 0);
    const struct {
        int W, H, x, y, factor, mode;
        PaneRect lb;
        bool allowed;
    } cases[] = {
        {1600, 450, 150, 200, 2, 0, wide, false}, // left of the 1200-wide zoomed picture
        {1600, 450, 300, 200, 2, 0, wide, true},  // in the black margin, but inside the zoomed width
        {1600, 450, 1401, 200, 2, 0, wide, false},
        {800, 450, 5, 5, 2, 0, GetLetterboxRect(800, 450, 640, 480, 0), true},
        {1600, 450, 0, 0, 2, 2, wide, true}, // fit to window: always
    };
    for (const auto& c : cases) {
        PaneZoom z;
        z.menuX = c.x;
        z.menuY = c.y;
        EXPECT_EQ(CanZoom(z, c.factor, false, c.mode, c.W, c.H, c.lb), c.allowed) << c.W << " x=" << c.x;
    }
    PaneZoom z;
    EXPECT_FALSE(CanZoom(z, 2, true, 2, 800, 450, wide)) << "no picture, no zoom";
}

TEST(PaneLogic, FitZoomCentresAndClamps)
{
    // 2x at the centre: the central quarter fills the pane.
    PaneZoom z;
    z.menuX = 400;
    z.menuY = 300;
    z.previous = 1;
    z.factor = 2;
    ComputeZoomRect(z, kRatioFit, 800, 600, {});
    EXPECT_EQ(z.ScreenRect(), (PaneRect{-400, -300, 1600, 1200}));

    // At a corner the picture is clamped so no margin shows, and the clamp correction keeps the
    // same picture point under a following 4x zoom at the same screen point.
    PaneZoom c;
    c.menuX = 10;
    c.menuY = 10;
    c.previous = 1;
    c.factor = 2;
    ComputeZoomRect(c, kRatioFit, 800, 600, {});
    EXPECT_EQ(c.ScreenRect(), (PaneRect{0, 0, 1600, 1200}));
    EXPECT_EQ(c.clampX, (400 - 20) / 2);
    c.previous = 2;
    c.factor = 4;
    ComputeZoomRect(c, kRatioFit, 800, 600, {});
    // Screen point 10 showed picture point 5 at 2x; at 4x the same picture point is chosen.
    EXPECT_EQ(c.ScreenRect(), (PaneRect{0, 0, 3200, 2400}));
    EXPECT_EQ(c.left, 400 - 5 * 4);

    // Letterboxed: a 2x zoom of a 640x480 picture in 1600x450 stays centred horizontally.
    PaneZoom l;
    l.menuX = 800;
    l.menuY = 225;
    l.previous = 1;
    l.factor = 2;
    ComputeZoomRect(l, kRatioOriginal, 1600, 450, GetLetterboxRect(1600, 450, 640, 480, 0));
    const PaneRect r = l.ScreenRect();
    EXPECT_EQ(r.width, 1200);
    EXPECT_EQ(r.height, 900);
    EXPECT_EQ(r.x, 200);
    EXPECT_LE(r.y, 0);
    EXPECT_GE(r.y + r.height, 450);
}

namespace {

PaneTexts Texts()
{
    PaneTexts t;
    t.panic = "Panic, ";
    t.park = "Park, ";
    t.contDrive = "Cont, ";
    t.turn = "Turn, ";
    t.turnLeft = "Left, ";
    t.turnRight = "Right, ";
    t.accel = "Accel, ";
    t.brake = "Brake, ";
    t.shock = "Shock, ";
    t.alarm = "Alarm, ";
    t.signal = "Signal, ";
    t.speedOver = "Over, ";
    t.speedOver2 = "Over2, ";
    t.kmph = "km/h";
    t.mph = "mph";
    return t;
}

} // namespace

TEST(PaneLogic, EventAndSpeedTexts)
{
    const PaneTexts t = Texts();
    const struct {
        quint16 flags;
        int device;
        const char* text;
    } events[] = {{0x0410, 3, "Panic, Accel"}, {0, 3, ""}, {0x0008, 2, "Turn"}, {0x0008, 3, "Left"},
                  {0x8281, 3, ""}, {0x1100, 3, "Over, Over2"}, {0x2800, 3, "Park, Cont"}};
    for (const auto& e : events)
        EXPECT_EQ(EventListText(e.flags, e.device, t), QString::fromLatin1(e.text)) << e.flags;

    QV_FrameHeader h;
    h.gpsSpeed = 100;
    h.pulseSpeed = 50;
    const struct {
        int gpsState, speedDisplay, useMile;
        const char* text;
    } speeds[] = {{1, 1, 0, "100 km/h"}, {0, 1, 0, "0 km/h"}, {0, 1, 1, "0 mph"}, {1, 1, 1, "62.1 mph"},
                  {0, 0, 0, " 50 km/h"}, {0, 0, 1, "31.1 mph"}};
    for (const auto& s : speeds) {
        h.gpsState = quint8(s.gpsState);
        EXPECT_EQ(SpeedText(h, s.speedDisplay, s.useMile, t), QString::fromLatin1(s.text));
    }
}

TEST(PaneLogic, OverlayItemsAndPlaces)
{
    OverlayInput in;
    in.entry.header.accelZ = 1000;
    in.entry.header.accelY = 20;
    in.entry.header.accelX = -250;
    in.entry.header.eventPhase = 1;
    in.entry.header.eventFlags = 0x0400;
    in.entry.header.pictureKind = 2;
    in.entry.videoOrdinal = 7;
    in.channelTotal = 90;
    in.cameraTitle = "Front";
    in.resolutionLabel = " - CIF";
    in.zoomFactor = 2;
    in.brightnessShown = true;
    in.brightness = 4;
    const PaneTexts t = Texts();
    const auto items = BuildOverlayItems(in, t, 640, 480);
    auto find = [&](const QString& text) {
        for (const auto& i : items)
            if (i.text == text)
                return i;
        return OverlayItem{};
    };
    const struct {
        const char* text;
        int x, y;
        bool right;
    } want[] = {{"Front - CIF", 5, 15, false}, {"7 / 90", 635, 475, true}, {"Z :", 5, 460, false},
                {"0.000", 60, 460, true},      {"0.020", 60, 445, true},   {"-0.250", 60, 430, true},
                {"2x", 5, 30, false},          {"PRE", 635, 15, true},     {"Panic", 635, 30, true},
                {"BRIGHTNESS : 4", 635, 45, true}};
    for (const auto& w : want) {
        const OverlayItem i = find(QString::fromLatin1(w.text));
        EXPECT_EQ(i.text, QString::fromLatin1(w.text));
        EXPECT_EQ(i.x, w.x) << w.text;
        EXPECT_EQ(i.y, w.y) << w.text;
        EXPECT_EQ(i.right, w.right) << w.text;
    }
    EXPECT_EQ(items.front().font, OverlayItem::A);
    EXPECT_EQ(find("CONTRAST : 0").text, QString()) << "contrast not shown at 0";
    EXPECT_EQ(find("NOR").text, QString());

    // Debug mode moves the sensor rows up and adds the clock and frame lines.
    in.debug = true;
    in.entry.header.deviceType = 4;
    in.entry.header.accel2X = 125;
    const auto debugItems = BuildOverlayItems(in, t, 640, 480);
    bool clock = false, sizeLine = false, second = false;
    for (const auto& i : debugItems) {
        clock |= i.text.endsWith("(MTS)") && i.y == 460;
        sizeLine |= i.text == "0 KB [I-Frame]" && i.y == 445;
        second |= i.text == "0.125" && i.x == 104 && i.y == 400;
    }
    EXPECT_TRUE(clock && sizeLine && second);

    // A wider font moves both value columns right, so the values never cover their labels.
    in.valueRight = 90;
    in.secondRight = 140;
    int moved = 0;
    for (const auto& i : BuildOverlayItems(in, t, 640, 480))
        moved += (i.text == "0.125" && i.x == 140) + (i.text == "-0.250" && i.x == 90);
    EXPECT_EQ(moved, 2);
}

TEST(PaneLogic, SensorColumnsLeaveRoomForLabels)
{
    const struct {
        int label, value, first, second;
    } cases[] = {
        {20, 30, 60, 104},  // narrow font: the usual places
        {25, 45, 79, 128},  // the value would reach into the label: moved right just enough
        {30, 60, 99, 163},  // and the second column keeps a gap after the first
    };
    for (const auto& c : cases) {
        const auto [first, second] = SensorColumns(c.label, c.value);
        EXPECT_EQ(first, c.first) << c.label << " " << c.value;
        EXPECT_EQ(second, c.second) << c.label << " " << c.value;
        EXPECT_GE(first - c.value, 5 + c.label);
        EXPECT_GE(second - c.value, first);
    }
}

TEST(PaneLogic, PanePositions)
{
    using A = std::array<int, 9>;
    const A identity{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        A stored, want;
    } cases[] = {{{8, 7, 6, 5, 4, 3, 2, 1, 0}, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
                 {{0, 0, 2, 3, 4, 5, 6, 7, 8}, identity},
                 {{0, 1, 2, 3, 4, 5, 6, 7, 9}, identity},
                 {{-1, 1, 2, 3, 4, 5, 6, 7, 8}, identity}};
    for (const auto& c : cases)
        EXPECT_EQ(PanePositions(c.stored), c.want);
}

TEST(PaneLogic, DroppedFiles)
{
    const QStringList existing{"/c/b.mdt", "/c/D.MDT"};
    auto exists = [&](const QString& p) { return existing.contains(p); };
    const struct {
        QStringList dropped;
        QStringList queued;
        bool unsupported;
    } cases[] = {
        {{"/c/a.mdt"}, {"/c/a.mdt"}, false},
        {{"/c/a.mdd"}, {"/c/a.mdt"}, false},
        {{"/c/A.MDD"}, {"/c/A.MDT"}, false},   // the swap ignores case and keeps it
        {{"/c/b.mdx"}, {"/c/b.mdt"}, false},
        {{"/c/e.mdx"}, {}, false},             // index without its data file: nothing, no message
        {{"/c/b.mdt", "/c/B.MDX"}, {"/c/b.mdt"}, false},
        {{"/c/D.MDX"}, {"/c/D.MDT"}, false},
        {{"/c/x.avi"}, {}, true},
        {{"/c/x.avi", "/c/a.mdt"}, {"/c/a.mdt"}, true},
    };
    for (const auto& c : cases) {
        const DropResult r = ClassifyDroppedFiles(c.dropped, exists);
        EXPECT_EQ(r.queued, c.queued) << qPrintable(c.dropped.join(' '));
        EXPECT_EQ(r.unsupported, c.unsupported) << qPrintable(c.dropped.join(' '));
    }
}

TEST(PaneLogic, OutputNames)
{
    EXPECT_EQ(SplitRecordingName("/x.y/20240105_090307_rec.avi", 1), "/x.y/20240105_090307_rec-1.avi");
    EXPECT_EQ(SplitRecordingName("/x.y/20240105_090307_rec.avi", 2), "/x.y/20240105_090307_rec-2.avi");
}

TEST(PaneLogic, PictureGroups)
{
    // Kinds: I P P I P P P with a phase change before entry 5 and a sound record between.
    std::vector<QV_FrameIdx> e(8);
    const int kinds[] = {2, 1, 1, 2, 1, 0, 1, 1};
    const int phases[] = {0, 0, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) {
        e[size_t(i)].header.type = kinds[i] ? 1 : 2;
        e[size_t(i)].header.pictureKind = quint8(kinds[i]);
        e[size_t(i)].header.eventPhase = quint16(phases[i]);
        e[size_t(i)].header.width = 352;
        e[size_t(i)].header.height = 240;
    }
    const struct {
        int index;
        std::vector<int> group;
        bool decodable;
    } cases[] = {{0, {0, 1, 2}, true}, {2, {0, 1, 2}, true}, {4, {3, 4}, true}, {6, {6, 7}, false},
                 {7, {6, 7}, false}};
    for (const auto& c : cases) {
        const PictureGroup g = PictureGroupOf(e, c.index);
        EXPECT_EQ(g.entries, c.group) << c.index;
        EXPECT_EQ(g.decodable, c.decodable) << c.index;
    }
    e[2].header.width = 704; // a size change starts a group too
    EXPECT_EQ(PictureGroupOf(e, 1).entries, (std::vector<int>{0, 1}));
}
