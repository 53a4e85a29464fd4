#include "DriveLogWriter.h"

#include "CardTime.h"
#include "roadlens/EDR/DB_DRV_FileHeader.h"
#include "roadlens/EDR/DB_DRV_FrameInfo.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace cardgen {
namespace {

QString LogName(qint64 sequence, const SYSTEMTIME& t)
{
    return QString::asprintf("%010lld_%04d%02d%02d_%02d%02d%02d.drv", static_cast<long long>(sequence), t.wYear,
                             t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

bool WriteNew(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace

bool WriteDriveLogs(const Scenario& s, const CDriveModel* model, const QString& root, DriveLogManifest* manifest,
                    QString* error)
{
    const QString folder = root + QStringLiteral("/driving");
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    const CDriveDay day(s, model);
    const Variants& var = s.variants;
    const QString morningId = var.drvLongId ? (s.vehicleId + QStringLiteral("-EXTENDED-ID")).left(14) : s.vehicleId;
    DriveLogManifest out;
    out.events = day.Events();
    out.counts = day.Counts();
    out.driverId = s.driverId;
    out.utcOffsetMinutes = s.utcOffsetMinutes;

    qint64 sequence = 1;
    QString lastName;
    for (int hour = 0; hour < 24; ++hour) {
        const QString vehicle = hour < 12 ? morningId : s.vehicleId2;
        DB_DRV_FileHeader header;
        header.SetVehicleId(vehicle);
        header.SetDriverId(s.driverId);
        QByteArray bytes = header.ToBytes();
        bytes.reserve(DB_DRV_FileHeader::kSize + 3600 * DB_DRV_FrameInfo::kSize + 64);
        int first = -1;
        for (int t = hour * 3600; t < (hour + 1) * 3600; ++t) {
            const DaySecond& d = day.Seconds()[size_t(t)];
            if (!d.present)
                continue;
            if (first < 0)
                first = t;
            DB_DRV_FrameInfo r;
            r.Signature = DB_DRV_FrameInfo::kSignature;
            r.Valid = 1;
            const qint64 local = day.MidnightMs() / 1000 + t;
            r.Time = qint32(local - qint64(s.utcOffsetMinutes) * 60);
            r.ZoneMinutes = qint16(s.utcOffsetMinutes);
            r.GpsValid = d.gpsValid ? 1 : 0;
            r.Latitude = d.gpsValid ? ToNmea(d.latitude) : 0;
            r.Longitude = d.gpsValid ? ToNmea(d.longitude) : 0;
            r.GpsSpeed = quint16(d.gpsSpeed);
            r.Metres = qint16(d.altitude);
            r.AccelX = qint16(std::clamp(d.accelX, -32768, 32767));
            r.AccelY = qint16(d.accelY);
            r.AccelZ = qint16(d.accelZ);
            r.PulseSpeed = quint16(d.pulseSpeed);
            r.Rpm = quint16(d.rpm);
            const qsizetype at = bytes.size();
            bytes.resize(at + DB_DRV_FrameInfo::kSize);
            r.Write(reinterpret_cast<uchar*>(bytes.data()) + at);
            ++out.records;
            out.pulseSpeedSum += d.pulseSpeed;
        }
        if (first < 0)
            continue;
        if (var.drvPartialRecord)
            bytes += QByteArray(50, '\x11');
        lastName = LogName(sequence++, FromMs(day.MidnightMs() + qint64(first) * 1000));
        const QString path = folder + QLatin1Char('/') + lastName;
        if (!WriteNew(path, bytes, error))
            return false;
        out.files.push_back(path);
        if (out.vehicleIds.empty() || out.vehicleIds.back() != vehicle)
            out.vehicleIds.push_back(vehicle);
    }

    // Damaged logs after the day's last one, so the day itself stays whole.
    const SYSTEMTIME lastSecond = FromMs(day.MidnightMs() + qint64(CDriveDay::kDaySeconds - 1) * 1000);
    if (var.drvHeaderOnly) {
        DB_DRV_FileHeader header;
        header.SetVehicleId(s.vehicleId2);
        header.SetDriverId(s.driverId);
        const QString path = folder + QLatin1Char('/') + LogName(sequence++, lastSecond);
        if (!WriteNew(path, header.ToBytes(), error))
            return false;
        out.files.push_back(path);
    }
    if (var.drvShortFile) {
        const QString path = folder + QLatin1Char('/') + LogName(sequence++, lastSecond);
        if (!WriteNew(path, QByteArray(100, '\0'), error))
            return false;
        out.files.push_back(path);
    }

    QString list = QStringLiteral("Driving logs of %1, UTC offset %2 minutes\r\n")
                       .arg(TimeText(FromMs(day.MidnightMs())).left(10))
                       .arg(s.utcOffsetMinutes);
    for (const InjectedEvent& e : out.events)
        list += QString::asprintf("%02d:%02d:%02d ", e.daySecond / 3600, e.daySecond / 60 % 60, e.daySecond % 60) +
                e.kind + QStringLiteral("\r\n");
    const DriveDayCounts& c = out.counts;
    list += QStringLiteral("Counts%1: speeding %2, over-economy %3, over-RPM %4, harsh accelerations %5, harsh "
                           "brakings %6, harsh starts %7, idling %8, GPS gaps %9\r\n")
                .arg(c.exact ? QString() : QStringLiteral(" of the injected events (the recording run adds its own)"))
                .arg(c.speedingRuns)
                .arg(c.overEcoRuns)
                .arg(c.overRpmRuns)
                .arg(c.harshAccels)
                .arg(c.harshBrakes)
                .arg(c.harshStarts)
                .arg(c.idlingStretches)
                .arg(c.gpsGaps);
    out.eventList = folder + QStringLiteral("/injected.txt");
    if (!WriteNew(out.eventList, list.toUtf8(), error))
        return false;
    if (manifest)
        *manifest = std::move(out);
    return true;
}

} // namespace cardgen
