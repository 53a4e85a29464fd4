#pragma once
// Driving logs built in memory for the analysis tests, and fakes of the analysis' sinks.
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/IEdaNotifier.h"
#include "roadlens/store/IRouteSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace edakit {

// A day's logs loaded as the loading thread loads them; returns how many logs loaded.
inline int LoadDay(CEDAData& day, const std::vector<QString>& files, IRouteSink* route = nullptr)
{
    day.Reset(0);
    day.SetSlotIndex(0);
    int loaded = 0;
    for (const QString& f : files)
        loaded += day.LoadDrvFile(f);
    day.CompleteLoad(EdrSettings{}, 0, route);
    return loaded;
}

// The files of a day loaded step by step, the acceleration and the judgement in two passes: what
// every faster load is checked against. The error of each file left out goes to `errors`.
template <typename Files>
void LoadFilesStepByStep(CEDAData& day, const Files& files, int speedDisplay, QStringList* errors = nullptr)
{
    day.Reset(0);
    day.SetSlotIndex(0);
    for (const QString& f : files) {
        QString error;
        if (!day.LoadDrvFile(f, &error) && errors)
            *errors << error;
    }
    day.ComputeAccelFromSpeed(speedDisplay);
    day.FinishLoad(EdrSettings{}, speedDisplay, nullptr);
}

constexpr qint32 kT0 = 1715644800; // 2024-05-14 00:00:00 UTC

// One second: time, car-pulse and GPS speed, RPM, recorded G value.
struct Sec {
    qint32 time = 0;
    int pulse = 0;
    int gps = -1; // -1: the same as pulse
    int rpm = 0;
    int accelX = 0;
    int gpsValid = 1;
};

inline QByteArray Log(const std::vector<DB_DRV_FrameInfo>& records, const QString& vehicle = QStringLiteral("V1"),
                      const QString& driver = QStringLiteral("D1"), int tail = 0)
{
    DB_DRV_FileHeader h;
    h.SetVehicleId(vehicle);
    h.SetDriverId(driver);
    QByteArray b = h.ToBytes();
    for (const DB_DRV_FrameInfo& r : records) {
        QByteArray rec(DB_DRV_FrameInfo::kSize, '\0');
        r.Write(reinterpret_cast<uchar*>(rec.data()));
        b += rec;
    }
    return b + QByteArray(tail, '\x5A');
}

inline DB_DRV_FrameInfo Record(const Sec& s)
{
    DB_DRV_FrameInfo r;
    r.Signature = DB_DRV_FrameInfo::kSignature;
    r.Valid = 1;
    r.Time = s.time;
    r.GpsValid = quint8(s.gpsValid);
    r.Latitude = s.gpsValid ? 3733.5 : 0;
    r.Longitude = s.gpsValid ? 12658.2 : 0;
    r.PulseSpeed = quint16(s.pulse);
    r.GpsSpeed = quint16(s.gps < 0 ? s.pulse : s.gps);
    r.Rpm = quint16(s.rpm);
    r.AccelX = qint16(s.accelX);
    return r;
}

// Consecutive seconds from kT0 with these car-pulse speeds and a running engine.
inline std::vector<DB_DRV_FrameInfo> Speeds(const std::vector<int>& speeds, int rpm = 1500)
{
    std::vector<DB_DRV_FrameInfo> v;
    for (size_t i = 0; i < speeds.size(); ++i)
        v.push_back(Record({kT0 + qint32(i), speeds[i], -1, rpm}));
    return v;
}

inline std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> v;
    for (auto [value, count] : runs)
        v.insert(v.end(), size_t(count), value);
    return v;
}

struct FakeRoute : IRouteSink {
    struct Point {
        SYSTEMTIME time;
        double lat, lon;
    };
    std::vector<QString> calls;
    std::vector<Point> points;
    void ClearRoute() override { calls.push_back(QStringLiteral("clear")); }
    void AddPathPoint(const SYSTEMTIME& t, double lat, double lon) override
    {
        if (calls.empty() || calls.back() != QLatin1String("point"))
            calls.push_back(QStringLiteral("point"));
        points.push_back({t, lat, lon});
    }
    void DrawRoute() override { calls.push_back(QStringLiteral("draw")); }
};

struct FakeNotifier : IEdaNotifier {
    int count = 0;
    void EdaChanged() override { ++count; }
};

// A whole load of these logs, as the loading thread runs it.
inline void Load(CEDAData& d, const std::vector<QByteArray>& logs, const EdrSettings& settings = {},
                 int speedDisplay = 0, IRouteSink* route = nullptr)
{
    d.Reset(0);
    d.SetSlotIndex(0);
    for (const QByteArray& b : logs)
        d.LoadDrvBytes(b);
    d.CompleteLoad(settings, speedDisplay, route);
}

} // namespace edakit
