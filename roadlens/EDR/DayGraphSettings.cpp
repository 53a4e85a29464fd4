/*
 * Builds a source that copies the EDR, mile and speed-display settings afresh at each call.
 */
#include "DayGraphSettings.h"

#include "roadlens/app/CInfoSetting.h"

DayGraphSettingsSource SettingsSourceOf(const CInfoSetting& settings)
{
    return [&settings] {
        DayGraphSettings s;
        s.edr = settings.edr;
        s.useMile = settings.useMile;
        s.speedDisplay = settings.speedDisplay;
        return s;
    };
}
