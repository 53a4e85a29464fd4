#include "DriveLogLoad.h"

#include "CEDAData.h"

void LoadDriveLogDay(CEDAData& data, const std::vector<DriveLogLoadRow>& rows, const EdrSettings& settings,
                     int speedDisplay, const std::function<void(int row)>& step)
{
    data.Reset(0);
    data.SetSlotIndex(0);
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        if (i % 5 == 0 && step)
            step(i);
        if (rows[size_t(i)].ticked)
            data.LoadDrvFile(rows[size_t(i)].path);
    }
    data.ComputeAccelFromSpeed(speedDisplay);
    data.FinishLoad(settings, speedDisplay, nullptr);
    if (step)
        step(n);
}
