/*
 * Fills the data from the ticked rows in list order, one at a time. It first sets room aside for
 * those logs, shared with read-ahead workers when there are workers and more than one ticked log.
 * Each log that loads is judged at once, a failed log is recorded and skipped, and the first
 * over-limit log ends the loop. Afterwards the read-ahead is destroyed and the shared room ended,
 * and only then are the data reset or completed.
 */
#include "DriveLogLoad.h"

#include "CDrvLogReadAhead.h"
#include "CEDAData.h"
#include "common/core/TraceLog.h"

#include <QFileInfo>
#include <optional>

DriveLogLoadReport LoadDriveLogDay(CEDAData& data, const std::vector<DriveLogLoadRow>& rows,
                                   const EdrSettings& settings, int speedDisplay,
                                   const std::function<void(int row)>& step, int workers)
{
    DriveLogLoadReport report;
    data.Reset(0);
    data.SetSlotIndex(0);
    const int n = int(rows.size());
    // With more than one core, the logs are read ahead on workers while this thread judges.
    QStringList ticked, leftOut;
    for (const DriveLogLoadRow& row : rows)
        if (row.ticked)
            ticked << row.path;
    if (workers < 0)
        workers = CDrvLogReadAhead::WorkersForThisProcess();
    std::optional<CDrvLogReadAhead> ahead;
    // With no workers or a single ticked log, every log is read on this thread through
    // LoadDrvFileWithinDay.
    if (workers > 0 && ticked.size() > 1) {
        // The workers decode each log straight into its place in the day's records.
        std::vector<qint64> starts;
        DB_DRV_FrameInfo* room = data.ShareRoomForLogs(ticked, &starts);
        // A null room still starts the read-ahead below; only the reservation falls back to the
        // one the sequential path makes.
        if (!room)
            data.ReserveForLogs(ticked);
        ahead.emplace(ticked, quint8(data.CurrentGroup()), workers, room, std::move(starts));
    } else {
        data.ReserveForLogs(ticked);
    }
    // The first over-limit log ends the loop; later rows get no step call until the final step(n).
    for (int i = 0; i < n && report.overLimitFolder.isEmpty(); ++i) {
        if (i % 5 == 0 && step)
            step(i);
        const DriveLogLoadRow& row = rows[size_t(i)];
        if (!row.ticked)
            continue;
        QString error;
        // Next() is called once per ticked row, in the order the paths were handed to the
        // read-ahead, which is this loop's order.
        switch (ahead ? data.AppendDrvLog(ahead->Next(), &error) : data.LoadDrvFileWithinDay(row.path, &error)) {
        case CEDAData::FileLoad::Loaded:
            data.JudgeWhileLoading(settings, speedDisplay);
            break;
        case CEDAData::FileLoad::Failed:
            TraceLog(LogLocation(__LINE__, "DriveLogLoad"), "%s", qUtf8Printable(error));
            report.skipped << error;
            leftOut << row.path;
            break;
        case CEDAData::FileLoad::OverLimit:
            TraceLog(LogLocation(__LINE__, "DriveLogLoad"), "%s", qUtf8Printable(error));
            report.overLimitFolder = QFileInfo(row.path).absolutePath();
            break;
        }
    }
    // Destroyed before EndSharedRoom ends the room that was handed to the read-ahead.
    ahead.reset();
    data.EndSharedRoom();
    // Over the limit, everything loaded so far is dropped.
    if (!report.overLimitFolder.isEmpty()) {
        data.Reset(0);
    } else {
        data.CompleteLoad(settings, speedDisplay, nullptr);
        // Set last: a load without records resets the data.
        data.SetLeftOut(leftOut);
    }
    // Called after an early stop as well, so progress always reaches the row count.
    if (step)
        step(n);
    return report;
}
