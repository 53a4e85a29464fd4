#pragma once
// The analysis data of one day of driving logs: the loaded seconds, the vehicle-id slots and the
// drive summary that the judgement fills. A plain value: the loading thread fills one and the
// windows read it on the interface thread once the load is done; nothing here locks.
//
// A load runs Reset, then LoadDrvFile for each chosen log in list order, then CompleteLoad, or
// step by step ComputeAccelFromSpeed and FinishLoad (which sends the route and judges). The
// settings come in as values. The logs may also be read apart (ReadDrvLog, on any thread) and
// taken in list order with AppendDrvLog; JudgeWhileLoading between them judges what the logs so
// far settle, and CompleteLoad then judges only the rest. Threads that read ahead may decode
// straight into room the load shares with them (ShareRoomForLogs) until EndSharedRoom.

#include "DB_DRV_FileHeader.h"
#include "DB_DRV_FrameInfo.h"
#include "DB_DRV_JudgeResult.h"
#include "DB_DRV_Summary.h"
#include "CDayJudgement.h"
#include "DrvLogRead.h"
#include "UninitializedAllocator.h"
#include "roadlens/app/EdrSettings.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

class IEdaNotifier;
class IRouteSink;

class CEDAData {
public:
    static constexpr int kSlotCount = 11;
    static constexpr int kKeptHeaderSize = 143; // header bytes 36..178 of the file loaded last
    static constexpr const char* kUnusedId = "NOTUSEDID";
    // Larger files are refused: a day of logs is about 11 MB.
    static constexpr qint64 kMaxFileSize = qint64(256) << 20;
    // The records of one load together. Logs that start within one day hold at most two days of
    // seconds (one that starts at the day's last second may run a full day more): 172,800
    // records, 22 MB of logs. Three times that leaves room for logs of several recorders copied
    // together; the records then take about 25 MB of memory (66 MB of logs).
    static constexpr qint64 kMaxDayRecords = qint64(3) * 2 * 86400;

    enum class FileLoad { Loaded, Failed, OverLimit };

    CEDAData();

    // Told of every Reset and judgement; may be null. Not owned.
    void SetNotifier(IEdaNotifier* notifier) { m_notifier = notifier; }

    // Clears the loaded data and the summary; slot 0 becomes "NOTUSEDID". The argument has no
    // effect. Returns 1.
    int Reset(int unused = 0);
    // Appends the records of one log. Returns 1 when the file was read, 0 (nothing changed,
    // `error` gives the file and why, as a failure box's line) when it cannot be opened or read,
    // is not a regular file (a pipe or a device would block or never end), is larger than
    // kMaxFileSize or shorter than its header.
    int LoadDrvFile(const QString& path, QString* error = nullptr);
    // The same, with OverLimit (nothing changed) when its records would take the load past
    // kMaxDayRecords.
    FileLoad LoadDrvFileWithinDay(const QString& path, QString* error = nullptr);
    // Room, at once, for the records of the logs at `paths` (by their sizes, at most the day's
    // bound), so that appending them one by one never moves the records loaded before.
    void ReserveForLogs(const QStringList& paths);
    // Room, at once, for the records of the logs at `paths`, shared with threads that decode them
    // straight into it: log i's room runs from index (*starts)[i] to (*starts)[i + 1] of the
    // records, its place once the logs before it are whole. Returns the records' start, or null
    // (nothing shared) when the logs' sizes take the load past kMaxDayRecords. Until
    // EndSharedRoom, the records are never moved while a thread may write into that room: a log
    // appended that does not fit its room (it grew since), or has none, first moves the records
    // so far to new room and keeps the shared one.
    DB_DRV_FrameInfo* ShareRoomForLogs(const QStringList& paths, std::vector<qint64>* starts);
    // Once no thread writes into the shared room any more.
    void EndSharedRoom();
    // The same for the bytes of a log.
    int LoadDrvBytes(QByteArrayView bytes, QString* error = nullptr);
    // Reads the log at `path` as LoadDrvFileWithinDay does, without a load: not read when it has
    // more than `room` records. With `decode`, its records are decoded with check group `group`
    // (a load's CurrentGroup), into `place` when it is given and they are at most `placeRoom`.
    // Touches nothing shared but `place`: any thread may call it.
    static DrvLogRead ReadDrvLog(const QString& path, qint64 room, bool decode, quint8 group,
                                 DB_DRV_FrameInfo* place = nullptr, qint64 placeRoom = 0);
    // Appends a log read so; the same result and error as LoadDrvFileWithinDay of its path.
    FileLoad AppendDrvLog(DrvLogRead&& log, QString* error = nullptr);
    // Between the logs of a load: judges (deriving the acceleration) the seconds loaded so far
    // that later logs cannot change. The load ends with CompleteLoad; given the same settings and
    // speed source it judges only the rest, else it starts over, with the same result.
    void JudgeWhileLoading(const EdrSettings& settings, int speedDisplay);
    // Slot table, distance and the acceleration from the speed (speedDisplay 0: car-pulse speed,
    // else GPS speed).
    void ComputeAccelFromSpeed(int speedDisplay);
    // Seconds, first and last time and hours shown, then the route to `route` (may be null) and
    // the judgement. Without records it resets instead.
    void FinishLoad(const EdrSettings& settings, int speedDisplay, IRouteSink* route);
    // ComputeAccelFromSpeed and FinishLoad with the same result, the acceleration derived in the
    // judgement's pass over the records: a day is read once instead of twice.
    void CompleteLoad(const EdrSettings& settings, int speedDisplay, IRouteSink* route);
    // At most 101 points with a valid fix, as one batch: clear, points, draw.
    void SendRouteToMap(IRouteSink* route) const;
    // Counts, times and margins of the loaded seconds into the summary, then scores it.
    void JudgeDrive(const EdrSettings& settings, int speedDisplay);
    // Rates, grades and points of `summary`; writes its three totals. Needs Seconds > 0 (with 0
    // every rate and percentage is 0).
    static DB_DRV_JudgeResult ScoreDrive(const EdrSettings& settings, DB_DRV_Summary& summary);
    // The first record whose local Time, taken as unsigned 32 bits, equals `t`; null when none.
    const DB_DRV_FrameInfo* FindFrameByTime(qint64 t) const;

