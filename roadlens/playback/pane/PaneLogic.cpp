#include "PaneLogic.h"

#include "DateTimeText.h"
#include "Mosaic.h"
#include "TimeBase.h"
#include "common/Language.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QString ResolutionLabel(int w, int h)
{
    if (w == 1920 && (h == 1080 || h == 1088))
        return QStringLiteral(" - FHD");
    if (w == 1280 && h == 720)
        return QStringLiteral(" - 720p");
    if (w == 640 && h == 480)
        return QStringLiteral(" - VGA");
    if (w == 320 && h == 240)
        return QStringLiteral(" - QVGA");
    if (w >= 704 && h >= 480)
        return QStringLiteral(" - D1");
    if (w >= 704 && h >= 240)
        return QStringLiteral(" - HD1");
    if (w == 352 && h >= 240)
        return QStringLiteral(" - CIF");
    return {};
}

PaneRect GetLetterboxRect(int cw, int ch, int pw, int ph, int ratioMode)
{
    PaneRect r;
    if (cw <= 0 || ch <= 0 || pw <= 0 || ph <= 0)
        return r;
    double aspect;
    if (ratioMode == kRatioTv)
        aspect = 1.3333333334;
    else if (pw <= 2 * ph)
        aspect = double(pw) / ph;
    else
        aspect = double(pw) / (2.0 * ph);
    if (double(cw) / ch >= aspect) {
        r.height = ch;
        r.width = int(aspect * ch);
        r.x = cw / 2 - r.width / 2;
        r.y = 0;
    } else {
        r.width = cw;
        r.height = int(cw / aspect);
        r.x = 0;
        r.y = ch / 2 - r.height / 2;
    }
    return r;
}

bool CanZoom(const PaneZoom& z, int factor, bool noPicture, int ratioMode, int W, int H, const PaneRect& lb)
{
    if (noPicture)
        return false;
    if (ratioMode == kRatioFit)
        return true;
    const int zw = factor * lb.width, zh = factor * lb.height;
    if (W - zw > 0 && (z.menuX < (W - zw) / 2 || z.menuX > zw + (W - zw) / 2))
        return false;
    if (H - zh > 0 && (z.menuY < (H - zh) / 2 || z.menuY > zh + (H - zh) / 2))
        return false;
    return true;
}

namespace {

// One axis of the letterboxed zoom clamp: returns the new start, updates the correction.
int ClampAxis(int start, int offsetKeep, int client, int zoomed, int& adjust, int& correction, int factor)
{
    int s = start;
    if (s > 0) {
        correction = offsetKeep / factor;
        adjust = 0;
        s = 0;
    }
    if (s < client - zoomed) {
        s = client - zoomed;
        correction = (offsetKeep - s) / factor;
        adjust = 0;
    }
    if (client > zoomed) {
        adjust = 0;
        s = s - (client - zoomed) / 2;
        correction = (offsetKeep - s) / factor;
    }
    return s;
}

} // namespace

void ComputeZoomRect(PaneZoom& z, int ratioMode, int W, int H, const PaneRect& lb)
{
    const int Z = std::max(1, z.factor);
    const int P = std::max(1, z.previous);
    const int sx = (z.menuX - z.left) / P + z.clampX;
    const int sy = (z.menuY - z.top) / P + z.clampY;
    z.clampX = z.clampY = 0;
    z.left = W / 2 - sx * Z;
    z.top = H / 2 - sy * Z;
    if (ratioMode == kRatioFit) {
        const int zw = W * Z, zh = H * Z;
        int left = z.left;
        int bottom = z.top + zh;
        if (left > 0) {
            z.clampX = z.left / Z;
            left = 0;
        }
        if (left < W - zw) {
            left = W - zw;
            z.clampX = (z.left - left) / Z;
        }
        if (bottom > zh) {
            bottom = zh;
            z.clampY = (z.top + zh - bottom) / Z;
        }
        if (bottom < H) {
            bottom = H;
            z.clampY = (z.top + zh - H) / Z;
        }
        z.destX = left;
        z.destY = bottom;
        z.destWidth = zw;
        z.destHeight = -zh;
        return;
    }
    const int zw = lb.width * Z, zh = lb.height * Z;
    int ax = lb.width * P < W ? lb.x * Z : 0;
    int ay = lb.height * P < H ? lb.y * Z : 0;
    int left = ClampAxis(z.left, z.left, W, zw, ax, z.clampX, Z);
    int top = ClampAxis(z.top, z.top, H, zh, ay, z.clampY, Z);
    if (ax != 0) {
        left += ax;
        z.clampX -= ax / Z;
        if (left > 0) {
            z.clampX = z.left / Z;
            left = 0;
        }
    }
    if (ay != 0) {
        top += ay;
        z.clampY -= ay / Z;
        if (top > 0) {
            z.clampY = z.top / Z;
            top = 0;
        }
    }
    z.destX = left;
    z.destY = top + zh;
    z.destWidth = zw;
    z.destHeight = -zh;
}

