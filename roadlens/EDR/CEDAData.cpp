#include "CEDAData.h"

#include "DerivedAccel.h"
#include "IEdaNotifier.h"
#include "common/core/FailureText.h"
#include "common/core/PositionText.h"
#include "common/core/TimeBase.h"
#include "platform/RegularFile.h"
#include "roadlens/store/IRouteSink.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A slot keeps this many units of the vehicle id; ids are compared on them.
constexpr int kSlotIdUnits = 12;

SYSTEMTIME LocalTime(qint32 seconds) { return MsToSystemTime(qint64(seconds) * 1000); }

// 32-bit local seconds, as the file holds them; the sum is formed in 64 bits.
qint32 LocalSeconds(const DB_DRV_FrameInfo& r) { return qint32(qint64(r.Time) + qint64(r.ZoneMinutes) * 60); }

qint64 RecordsOfSize(qint64 size)
{
    return std::max<qint64>(size - DB_DRV_FileHeader::kSize, 0) / DB_DRV_FrameInfo::kSize;
}

// The records a log at `path` holds by its size now; none when it cannot be looked at. A plain
// stat: a load looks at every log of the day before it reads them.
qint64 RecordsOfFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? RecordsOfSize(qint64(st.st_size)) : 0;
}

// Each record of a log decoded in place, with local times and the load's check group.
void DecodeRecords(const uchar* at, DB_DRV_FrameInfo* out, size_t count, quint8 group)
{
    for (DB_DRV_FrameInfo* r = out; r != out + count; ++r) {
        DB_DRV_FrameInfo::ReadInto(at, *r);
        r->CheckGroup = group;
        r->Time = LocalSeconds(*r);
        at += DB_DRV_FrameInfo::kSize;
    }
}

using derivedaccel::Clamped;

// Shared by all objects: a load is made in its own object and moved into the windows' one.
std::atomic<quint64> g_lastRevision{0};

} // namespace

CEDAData::CEDAData()
{
    Changed();
    SetIdField(m_slots[0].VehicleId.data(), 30, QLatin1String(kUnusedId), kSlotIdUnits);
}

void CEDAData::Changed() { m_revision = ++g_lastRevision; }

void CEDAData::Notify()
{
    if (m_notifier)
        m_notifier->EdaChanged();
}

int CEDAData::Reset(int)
{
    Changed();
    m_loaded = 0;
    m_summary = DB_DRV_Summary{};
    m_slots[0] = DB_DRV_Slot{};
    SetIdField(m_slots[0].VehicleId.data(), 30, QLatin1String(kUnusedId), kSlotIdUnits);
    m_keptHeader.fill(0);
    m_records.clear();
    m_count = 0;
    m_roomShared = false;
    RecordStore().swap(m_oldRoom);
    m_ahead.reset();
    m_leftOut.clear();
    m_oneGroup = -1;
    m_hoursShown = 24;
    m_cursorTime = SYSTEMTIME{};
    m_cursorOffset = 0;
    m_currentGroup = 0;
    Notify();
    return 1;
}

int CEDAData::LoadDrvFile(const QString& path, QString* error)
{
    return LoadDrvFileWithinDay(path, error) == FileLoad::Loaded ? 1 : 0;
}

CEDAData::FileLoad CEDAData::LoadDrvFileWithinDay(const QString& path, QString* error)
{
    return AppendDrvLog(ReadDrvLog(path, kMaxDayRecords - qint64(m_count), false, quint8(m_currentGroup)),
                        error);
}

