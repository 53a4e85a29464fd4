#pragma once
// One record of the skin index (Roadlens.dsc): where an image lies in Roadlens.chk and how
// the controls made from it start.

#include <cstdint>

struct SkinControl_Info {
    static constexpr int kSize = 48;  // bytes of one record in the index

    int32_t id = 0;        // image id, the key of the index
    int32_t reserved0 = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // handed to the image holder
    int32_t extra = 0;     // handed to the image holder
    int32_t reserved1 = 0;
    uint32_t offset = 0;   // start of the image's BMP in Roadlens.chk
    int32_t visible = 0;   // non-zero: buttons made from the image start visible
    int32_t reserved2[2] = {0, 0};

    // Little-endian, kSize bytes each way.
    static SkinControl_Info FromBytes(const unsigned char* bytes);
    void ToBytes(unsigned char* bytes) const;
};
