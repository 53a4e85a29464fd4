/*
 * Builds the pane overlay as a list of text items with baseline positions and alignment. The
 * language texts from PaneTexts::Load feed EventListText and SpeedText. BuildOverlayItems adds the
 * title, counter, sensor rows, speed, zoom, event phase, events, adjustments and time, with
 * debug-only lines moving the sensor rows up.
 */
#include "PaneOverlay.h"

#include "roadlens/app/DateTimeText.h"
#include "roadlens/store/RecordingLayout.h"
#include "common/core/TimeBase.h"
#include "common/core/Language.h"

#include <algorithm>

QString ResolutionLabel(int w, int h)
{
    // 1920x1088 is labelled FHD as well as 1920x1080.
    if (w == 1920 && (h == 1080 || h == 1088))
        return QStringLiteral(" - FHD");
    if (w == 1280 && h == 720)
        return QStringLiteral(" - 720p");
    if (w == 640 && h == 480)
        return QStringLiteral(" - VGA");
    if (w == 320 && h == 240)
        return QStringLiteral(" - QVGA");
    // Tested after the exact sizes, so 720x576 gives D1, 720x288 gives HD1, and 352 wide with 240
    // or more rows gives CIF.
    if (w >= 704 && h >= 480)
        return QStringLiteral(" - D1");
    if (w >= 704 && h >= 240)
        return QStringLiteral(" - HD1");
    if (w == 352 && h >= 240)
        return QStringLiteral(" - CIF");
    return {};
}

PaneTexts PaneTexts::Load()
{
    PaneTexts t;
    t.kmph = GetLangString(LangKey{"GUI", "KMPH"});
    t.mph = GetLangString(LangKey{"GUI", "MPH"});
    t.brightness = GetLangString(QStringLiteral("PullDownMenu"), QStringLiteral("BRIGHTNESS"), QStringLiteral("BRIGHTNESS"));
    t.contrast = GetLangString(QStringLiteral("PullDownMenu"), QStringLiteral("CONTRAST"), QStringLiteral("CONTRAST"));
    // Each event name ends in ", " so the list can join names and chop the last separator.
    t.panic = GetLangString(LangKey{"GUI", "PANIC"}) + QStringLiteral(", ");
    t.turn = GetLangString(LangKey{"GUI", "TURN"}) + QStringLiteral(", ");
    t.turnLeft = GetLangString(LangKey{"GUI", "TURNLEFT"}) + QStringLiteral(", ");
    t.turnRight = GetLangString(LangKey{"GUI", "TURNRIGHT"}) + QStringLiteral(", ");
    t.accel = GetLangString(LangKey{"GUI", "ACCEL"}) + QStringLiteral(", ");
    t.brake = GetLangString(LangKey{"GUI", "BRAKE"}) + QStringLiteral(", ");
    t.shock = GetLangString(LangKey{"GUI", "SHOCK"}) + QStringLiteral(", ");
    t.alarm = GetLangString(LangKey{"GUI", "ALARM"}) + QStringLiteral(", ");
    t.signal = GetLangString(LangKey{"GUI", "SIGNAL"}) + QStringLiteral(", ");
    t.speedOver = GetLangString(LangKey{"GUI", "SPEEDOVER"}) + QStringLiteral(", ");
    // The second speeding event reuses the speeding name with a "2".
    t.speedOver2 = GetLangString(LangKey{"GUI", "SPEEDOVER"}) + QStringLiteral("2, ");
    t.park = GetLangString(LangKey{"GUI", "PARKMODE"}) + QStringLiteral(", ");
    t.contDrive = GetLangString(LangKey{"GUI", "CONTDRV"}) + QStringLiteral(", ");
    return t;
}

// Bits are tested in a fixed order. Below device type 3 the turn bit reads as a plain turn,
// otherwise as turn left.
QString EventListText(quint16 f, int deviceType, const PaneTexts& t)
{
    QString s;
    const std::pair<quint16, const QString*> order[] = {
        {EVENT_PANIC, &t.panic}, {EVENT_PARKING, &t.park}, {EVENT_CONTDRV, &t.contDrive},
        {EVENT_TURN, deviceType < 3 ? &t.turn : &t.turnLeft}, {EVENT_TURNRIGHT, &t.turnRight}, {EVENT_ACCEL, &t.accel},
        {EVENT_BRAKE, &t.brake}, {EVENT_SHOCK, &t.shock}, {0x0002, &t.alarm}, {0x0004, &t.signal},
        {EVENT_SPEEDOVER, &t.speedOver}, {EVENT_SPEEDOVER2, &t.speedOver2}};
    for (const auto& [bit, text] : order)
        if (f & bit)
            s += *text;
    // Drops the trailing ", ": panic and shock give "PANIC, SHOCK".
    if (!s.isEmpty())
        s.chop(2);
    return s;
}

