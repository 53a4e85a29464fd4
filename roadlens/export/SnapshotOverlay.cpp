/*
 * Builds and draws the text overlay and privacy masks of an exported still.
 * SnapshotOverlayContext::From copies the settings the overlay reads, so drawing needs no live
 * settings object. SnapshotOverlayTexts turns the export mask bits and a frame header into
 * positioned texts: top-left date and identifiers, top-right GPS, and the bottom rows stacked
 * upward from the picture's foot. DrawSnapshotOverlay first pixelates masked cells, then paints
 * those same texts, so what tests read from SnapshotOverlayTexts is exactly what is drawn.
 */
#include "SnapshotOverlay.h"

#include "roadlens/app/ApplyPrivacyMask.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/DateTimeText.h"
#include "roadlens/app/DrawOutlineText.h"
#include "common/core/Language.h"
#include "common/core/PositionText.h"
#include "common/core/TimeBase.h"

#include <QPainter>

#include <cstdio>
#include <cstring>

namespace {

constexpr double kMilesPerKm = 0.621371192237334;

// Formats into a 128-byte buffer; snprintf cuts any output longer than 127 bytes, so the overlay
// strings must stay short.
QString Printf(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return QString::fromUtf8(text);
}

// "%d˚%02d′%02d.%02d″ %s": hundredths of a second truncated (from the double, so 13.74
// stays 13.74).
QString Coordinate(double nmea, const char* positive, const char* negative)
{
    const char* hemisphere = nmea < 0 ? negative : positive;
    double v = nmea;
    const NmeaParts p = SplitNmeaCoord(v);
    // The part of v left after the whole degrees and minutes is a fraction of a minute, and times
    // 60 gives seconds. For example, 3733.5 split into 37 and 33 leaves 0.5, so s is 30.0 and the
    // text shows 30.00.
    const double s = (v - (p.degrees * 100.0 + p.minutes)) * 60.0;
    const int seconds = int(s);
    const int hundredths = int((s - seconds) * 100.0);
    return Printf("%d\u02DA%02d\u2032%02d.%02d\u2033 %s", p.degrees, p.minutes, seconds, hundredths, hemisphere);
}

QString Speed(int kmh, int useMile)
{
    // The miles form has two decimals and the kilometres form is a zero-padded integer: 5 km/h
    // gives "005", and 100 km/h in miles gives 62.1371, shown as "62.14".
    return useMile ? Printf("%03.02f", kmh * kMilesPerKm) : Printf("%03d", kmh);
}

QString SpeedUnit(int useMile)
{
    return useMile ? GetLangString("GUI", "MPH", "MPH") : GetLangString("GUI", "KMPH", "KMPH");
}

} // namespace

QFont SnapshotOverlayContext::ItemFont(const CFontTable& fonts)
{
    return fonts.Get(FontFace::Dotum, 13, false);
}

SnapshotOverlayContext SnapshotOverlayContext::From(const CInfoSetting& s, const QFont& font, bool backupMaskApplies,
                                                    const QString& vehicleId, const QString& driverId)
{
    SnapshotOverlayContext c;
    c.font = font;
    c.useMile = s.useMile;
    c.dateFormat = s.dateFormat;
    c.timeFormat = s.timeFormat;
    c.alarmInTitles = s.alarmInTitles;
    c.alarmOutTitles = s.alarmOutTitles;
    // The loop runs over the context's 4 titles, so the settings must hold at least that many.
    for (size_t i = 0; i < c.signalTitles.size(); ++i)
        c.signalTitles[i] = s.signalTitles[i];
    c.mask = s.mosaic;
    c.backupMask = s.backupMosaic;
    c.backupMaskApplies = backupMaskApplies;
    c.vehicleId = vehicleId;
    c.driverId = driverId;
    return c;
}

