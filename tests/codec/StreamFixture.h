#pragma once
// Small H.264 streams for the decoder tests: one access unit per packet, I-frame first.

#include <cstdint>
#include <vector>

struct TestStream {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> packets;
};

TestStream MakeStream(int width, int height, int frames, int slices = 1);
