/*
 * Turns a frame record into the information bar's values and texts, and lays out the top row.
 * FromFrameRecord reads fixed byte offsets, InfobarSpeedText and InfobarUnitText turn the values
 * into text, and LayOutInfobarValues places those texts, then fits the notice into the room left
 * after them.
 */
#include "InfobarValues.h"

#include "common/core/Language.h"

namespace {

constexpr double kMilesPerKm = 0.621371192237334;
constexpr int kIdChars = 12;
constexpr int kValuesLeft = 312;
constexpr int kEdge = 2;

int U8(const FrameRecordBytes& r, int at) { return r[at]; }
// This is a little-endian 16-bit read: bytes 0x34, 0x12 give 0x1234.
int U16(const FrameRecordBytes& r, int at) { return r[at] | (r[at + 1] << 8); }

} // namespace

InfobarValues InfobarValues::FromFrameRecord(const FrameRecordBytes& record)
{
    InfobarValues v;
    v.gpsState = U8(record, 45);
    v.gpsSpeed = U16(record, 62);
    v.signalBits = U8(record, 94);
    v.pulseSpeed = U16(record, 95);
    v.alarmBits = U8(record, 97);  // low byte of the alarm word
    v.engineSpeed = U16(record, 105);
    return v;
}

QString InfobarSpeedText(const InfobarValues& values, int speedDisplay, int useMile)
{
    int speed = values.pulseSpeed;
    if (speedDisplay != 0) {
        if (values.gpsState == 0)
            return QStringLiteral("0");
        speed = values.gpsSpeed;
    }
    if (useMile != 0)
        return QString::asprintf("%3.01f", speed * kMilesPerKm);
    return QString::asprintf("%3d", speed);
}

QString InfobarUnitText(int useMile)
{
    return useMile != 0 ? GetLangString(LangKey{"GUI", "MPH"}) : GetLangString(LangKey{"GUI", "KMPH"});
}

QString InfobarIdText(const QString& text)
{
    return text.left(kIdChars);
}

InfobarLayout LayOutInfobarValues(const InfobarTexts& t, int width, const QFont& font)
{
    const QFont narrow = NarrowFont(font);
    const QList<RowText> values{{t.engineSpeed, 350, true},
                                {t.rpm, 355, false, 3},
                                {t.speed, 410, true},
                                {t.unit, 415, false, 3}};
    InfobarLayout out;
    out.values = LayOutTextRow(values, 6, kValuesLeft, width - kEdge, font, narrow);
    // The notice starts 12 pixels after the last placed value, or at the values' left edge when no
    // value was placed.
    const int noticeLeft = out.values.isEmpty() ? kValuesLeft : out.values.last().box.right() + 1 + 12;
    out.notice = LayOutTextRow({{t.notice, noticeLeft}}, 6, noticeLeft, width - kEdge, font, narrow);
    return out;
}
