#pragma once
// One route point of a map view: the record's local time, then its position in decimal degrees.

#include "common/core/WinTypes.h"

struct QV_MapPath {
    SYSTEMTIME time;
    double longitude = 0;
    double latitude = 0;
};
