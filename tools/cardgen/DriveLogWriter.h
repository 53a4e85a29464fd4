#pragma once
// Writes a day of driving logs into driving/ of a card: one log a drive, from switching the car
// on to switching it off, named sequence_YYYYMMDD_HHMMSS.drv by its first record's local time,
// and driving/injected.txt with what the day holds.

#include "CardManifest.h"
#include "Scenario.h"

namespace cardgen {

// `model` is the drive of the recording run, or null for logs alone.
bool WriteDriveLogs(const Scenario& scenario, const CDriveModel* model, const QString& root,
                    DriveLogManifest* manifest, QString* error);

} // namespace cardgen