PaneTexts PaneTexts::Load()
{
    PaneTexts t;
    t.kmph = GetLangString(LangKey{"GUI", "KMPH"});
    t.mph = GetLangString(LangKey{"GUI", "MPH"});
    t.brightness = GetLangString(QStringLiteral("PullDownMenu"), QStringLiteral("BRIGHTNESS"), QStringLiteral("BRIGHTNESS"));
    t.contrast = GetLangString(QStringLiteral("PullDownMenu"), QStringLiteral("CONTRAST"), QStringLiteral("CONTRAST"));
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
    t.speedOver2 = GetLangString(LangKey{"GUI", "SPEEDOVER"}) + QStringLiteral("2, ");
    t.park = GetLangString(LangKey{"GUI", "PARKMODE"}) + QStringLiteral(", ");
    t.contDrive = GetLangString(LangKey{"GUI", "CONTDRV"}) + QStringLiteral(", ");
    return t;
}

QString EventListText(quint16 f, int deviceType, const PaneTexts& t)
{
    QString s;
    const std::pair<quint16, const QString*> order[] = {
        {0x0400, &t.panic}, {0x0800, &t.park}, {0x2000, &t.contDrive},
        {0x0008, deviceType < 3 ? &t.turn : &t.turnLeft}, {0x4000, &t.turnRight}, {0x0010, &t.accel},
        {0x0020, &t.brake}, {0x0040, &t.shock}, {0x0002, &t.alarm}, {0x0004, &t.signal},
        {0x0100, &t.speedOver}, {0x1000, &t.speedOver2}};
    for (const auto& [bit, text] : order)
        if (f & bit)
            s += *text;
    if (!s.isEmpty())
        s.chop(2);
    return s;
}

QString SpeedText(const QV_FrameHeader& h, int speedDisplay, int useMile, const PaneTexts& t)
{
    const QString& unit = useMile ? t.mph : t.kmph;
    int speed;
    if (speedDisplay) {
        if (h.gpsState == 0)
            return QStringLiteral("0 %1").arg(unit);
        speed = h.gpsSpeed;
    } else {
        speed = h.pulseSpeed;
    }
    if (useMile)
        return QString::asprintf("%3.01f ", speed * 0.621371192237334) + unit;
    return QString::asprintf("%3d ", speed) + unit;
}

