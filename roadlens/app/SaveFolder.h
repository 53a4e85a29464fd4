#pragma once
// Whether a folder can take saved or exported files.

#include "platform/VolumeInfo.h"

#include <QString>

// Non-zero when the folder cannot take files: it is missing (unless `checkIfMissing`), no mount
// holds it, it lies on a removable or network mount that does not answer, or on a read-only
// optical disc. 0 otherwise.
int IsUnusableSaveFolder(const QString& path, bool checkIfMissing,
                         const platform::IVolumeInfo& volumes = platform::SystemVolumeInfo());
