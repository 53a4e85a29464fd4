#include "DriveLogLoad.h"

#include "CEDAData.h"
#include "common/core/TraceLog.h"

#include <QFileInfo>

DriveLogLoadReport LoadDriveLogDay(CEDAData& data, const std::vector<DriveLogLoadRow>& rows,
                                   const EdrSettings& settings, int speedDisplay,
                                   const std::function<void(int row)>& step)
{
    DriveLogLoadReport report;
    data.Reset(0);
    data.SetSlotIndex(0);
    const int n = int(rows.size());
    for (int i = 0; i < n && report.overLimitFolder.isEmpty(); ++i) {
        if (i % 5 == 0 && step)
            step(i);
        const DriveLogLoadRow& row = rows[size_t(i)];
        if (!row.ticked)
            continue;
        QString error;
        switch (data.LoadDrvFileWithinDay(row.path, &error)) {
        case CEDAData::FileLoad::Loaded:
            break;
        case CEDAData::FileLoad::Failed:
            TraceLog(LogLocation(__LINE__, "DriveLogLoad"), "%s", qUtf8Printable(error));
            report.skipped << error;
            break;
        case CEDAData::FileLoad::OverLimit:
            TraceLog(LogLocation(__LINE__, "DriveLogLoad"), "%s", qUtf8Printable(error));
            report.overLimitFolder = QFileInfo(row.path).absolutePath();
            break;
        }
    }
    if (!report.overLimitFolder.isEmpty()) {
        data.Reset(0);
    } else {
        data.CompleteLoad(settings, speedDisplay, nullptr);
    }
    if (step)
        step(n);
    return report;
}