DrvLogRead CEDAData::ReadDrvLog(const QString& path, qint64 room, bool decode, quint8 group,
                                DB_DRV_FrameInfo* place, qint64 placeRoom)
{
    DrvLogRead log;
    log.path = path;
    log.group = group;
    // By descriptor: one open and one positional read, no file object around them (a day is a
    // log for each drive, and each call more is felt against the read itself).
    const int fd = platform::OpenRegularFile(path, &log.why, &log.size);
    if (fd < 0) {
        log.state = DrvLogRead::State::CannotOpen;
        // The reason alone: the load names the file beside it.
        const QString prefix = QStringLiteral("Cannot open %1: ").arg(path);
        if (log.why.startsWith(prefix))
            log.why = log.why.mid(prefix.size());
        return log;
    }
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    if (log.size > kMaxFileSize) {
        log.state = DrvLogRead::State::TooLarge;
        return log;
    }
    if (RecordsOfSize(log.size) > room) {
        log.state = DrvLogRead::State::PastBound;
        return log;
    }
    // Only the size measured above: a file that grows meanwhile is read as it was.
    log.bytes = QByteArray(log.size, Qt::Uninitialized);
    if (!platform::ReadFully(fd, 0, log.bytes.data(), log.size)) {
        log.why = platform::ReadFailureText(errno);
        log.state = DrvLogRead::State::CannotRead;
        log.bytes.clear();
        return log;
    }
    // Shorter than its header: left to the load, which refuses it.
    if (decode && log.size >= DB_DRV_FileHeader::kSize) {
        const qint64 count = RecordsOfSize(log.size);
        DB_DRV_FrameInfo* out = place;
        if (place && count <= placeRoom) {
            log.placed = place;
            log.placedCount = count;
        } else {
            log.records.resize(size_t(count));
            out = log.records.data();
        }
        DecodeRecords(reinterpret_cast<const uchar*>(log.bytes.constData()) + DB_DRV_FileHeader::kSize, out,
                      size_t(count), group);
        log.bytes.truncate(DB_DRV_FileHeader::kSize);
        log.decoded = true;
    }
    return log;
}

CEDAData::FileLoad CEDAData::AppendDrvLog(DrvLogRead&& log, QString* error)
{
    const QString& path = log.path;
    const auto fail = [&](const QString& why, FileLoad result = FileLoad::Failed) {
        if (error)
            *error = why;
        return result;
    };
    switch (log.state) {
    case DrvLogRead::State::CannotOpen:
        return fail(FailureLine(path, log.why));
    case DrvLogRead::State::TooLarge:
        return fail(FailureLine(path, QStringLiteral("%1 bytes, larger than a driving log can be").arg(log.size)));
    default:
        break;
    }
    if (qint64(m_count) + RecordsOfSize(log.size) > kMaxDayRecords)
        return fail(FailureLine(path, QStringLiteral("takes the load past %1 records").arg(kMaxDayRecords)),
                    FileLoad::OverLimit);
    if (log.state != DrvLogRead::State::Read)
        return fail(FailureLine(path, log.why));
    if (!log.decoded) {
        QString why;
        if (!LoadBytes(log.bytes, log.roomEnd, &why))
            return fail(FailureLine(path, why));
        return FileLoad::Loaded;
    }
    const qsizetype count = qsizetype(log.DecodedCount());
    const DB_DRV_FrameInfo* from = log.DecodedRecords();
    const bool opened = TakeLogHeader(reinterpret_cast<const uchar*>(log.bytes.constData()), count,
                                      count > 0 ? from->Time : 0);
    // Decoded into its room in place, it only moves up past the room of logs left out.
    DB_DRV_FrameInfo* to = RoomFor(count, log.roomEnd);
    if (to != from)
        std::memmove(static_cast<void*>(to), from, size_t(count) * sizeof(DB_DRV_FrameInfo));
    m_count += size_t(count);
    if (log.group != quint8(m_currentGroup))
        for (DB_DRV_FrameInfo* r = to; r != to + count; ++r)
            r->CheckGroup = quint8(m_currentGroup);
    LogAppended(count, opened);
    return FileLoad::Loaded;
}

int CEDAData::LoadDrvBytes(QByteArrayView bytes, QString* error) { return LoadBytes(bytes, -1, error); }

int CEDAData::LoadBytes(QByteArrayView bytes, qint64 roomEnd, QString* error)
{
    if (bytes.size() < DB_DRV_FileHeader::kSize) {
        if (error)
            *error = QStringLiteral("%1 bytes are shorter than the %2-byte header")
                         .arg(bytes.size())
                         .arg(DB_DRV_FileHeader::kSize);
        return 0;
    }
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype count = (bytes.size() - DB_DRV_FileHeader::kSize) / DB_DRV_FrameInfo::kSize;
    qint32 firstTime = 0;
    if (count > 0) {
        const DB_DRV_FrameInfo first = DB_DRV_FrameInfo::Read(p + DB_DRV_FileHeader::kSize);
        firstTime = LocalSeconds(first);
    }
    const bool opened = TakeLogHeader(p, count, firstTime);
    // Each record decoded in place.
    DecodeRecords(p + DB_DRV_FileHeader::kSize, RoomFor(count, roomEnd), size_t(count), quint8(m_currentGroup));
    m_count += size_t(count);
    LogAppended(count, opened);
    return 1;
}