QString SpeedText(const QV_FrameHeader& h, int speedDisplay, int useMile, const PaneTexts& t)
{
    const QString& unit = useMile ? t.mph : t.kmph;
    int speed;
    if (speedDisplay) {
        // With GPS speed chosen but no fix (gpsState 0) the speed shows as 0.
        if (h.gpsState == 0)
            return QStringLiteral("0 %1").arg(unit);
        speed = h.gpsSpeed;
    } else {
        speed = h.pulseSpeed;
    }
    // Converts km/h to miles: 100 gives "62.1 MPH".
    if (useMile)
        return QString::asprintf("%3.01f ", speed * 0.621371192237334) + unit;
    // Pads to three places: 5 gives "  5 KMPH".
    return QString::asprintf("%3d ", speed) + unit;
}

std::pair<int, int> SensorColumns(int labelWidth, int valueWidth)
{
    constexpr int kGap = 4;
    // Label width 20 and value width 40 give 69, then 69 + max(44, 44) = 113.
    const int first = std::max(60, 5 + labelWidth + kGap + valueWidth);
    return {first, first + std::max(44, kGap + valueWidth)};
}

std::vector<OverlayItem> BuildOverlayItems(const OverlayInput& in, const PaneTexts& t, int W, int H)
{
    std::vector<OverlayItem> items;
    const QV_FrameHeader& h = in.entry.header;
    auto add = [&](QString text, int x, int y, bool right, OverlayItem::Font font = OverlayItem::B) {
        items.push_back({std::move(text), x, y, right, font});
    };
    QString title = in.cameraTitle + in.resolutionLabel;
    if (in.debug)
        title += QString::asprintf(" Current : %d X %d", in.destWidth, in.destHeight);
    // The title uses font A at the top left; every other item uses font B.
    add(title, 5, 15, false, OverlayItem::A);
    add(QString::asprintf("%d / %d", in.entry.videoOrdinal, in.channelTotal), W - 5, H - 5, true);
    if (in.debug) {
        const SYSTEMTIME c = MsToSystemTime(in.clockMs);
        add(QString::asprintf("%.4d.%.2d.%.2d %.2d:%.2d:%.2d.%.2d (MTS)", c.wYear, c.wMonth, c.wDay, c.wHour,
                              c.wMinute, c.wSecond, c.wMilliseconds / 10),
            5, H - 20, false);
        // The payload size is shifted down by 10 bits to give KB.
        add(QString::asprintf("%d KB", int(h.payloadSize >> 10))
                + (h.pictureKind == FRAME_KIND_I ? QStringLiteral(" [I-Frame]") : QStringLiteral(" [P-Frame]")),
            5, H - 35, false);
    }
    // In debug the two extra lines at H-20 and H-35 push the sensor rows up to start 50 above the
    // bottom.
    const int base = in.debug ? 50 : 20;
    const struct {
        const char* name;
        double value;
        qint16 second;
    } rows[] = {{"Z :", h.accelZ * 0.001 - 1, h.accel2Z}, {"Y :", h.accelY * 0.001, h.accel2Y},
                {"X :", h.accelX * 0.001, h.accel2X}};
    for (int i = 0; i < 3; ++i) {
        const int y = H - base - 15 * i;
        add(QString::fromLatin1(rows[i].name), 5, y, false);
        add(QString::asprintf("%.03f", rows[i].value), in.valueRight, y, true);
        // The second sensor column shows only in debug and for device type 4 or above.
        if (in.debug && h.deviceType >= 4)
            add(QString::asprintf("%.03f", rows[i].second * 0.001), in.secondRight, y, true);
    }
    add(SpeedText(h, in.speedDisplay, in.useMile, t), W - 5, H - 20, true);
    if (in.zoomFactor > 1)
        add(QString::asprintf("%dx", in.zoomFactor), 5, 30, false);
    // Any phase other than pre or post reads as NOR.
    add(h.eventPhase == EVENT_PHASE_PRE ? QStringLiteral("PRE") : h.eventPhase == EVENT_PHASE_POST ? QStringLiteral("POST") : QStringLiteral("NOR"),
        W - 5, 15, true);
    add(EventListText(h.eventFlags, h.deviceType, t), W - 5, 30, true);
    if (in.brightnessShown)
        add(QStringLiteral("%1 : %2").arg(t.brightness).arg(in.brightness), W - 5, 45, true);
    if (in.contrastShown)
        add(QStringLiteral("%1 : %2").arg(t.contrast).arg(in.contrast), W - 5, 60, true);
    // The frame's own time, from its header seconds and milliseconds, sits at the bottom left.
    add(FormatDateTime(MsToSystemTime(qint64(h.seconds) * 1000 + h.milliseconds), true), 5, H - 5, false);
    return items;
}
