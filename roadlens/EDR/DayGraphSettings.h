#pragma once
// The settings the day and zoom graphs read, as values.

#include "roadlens/app/EdrSettings.h"

#include <cstddef>
#include <functional>

struct DayGraphSettings {
    EdrSettings edr;      // scales, check groups and what the summary's scoring needs
    int useMile = 0;      // 1: labels in miles
    int speedDisplay = 0; // nonzero: GPS speed, else the car-pulse speed

    // The scales as the painters divide by them: at least 1.
    int SpeedTop() const { return edr.gridSpeed < 1 ? 1 : edr.gridSpeed; }
    int RpmTop() const { return edr.gridRpm < 1 ? 1 : edr.gridRpm; }
    int GTop() const { return edr.gridGValue < 1 ? 1 : edr.gridGValue; }
    // A group number out of 0..9 from a damaged log reads the nearest group.
    const DB_DRV_CheckGroup& Group(int index) const
    {
        return edr.checkGroups[std::size_t(index < 0 ? 0 : index > 9 ? 9 : index)];
    }

    bool operator==(const DayGraphSettings&) const = default;
};

// Where a window reads the settings as it paints, so a change shows at its next paint.
using DayGraphSettingsSource = std::function<DayGraphSettings()>;

class CInfoSetting;
// The settings object's current values at each call; `settings` outlives the source.
DayGraphSettingsSource SettingsSourceOf(const CInfoSetting& settings);
