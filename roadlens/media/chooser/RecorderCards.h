#pragma once
// The recorder's cards among the mounted file systems: removable volumes labelled exactly
// "VUDAR" (whole label, case counts), at most four, ordered by mount point as text. A card
// holding config/master.ini is a master card (the file is only tested for existence).

#include "common/UnidentifiedVolume.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <vector>

inline constexpr int kMaxRecorderCards = 4;

struct RecorderCard {
    QString mountPoint; // stands for the drive letter and for the drive root
    QString label;
    bool master = false;
    bool sizeKnown = false;
    float freeGB = 0;
    float totalGB = 0;
};

// `unidentified` (may be null) receives every removable volume that answers but whose label
// could not be read, in the same order, however many cards there are.
std::vector<RecorderCard> FindRecorderCards(const platform::IVolumeInfo& volumes,
                                            std::vector<UnidentifiedVolume>* unidentified = nullptr);

// Free and total size of the file system at `root` in GB (2^30 bytes), cut (never rounded)
// to two decimals. False, with both figures 0, when the size cannot be read.
bool GetDiskSizeGB(const QString& root, float& freeGB, float& totalGB, const platform::IVolumeInfo& volumes);

// "<mount point> - <label> (<free>GB/<total>GB) " and, with `masterMark`, a star for a
// master card; a size that cannot be read shows "--" for both figures.
QString CardEntryText(const RecorderCard& card, bool masterMark);