bool CEDAData::TakeLogHeader(const uchar* p, qsizetype count, qint32 firstTime)
{
    Changed();
    std::memcpy(m_keptHeader.data(), p + 36, m_keptHeader.size());
    const DB_DRV_FileHeader header = DB_DRV_FileHeader::Read(p);

    const QString id = IdFieldText(header.vehicleId.data(), kSlotIdUnits);
    DB_DRV_Slot* slot = &m_slots[size_t(m_slotIndex)];
    const bool opensSlot = id != IdFieldText(slot->VehicleId.data(), kSlotIdUnits);
    if (opensSlot) {
        if (IdFieldText(slot->VehicleId.data(), kSlotIdUnits) != QLatin1String(kUnusedId))
            m_slotIndex = std::min(m_slotIndex + 1, kSlotCount - 1);
        slot = &m_slots[size_t(m_slotIndex)];
        *slot = DB_DRV_Slot{};
        SetIdField(slot->VehicleId.data(), 30, id, kSlotIdUnits);
        if (count > 0)
            slot->FirstTime = LocalTime(firstTime);
    }
    if (m_summary.DriverId[0] == 0 && m_summary.DriverId[1] == 0)
        SetIdField(m_summary.DriverId.data(), 30, IdFieldText(header.driverId.data(), kSlotIdUnits), kSlotIdUnits);
    return opensSlot;
}

void CEDAData::ReserveForLogs(const QStringList& paths)
{
    qint64 count = 0;
    for (const QString& path : paths)
        count += RecordsOfFile(path);
    m_records.reserve(m_count + size_t(std::min(count, kMaxDayRecords)));
}

DB_DRV_FrameInfo* CEDAData::ShareRoomForLogs(const QStringList& paths, std::vector<qint64>* starts)
{
    starts->assign(1, qint64(m_count));
    for (const QString& path : paths)
        starts->push_back(starts->back() + RecordsOfFile(path));
    if (starts->back() > kMaxDayRecords) {
        starts->clear();
        return nullptr;
    }
    RoomFor(qsizetype(starts->back() - qint64(m_count)), -1);
    m_roomShared = true;
    return m_records.data();
}

void CEDAData::EndSharedRoom()
{
    m_roomShared = false;
    RecordStore().swap(m_oldRoom);
}

DB_DRV_FrameInfo* CEDAData::RoomFor(qsizetype count, qint64 roomEnd)
{
    const size_t needed = m_count + size_t(count);
    // Past its own room, a log would write where a thread may be decoding a later one: the
    // records so far move to new room, the shared one stays with those threads.
    if (m_roomShared && (roomEnd < 0 || qint64(needed) > roomEnd)) {
        m_oldRoom = std::move(m_records);
        m_records = RecordStore();
        m_records.reserve(std::max(needed, m_oldRoom.size()));
        m_records.assign(m_oldRoom.begin(), m_oldRoom.begin() + qsizetype(m_count));
        m_roomShared = false;
    }
    if (needed > m_records.size()) {
        if (needed > m_records.capacity()) {
            // Only the loaded records move.
            m_records.resize(m_count);
            m_records.reserve(std::max(needed, m_records.capacity() * 2));
        }
        m_records.resize(needed);
    }
    return m_records.data() + m_count;
}

void CEDAData::LogAppended(qsizetype count, bool openedSlot)
{
    const int group = quint8(m_currentGroup);
    if (count > 0)
        m_oneGroup = m_oneGroup == -1 || m_oneGroup == group ? group : -2;
    // A slot opened by a file without records has no times of its own.
    if (m_count > 0 && (count > 0 || !openedSlot))
        m_slots[size_t(m_slotIndex)].LastTime = LocalTime(m_records[m_count - 1].Time);
}

void CEDAData::JudgeWhileLoading(const EdrSettings& settings, int speedDisplay)
{
    // As CompleteLoad, nothing is derived for fewer records; a day has more once it has these.
    if (m_count < size_t(kMinDerivedRecords))
        return;
    Changed();
    if (!m_ahead)
        m_ahead.emplace(settings.checkGroups, m_oneGroup, speedDisplay != 0, true, m_summary);
    m_ahead->Advance(m_records.data(), m_count);
}

void CEDAData::DropJudgeAhead()
{
    if (!m_ahead)
        return;
    const size_t derived = std::min(m_ahead->DerivedRecords(), m_count);
    for (size_t i = 0; i < derived; ++i)
        m_records[i].AccelX = m_records[i].DeviceAccelX;
    m_ahead.reset();
}

