#pragma once
// The body of the driving-log loading thread: fills `data` from the ticked logs in list order,
// then computes, finishes and judges the load. `step` is called with 0, 5, 10, ... for every
// row index divisible by 5 (ticked or not) and once more with the row count at the end; it
// runs on the calling thread. A log that cannot be read (missing, damaged, not a regular file)
// is left out, named in the trace log and in the report, and the data keep its path
// (CEDAData::LeftOut): figures without it are never taken for the whole selection's. Logs that
// would take the load past CEDAData::kMaxDayRecords stop it: the data are reset, nothing of it
// is kept. The route is not sent: the caller hands it to the map on its own thread. `workers`:
// threads that read logs ahead beside the calling one (negative: as the process's cores allow);
// the result is the same with any number.

#include "roadlens/app/EdrSettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CEDAData;

struct DriveLogLoadRow {
    bool ticked = false;
    QString path;
};

struct DriveLogLoadReport {
    QStringList skipped;  // each left-out log and why, as a failure box's line
    QString overLimitFolder; // the folder of the logs that stopped the load; empty when none did
};

DriveLogLoadReport LoadDriveLogDay(CEDAData& data, const std::vector<DriveLogLoadRow>& rows,
                                   const EdrSettings& settings, int speedDisplay,
                                   const std::function<void(int row)>& step, int workers = -1);
