#pragma once
// The recorder's cards among the mounted volumes: removable volumes labelled exactly "VUDAR",
// in the order of their mount points, with the list text the target chooser shows; and the
// removable volumes that could not be told to be cards or not.

#include "common/UnidentifiedVolume.h"
#include "platform/VolumeIdentity.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <vector>

struct RecorderCard {
    QString root; // the mount point with a trailing separator
    QString text; // "<mount point>  <label> (<free>GB/<total>GB) <mark>", the mark a star or a space
    bool master = false;
    platform::MountInfo mount; // as it was listed
    platform::VolumeIdentity identity; // as it was listed: a save checks that it is still there
};

// Whether `root` holds config/master.ini (names matched without regard to case).
bool IsMasterCard(const QString& root);

// Free and total size of the volume at `root` in GB, rounded down to two decimals; false when
// the size cannot be read.
bool GetDiskSizeGB(const platform::IVolumeInfo& volumes, const QString& root, float& freeGB, float& totalGB);

// The list text of a card; "--" for both figures when `hasSize` is false.
QString RecorderCardText(const QString& mountPoint, const QString& label, bool hasSize, float freeGB, float totalGB,
                         bool master);

// At most `limit` cards, mount points sorted as text. `unidentified` (may be null) receives
// every removable volume whose label could not be read, in the same order.
std::vector<RecorderCard> FindRecorderCards(const platform::IVolumeInfo& volumes, int limit = 4,
                                            std::vector<UnidentifiedVolume>* unidentified = nullptr);