    // The logs chosen for the load that it left out (they could not be read): the figures are
    // those of the other logs only. Empty after a Reset.
    const QStringList& LeftOut() const { return m_leftOut; }
    void SetLeftOut(const QStringList& paths);

    bool IsEmpty() const { return m_count == 0; }
    bool IsLoaded() const { return m_loaded != 0; }
    int HoursShown() const { return m_hoursShown; }
    const SYSTEMTIME& CursorTime() const { return m_cursorTime; }
    void SetCursorTime(const SYSTEMTIME& t) { m_cursorTime = t; }
    qint64 CursorOffset() const { return m_cursorOffset; }
    void SetCursorOffset(qint64 seconds) { m_cursorOffset = seconds; }
    const std::array<quint8, kKeptHeaderSize>& KeptHeader() const { return m_keptHeader; }
    std::span<const DB_DRV_FrameInfo> Records() const { return {m_records.data(), m_count}; }
    const std::array<DB_DRV_Slot, kSlotCount>& Slots() const { return m_slots; }
    int SlotIndex() const { return m_slotIndex; }
    void SetSlotIndex(int index) { m_slotIndex = std::clamp(index, 0, kSlotCount - 1); }
    const std::array<DB_DRV_CheckGroup, 10>& Groups() const { return m_groups; }
    const DB_DRV_Summary& Summary() const { return m_summary; }
    int CurrentGroup() const { return m_currentGroup; }
    // Changes with every change of the loaded data (the cursor aside) and is never shared by two
    // objects' states, so a window may keep what it drew from them until it changes.
    quint64 Revision() const { return m_revision; }

    // The ids the windows show: the first slot of the table and the driver id.
    QString VehicleIdText() const;
    QString DriverIdText() const;

private:
    // Fewer records keep their recorded acceleration and no distance.
    static constexpr int kMinDerivedRecords = 10;

    void Notify();
    void Changed();
    void FillSlotTable();
    // FinishLoad up to the route; false when there are no records (then reset).
    bool FinishTimes();
    // The judgement; with `derive`, the pass first gives each record its acceleration from the
    // speed and sums the distance, as ComputeAccelFromSpeed does.
    void Judge(const EdrSettings& settings, int speedDisplay, bool derive);
    // The header part of appending a log of `count` records: kept header, slot, driver id.
    // `firstTime`: the local time of its first record. Returns whether it opened a slot.
    bool TakeLogHeader(const uchar* header, qsizetype count, qint32 firstTime);
    // Where `count` more records go, at the end of the loaded ones; grown geometrically (a day
    // comes in several files). `roomEnd`: as DrvLogRead's.
    DB_DRV_FrameInfo* RoomFor(qsizetype count, qint64 roomEnd);
    // LoadDrvBytes with a room end as DrvLogRead's.
    int LoadBytes(QByteArrayView bytes, qint64 roomEnd, QString* error);
    // After the records of a log were appended.
    void LogAppended(qsizetype count, bool openedSlot);
    // Forgets the judgement made while loading, giving the records it derived their recorded
    // acceleration back.
    void DropJudgeAhead();

    IEdaNotifier* m_notifier = nullptr;
    qint32 m_loaded = 0;
    qint32 m_hoursShown = 24;
    SYSTEMTIME m_cursorTime{};
    qint64 m_cursorOffset = 0;
    std::array<quint8, kKeptHeaderSize> m_keptHeader{};
    // The loaded records are the first m_count; the rest is room not written yet.
    using RecordStore = std::vector<DB_DRV_FrameInfo, UninitializedAllocator<DB_DRV_FrameInfo>>;
    RecordStore m_records;
    size_t m_count = 0;
    // Threads may write into m_records past m_count (ShareRoomForLogs).
    bool m_roomShared = false;
    // Room once shared, left to the threads that may still write into it.
    RecordStore m_oldRoom;
    std::array<DB_DRV_Slot, kSlotCount> m_slots{};
    qint32 m_slotIndex = 0;
    std::array<DB_DRV_CheckGroup, 10> m_groups{};
    DB_DRV_Summary m_summary{};
    qint32 m_currentGroup = 0;
    // The check group every loaded record carries: -1 before the first record, -2 when they differ.
    qint32 m_oneGroup = -1;
    // The judgement of the seconds loaded so far (JudgeWhileLoading), until CompleteLoad.
    std::optional<CDayJudgement> m_ahead;
    QStringList m_leftOut;
    quint64 m_revision = 0;
};
