#pragma once
// The record each item of the owner-drawn list box carries.

#include <cstdint>

struct QV_ListItem {
    int value = 0;       // the owner's number, such as the index of the item's file
    int reserved = 0;
    int image = -1;      // image of an image column; no list shows one
    uint32_t format = 0; // extra text flags used when measuring the item's text
    uint32_t state = 0;  // bit 0: disabled (normal text colour when selected, no double-click)

    static constexpr uint32_t kDisabled = 0x1;
};