void CEDAData::FillSlotTable()
{
    Changed();
    const int slotCount = std::min(m_slotIndex + 1, 10);
    m_summary.SlotCount = quint32(slotCount);
    for (int i = 0; i < slotCount; ++i)
        m_summary.SlotTable[size_t(i)] = m_slots[size_t(i)];
}

void CEDAData::ComputeAccelFromSpeed(int speedDisplay)
{
    DropJudgeAhead();
    FillSlotTable();
    const size_t n = m_count;
    if (n < size_t(kMinDerivedRecords))
        return;
    // One forward pass: the recorded value kept, the distance, and the acceleration of each
    // record that follows its predecessor by one second. Records after a gap are noted and take
    // their successor's value afterwards, last first. The pass is made once for each speed
    // source, so its tests leave the loop.
    double speedSum = 0;
    std::vector<size_t> afterGap;
    const auto pass = [&]<bool gps>() {
        DB_DRV_FrameInfo* r = m_records.data();
        for (size_t i = 0; i < n; ++i) {
            DB_DRV_FrameInfo& c = r[i];
            c.DeviceAccelX = c.AccelX;
            if (!gps)
                speedSum += c.PulseSpeed;
            else if (c.GpsValid != 0)
                speedSum += c.GpsSpeed;
            if (i == 0)
                continue;
            if (qint64(c.Time) - r[i - 1].Time != 1) {
                if (i <= n - 2)
                    afterGap.push_back(i);
                continue;
            }
            c.AccelX = derivedaccel::FromSpeed<gps>(r[i - 1], c);
        }
    };
    if (speedDisplay != 0)
        pass.template operator()<true>();
    else
        pass.template operator()<false>();
    m_summary.Distance = derivedaccel::Distance(speedSum);
    for (auto it = afterGap.rbegin(); it != afterGap.rend(); ++it)
        m_records[*it].AccelX = m_records[*it + 1].AccelX;
    m_records[0].AccelX = m_records[1].AccelX;
}

bool CEDAData::FinishTimes()
{
    Changed();
    m_summary.Seconds = quint32(m_count);
    if (m_count == 0) {
        Reset(0);
        return false;
    }
    const qint64 first = m_records[0].Time;
    const qint64 last = m_records[m_count - 1].Time;
    m_summary.FirstTime = LocalTime(qint32(first));
    m_summary.LastTime = LocalTime(qint32(last));
    m_hoursShown = Clamped<qint32>(last / 3600 - first / 3600 + 1);
    return true;
}

void CEDAData::FinishLoad(const EdrSettings& settings, int speedDisplay, IRouteSink* route)
{
    if (!FinishTimes())
        return;
    SendRouteToMap(route);
    JudgeDrive(settings, speedDisplay);
}

void CEDAData::CompleteLoad(const EdrSettings& settings, int speedDisplay, IRouteSink* route)
{
    FillSlotTable();
    if (!FinishTimes())
        return;
    // The route reads positions and times only, which the pass leaves alone.
    SendRouteToMap(route);
    Judge(settings, speedDisplay, true);
}

void CEDAData::SendRouteToMap(IRouteSink* route) const
{
    if (!route)
        return;
    route->ClearRoute();
    const size_t seconds = std::min<size_t>(m_summary.Seconds, m_count);
    const size_t step = seconds >= 100 ? seconds / 100 : 1;
    for (size_t i = 0; i < seconds; i += step) {
        const DB_DRV_FrameInfo& r = m_records[i];
        if (r.GpsValid != 1 || r.Latitude == 0 || r.Longitude == 0)
            continue;
        double lat = r.Latitude;
        double lon = r.Longitude;
        NmeaToDegrees(lat, lon);
        route->AddPathPoint(LocalTime(r.Time), lat, lon);
    }
    route->DrawRoute();
}

void CEDAData::SetLeftOut(const QStringList& paths)
{
    Changed();
    m_leftOut = paths;
}

const DB_DRV_FrameInfo* CEDAData::FindFrameByTime(qint64 t) const
{
    for (const DB_DRV_FrameInfo& r : Records())
        if (qint64(quint32(r.Time)) == t)
            return &r;
    return nullptr;
}

QString CEDAData::VehicleIdText() const { return IdFieldText(m_summary.SlotTable[0].VehicleId.data(), kSlotIdUnits); }

QString CEDAData::DriverIdText() const { return IdFieldText(m_summary.DriverId.data(), kSlotIdUnits); }
