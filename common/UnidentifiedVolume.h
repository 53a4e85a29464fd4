#pragma once
// A removable volume whose label could not be read: whether it is a recorder card is not known,
// so a card chooser cannot list it and names it instead, with why, in plain text.

#include "platform/VolumeInfo.h"

#include <QString>
#include <vector>

struct UnidentifiedVolume {
    QString mountPoint;
    QString device;
    platform::LabelFault fault = platform::LabelFault::Unknown;
};

// Where `volume` is mounted and why its label is not known, in one line.
QString UnidentifiedVolumeText(const UnidentifiedVolume& volume);

// A line for each of `volumes`, then `byFolder` (how to reach such a card all the same), one
// line each; empty when there are none.
QString UnidentifiedVolumesNote(const std::vector<UnidentifiedVolume>& volumes, const QString& byFolder);
