#include "InfobarValues.h"

#include "common/Language.h"

namespace {

constexpr double kMilesPerKm = 0.621371192237334;
constexpr int kIdChars = 12;

int U8(const FrameRecordBytes& r, int at) { return r[at]; }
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