std::vector<SnapshotText> SnapshotOverlayTexts(std::uint32_t mask, const QV_FrameHeader& h, int W, int H,
                                               const SnapshotOverlayContext& c)
{
    std::vector<SnapshotText> out;
    auto left = [&](const QString& text, int x, int y) { out.push_back({text, x, y, false}); };
    auto right = [&](const QString& text, int x, int y) { out.push_back({text, x, y, true}); };

    // Top left.
    int y = 5;
    if (mask & 0x4) {
        const SYSTEMTIME st = MsToSystemTime(qint64(h.seconds) * 1000 + h.milliseconds);
        left(FormatDateTime(st, true, c.dateFormat, c.timeFormat), 5, 5);
        y = 21;
    }
    if (mask & 0x1) {
        left(GetLangString("GUI", "VEHICLEID", "VEHICLEID") + QStringLiteral(" : ") + c.vehicleId, 5, y);
        y += 16;
    }
    if (mask & 0x2)
        left(GetLangString("GUI", "USERID", "USERID") + QStringLiteral(" : ") + c.driverId, 5, y);

    // Top right: the GPS block.
    if (mask & (0x8 | 0x10 | 0x20 | 0x1000)) {
        // A GPS state of 0 and any state other than 1 each give a one-line notice instead of data;
        // only state 1 shows coordinates, speed and heading.
        if (h.gpsState == 0) {
            right(QStringLiteral("GPS Off"), W - 5, 5);
        } else if (h.gpsState != 1) {
            right(QStringLiteral("NO GPS"), W - 5, 5);
        } else {
            int g = 5;
            if (mask & 0x8) {
                right(Coordinate(h.latitude, "N", "S"), W - 5, 5);
                right(Coordinate(h.longitude, "E", "W"), W - 5, 21);
                // The speed and heading rows start below the two coordinate lines when those are
                // shown, otherwise at the top row.
                g = 37;
            }
            if (mask & 0x10) {
                right(Speed(h.gpsSpeed, c.useMile), W - 45, g);
                right(SpeedUnit(c.useMile), W - 5, g);
                g += 16;
            }
            if (mask & 0x20)
                right(Printf("%d\u02DA", int(h.heading)) + GetCourseText(float(h.heading)), W - 5, g);
        }
    }

    // Bottom.
    int base = H - 5;
    if (mask & 0x800) {
        QString alarms;
        // Each set bit adds its title and ", ", so the line keeps a trailing separator. With no
        // bits set, an empty text is still placed and base still moves.
        for (int i = 0; i < 4; ++i)
            if (h.alarmBits & (1u << i))
                alarms += c.alarmInTitles[size_t(i)] + QStringLiteral(", ");
        for (int i = 0; i < 2; ++i)
            if (h.statusFlags & (1u << i))
                alarms += c.alarmOutTitles[size_t(i)] + QStringLiteral(", ");
        left(alarms, 5, H - 21);
        base = H - 21;
    }
    if (mask & 0x40) {
        // Values are in thousandths and Z is also reduced by 1, so an accelZ of 1000 shows 0.000.
        // These left rows share heights with the right-hand pulse speed, rpm and input texts.
        left(Printf(" X : %.03f", h.accelX * 0.001), 5, base - 48);
        left(Printf(" Y : %.03f", h.accelY * 0.001), 5, base - 32);
        left(Printf(" Z : %.03f", h.accelZ * 0.001 - 1), 5, base - 16);
    }
    if (mask & 0x80) {
        right(Speed(h.pulseSpeed, c.useMile), W - 45, base - 48);
        right(SpeedUnit(c.useMile), W - 5, base - 48);
    }
    if (mask & 0x1000)
        right(Printf("%d rpm", int(h.rpm)), W - 5, base - 32);
    if (mask & 0x100) {
        QString inputs;
        // A space follows each set input except the fourth, so a line whose last set bit is below
        // 3 ends in a space.
        for (int i = 0; i < 4; ++i)
            if (h.signalBits & (1u << i))
                inputs += c.signalTitles[size_t(i)] + (i < 3 ? QStringLiteral(" ") : QString());
        right(inputs, W - 5, base - 16);
    }
    return out;
}

void DrawSnapshotOverlay(QImage& picture, int channel, std::uint32_t mask, const QV_FrameIdx& entry, bool mirrored,
                         const SnapshotOverlayContext& c)
{
    // A null picture gets neither masks nor text.
    if (picture.isNull())
        return;
    const int W = picture.width(), H = picture.height();
    const bool viewerMask = mask & 0x200;
    // The recording's own mask is drawn only when bit 0x400 asks for it and the recording was
    // opened with its mask.
    const bool backupMask = (mask & 0x400) && c.backupMaskApplies;
    if (viewerMask || backupMask) {
        // The mask works on packed rows of 3 bytes a pixel.
        QImage packed = picture.convertToFormat(QImage::Format_BGR888);
        // QImage rows may be padded past W*3 bytes, so the pixels are copied row by row into a
        // tightly packed buffer for ApplyPrivacyMask and copied back the same way.
        std::vector<uint8_t> pixels(size_t(W) * size_t(H) * 3);
        for (int y = 0; y < H; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(W) * 3, packed.constScanLine(y), size_t(W) * 3);
        // The viewer mask goes on first, and then the recording's own mask on top of it.
        if (viewerMask)
            ApplyPrivacyMask(pixels.data(), W, H, QV_PrivacyMask::FromTable(c.mask, channel), mirrored);
        if (backupMask)
            ApplyPrivacyMask(pixels.data(), W, H, QV_PrivacyMask::FromTable(c.backupMask, channel), mirrored);
        for (int y = 0; y < H; ++y)
            std::memcpy(packed.scanLine(y), pixels.data() + size_t(y) * size_t(W) * 3, size_t(W) * 3);
        picture = packed.convertToFormat(QImage::Format_RGB32);
    } else if (picture.format() != QImage::Format_RGB32) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }

    QPainter p(&picture);
    p.setFont(c.font);
    p.setPen(QColor(255, 255, 255));
    for (const SnapshotText& t : SnapshotOverlayTexts(mask, entry.header, W, H, c))
        DrawOverlayText(p, t.x, t.y, t.text, (t.right ? TA_RIGHT : TA_LEFT) | TA_TOP);
}