std::pair<int, int> SensorColumns(int labelWidth, int valueWidth)
{
    constexpr int kGap = 4;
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
    add(title, 5, 15, false, OverlayItem::A);
    add(QString::asprintf("%d / %d", in.entry.videoOrdinal, in.channelTotal), W - 5, H - 5, true);
    if (in.debug) {
        const SYSTEMTIME c = MsToSystemTime(in.clockMs);
        add(QString::asprintf("%.4d.%.2d.%.2d %.2d:%.2d:%.2d.%.2d (MTS)", c.wYear, c.wMonth, c.wDay, c.wHour,
                              c.wMinute, c.wSecond, c.wMilliseconds / 10),
            5, H - 20, false);
        add(QString::asprintf("%d KB", int(h.payloadSize >> 10))
                + (h.pictureKind == 2 ? QStringLiteral(" [I-Frame]") : QStringLiteral(" [P-Frame]")),
            5, H - 35, false);
    }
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
        if (in.debug && h.deviceType >= 4)
            add(QString::asprintf("%.03f", rows[i].second * 0.001), in.secondRight, y, true);
    }
    add(SpeedText(h, in.speedDisplay, in.useMile, t), W - 5, H - 20, true);
    if (in.zoomFactor > 1)
        add(QString::asprintf("%dx", in.zoomFactor), 5, 30, false);
    add(h.eventPhase == 1 ? QStringLiteral("PRE") : h.eventPhase == 2 ? QStringLiteral("POST") : QStringLiteral("NOR"),
        W - 5, 15, true);
    add(EventListText(h.eventFlags, h.deviceType, t), W - 5, 30, true);
    if (in.brightnessShown)
        add(QStringLiteral("%1 : %2").arg(t.brightness).arg(in.brightness), W - 5, 45, true);
    if (in.contrastShown)
        add(QStringLiteral("%1 : %2").arg(t.contrast).arg(in.contrast), W - 5, 60, true);
    add(FormatDateTime(MsToSystemTime(qint64(h.seconds) * 1000 + h.milliseconds), true), 5, H - 5, false);
    return items;
}

void ApplyPrivacyMask(uint8_t* picture, int width, int height, const QV_PrivacyMask& mask, bool mirrored)
{
    if (!picture || width <= 0 || height <= 0)
        return;
    const int cw = width / 32, ch = height / 32;
    for (int r = 0; r < 32; ++r) {
        const uint32_t word = mask.RowWord(r);
        if (!word)
            continue;
        for (int i = 0; i < 32; ++i) {
            if (!(word & (1u << i)))
                continue;
            int left = i * width / 32;
            if (mirrored)
                left = width - left - cw;
            MosaicBlockBuffer(cw, ch, r * height / 32, left, picture, width, height);
        }
    }
}

std::array<int, 9> PanePositions(const std::array<int, 9>& stored)
{
    std::array<bool, 9> used{};
    for (int v : stored) {
        if (v < 0 || v > 8 || used[size_t(v)]) {
            std::array<int, 9> identity;
            for (int i = 0; i < 9; ++i)
                identity[size_t(i)] = i;
            return identity;
        }
        used[size_t(v)] = true;
    }
    return stored;
}

DropResult ClassifyDroppedFiles(const QStringList& paths, const std::function<bool(const QString&)>& exists)
{
    DropResult out;
    auto swapped = [](const QString& p) {
        QString s = p;
        const QChar t = s.at(s.size() - 1).isUpper() ? QLatin1Char('T') : QLatin1Char('t');
        s[s.size() - 1] = t;
        return s;
    };
    for (const QString& raw : paths) {
        const QString path = raw.left(255);
        const QString ext = path.right(4).toLower();
        if (ext == QLatin1String(".mdt")) {
            out.queued << path;
        } else if (ext == QLatin1String(".mdd")) {
            out.queued << swapped(path);
        } else if (ext == QLatin1String(".mdx")) {
            const QString data = swapped(path);
            if (!out.queued.contains(data, Qt::CaseInsensitive) && exists && exists(data))
                out.queued << data;
        } else {
            out.unsupported = true;
        }
    }
    return out;
}

QString UniqueOutputPath(const QString& folder, const QDateTime& when, const QString& suffix, const QString& ext)
{
    const QString stem = when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + suffix;
    QDir dir(folder);
    QString name = stem + ext;
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
    return dir.filePath(name);
}

QString SplitRecordingName(const QString& first, int part)
{
    const int dot = first.lastIndexOf(QLatin1Char('.'));
    const QString head = dot > first.lastIndexOf(QLatin1Char('/')) ? first.left(dot) : first;
    return head + QStringLiteral("-%1.avi").arg(part);
}
