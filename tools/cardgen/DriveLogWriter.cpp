/*
 * Turns a CDriveDay built from the scenario into driving logs. WriteDriveLogs creates driving/ and
 * writes one .drv per drive: a header, then one fixed-size frame per second of the drive. When
 * asked, it adds damaged logs after them, and last it writes injected.txt, a time-sorted list of
 * switch-on, switch-off and injected-event lines followed by the day's counts. Every file goes
 * through WriteNew, which refuses to replace an existing file. The manifest is built in a local
 * and moved out only after all files are written, so on failure the caller's manifest stays as it
 * was.
 */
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
    // The sequence is zero-padded to ten digits, so the names sort in writing order. For example,
    // sequence 3 at 2024-05-14 08:57:30 gives 0000000003_20240514_085730.drv.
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
    // With drv-long-id the morning id gets a suffix and is cut to 14 characters. For example,
    // "B-RL 2024" becomes "B-RL 2024-EXTE".
    const QString morningId = var.drvLongId ? (s.vehicleId + QStringLiteral("-EXTENDED-ID")).left(14) : s.vehicleId;
    DriveLogManifest out;
    out.events = day.Events();
    out.counts = day.Counts();
    out.driverId = s.driverId;
    out.utcOffsetMinutes = s.utcOffsetMinutes;
    std::vector<std::pair<int, QString>> lines; // what injected.txt lists, by local second

    // One log a drive, from switching on to switching off, named by its first second.
    qint64 sequence = 1;
    for (const DayDrive& drive : day.Drives()) {
        // A drive that starts before noon local time carries the morning id. Later drives carry
        // vehicleId2.
        const QString vehicle = drive.start < 12 * 3600 ? morningId : s.vehicleId2;
        DB_DRV_FileHeader header;
        header.SetVehicleId(vehicle);
        header.SetDriverId(s.driverId);
        QByteArray bytes = header.ToBytes();
        bytes.reserve(DB_DRV_FileHeader::kSize + qsizetype(drive.seconds.size()) * DB_DRV_FrameInfo::kSize + 64);
        for (size_t i = 0; i < drive.seconds.size(); ++i) {
            const DaySecond& d = drive.seconds[i];
            DB_DRV_FrameInfo r;
            r.Signature = DB_DRV_FrameInfo::kSignature;
            r.Valid = 1;
            // The local time of the record in seconds: the day's midnight, plus the drive's start,
            // plus one second per record. Time stores it as UTC by subtracting the offset. For
            // example, 08:00:00 local with offset 120 is stored as 06:00:00.
            const qint64 local = day.MidnightMs() / 1000 + drive.start + qint64(i);
            r.Time = qint32(local - qint64(s.utcOffsetMinutes) * 60);
            r.ZoneMinutes = qint16(s.utcOffsetMinutes);
            r.GpsValid = d.gpsValid ? 1 : 0;
            r.Latitude = d.gpsValid ? ToNmea(d.latitude) : 0;
            r.Longitude = d.gpsValid ? ToNmea(d.longitude) : 0;
            r.GpsSpeed = quint16(d.gpsSpeed);
            r.Metres = qint16(d.altitude);
            // Clamped to the qint16 range, so an out-of-range value saturates rather than
            // wrapping.
            r.AccelX = qint16(std::clamp(d.accelX, -32768, 32767));
            r.AccelY = qint16(d.accelY);
            r.AccelZ = qint16(d.accelZ);
            r.PulseSpeed = quint16(d.pulseSpeed);
            r.Rpm = quint16(d.rpm);
            // Each frame is appended by growing the buffer and letting the frame write its kSize
            // bytes at the old end.
            const qsizetype at = bytes.size();
            bytes.resize(at + DB_DRV_FrameInfo::kSize);
            r.Write(reinterpret_cast<uchar*>(bytes.data()) + at);
            ++out.records;
            out.pulseSpeedSum += d.pulseSpeed;
        }
        // With drv-partial-record, 50 bytes trail the last whole frame, too short to form a frame.
        if (var.drvPartialRecord)
            bytes += QByteArray(50, '\x11');
        // Named by the local time of the drive's first record. The sequence keeps counting through
        // the damaged logs after the drives.
        const QString name = LogName(sequence++, FromMs(day.MidnightMs() + qint64(drive.start) * 1000));
        const QString path = folder + QLatin1Char('/') + name;
        if (!WriteNew(path, bytes, error))
            return false;
        out.files.push_back(path);
        out.drives.push_back({path, drive.start, drive.End()});
        out.secondsOn += int(drive.seconds.size());
        // Consecutive repeats are folded, so morning drives under one id and afternoon drives
        // under another give two entries.
        if (out.vehicleIds.empty() || out.vehicleIds.back() != vehicle)
            out.vehicleIds.push_back(vehicle);
        lines.push_back({drive.start, QStringLiteral("switched on: %1").arg(name)});
        lines.push_back({drive.End(), QStringLiteral("switched off after %1 s").arg(drive.seconds.size())});
    }

    // Damaged logs after the day's last one, so the day itself stays whole.
    const SYSTEMTIME lastSecond = FromMs(day.MidnightMs() + qint64(CDriveDay::kDaySeconds - 1) * 1000);
    // A log that holds its header alone, under vehicleId2.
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
        // 100 zero bytes, named by the same last second but with the next sequence number.
        const QString path = folder + QLatin1Char('/') + LogName(sequence++, lastSecond);
        if (!WriteNew(path, QByteArray(100, '\0'), error))
            return false;
        out.files.push_back(path);
    }

    for (const InjectedEvent& e : out.events)
        lines.push_back({e.daySecond, e.kind});
    // A stable sort keeps lines of the same second in the order they were pushed. A drive's
    // switch-on or switch-off line therefore stays ahead of an injected event at that second.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString list = QStringLiteral("Driving logs of %1, UTC offset %2 minutes\r\n")
                       .arg(TimeText(FromMs(day.MidnightMs())).left(10))
                       .arg(s.utcOffsetMinutes);
    for (const auto& [at, text] : lines)
        list += QString::asprintf("%02d:%02d:%02d ", at / 3600, at / 60 % 60, at % 60) + text + QStringLiteral("\r\n");
    list += QStringLiteral("Switched on %1 s in %2 drives; parked the rest of the day, with no log\r\n")
                .arg(out.secondsOn)
                .arg(out.drives.size());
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
    // Reached only when every file was written.
    if (manifest)
        *manifest = std::move(out);
    return true;
}

} // namespace cardgen
