#pragma once
// The body of the driving-log loading thread: fills `data` from the ticked logs in list order,
// then computes, finishes and judges the load. `step` is called with 0, 5, 10, ... for every
// row index divisible by 5 (ticked or not) and once more with the row count at the end; it
// runs on the calling thread. A log that cannot be read is left out. The route is not sent:
// the caller hands it to the map on its own thread.

#include "roadlens/app/EdrSettings.h"

#include <QString>

#include <functional>
#include <vector>

class CEDAData;

struct DriveLogLoadRow {
    bool ticked = false;
    QString path;
};

void LoadDriveLogDay(CEDAData& data, const std::vector<DriveLogLoadRow>& rows, const EdrSettings& settings,
                     int speedDisplay, const std::function<void(int row)>& step);
