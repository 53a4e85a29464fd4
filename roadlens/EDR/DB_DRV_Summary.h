#pragma once
// The drive summary block of the analysis: identifiers, slot table, times, distance and what
// the judgement counted. The windows score their own copies of it.

#include "DB_DRV_Slot.h"

#include <array>

struct DB_DRV_Summary {
    std::array<quint8, 60> DriverId{}; // UTF-16LE, first 12 units of the first non-empty driver id
    std::array<DB_DRV_Slot, 10> SlotTable{};
    quint32 SlotCount = 0;
    SYSTEMTIME FirstTime{};
    SYSTEMTIME LastTime{};
    qint32 Distance = 0; // metres
    quint32 Seconds = 0; // loaded records
    quint32 TopSpeed = 0;
    quint32 AverageSpeed = 0;
    qint32 MaxOverSpeed = 0;
    qint32 AverageOverSpeed = 0;
    quint32 AccelCount = 0;
    quint32 StartCount = 0;
    quint32 IdlingCount = 0;
    quint32 BrakeCount = 0;
    quint32 OverEcoCount = 0;
    quint32 KlaxonCount = 0; // never counted
    quint32 OverSpeedCount = 0;
    quint32 OverSpeedSeconds = 0;
    quint32 OverRpmCount = 0;
    quint32 OverEcoSeconds = 0;
    quint32 OverRpmSeconds = 0;
    quint32 EconomyPoints = 0;
    quint32 SafetyPoints = 0;
    quint32 TotalPoints = 0;

    bool operator==(const DB_DRV_Summary&) const = default;
};
