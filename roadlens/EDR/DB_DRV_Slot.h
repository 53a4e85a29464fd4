#pragma once
// One stretch of the loaded seconds that carries one vehicle id.

#include "common/core/WinTypes.h"

#include <QtGlobal>
#include <array>

struct DB_DRV_Slot {
    std::array<quint8, 60> VehicleId{}; // UTF-16LE: the first 12 units of the header's id, then zeros
    SYSTEMTIME FirstTime{};             // local time of the slot's first record; zero when unset
    SYSTEMTIME LastTime{};              // local time of the slot's last record; zero when unset

    bool operator==(const DB_DRV_Slot&) const = default;
};
