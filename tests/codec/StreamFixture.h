#pragma once
// Video records of recordings made by the card generator, read back from the data file: one
// H.264 picture per record, the first an I-frame.

#include "tools/cardgen/Scenario.h"

#include <cstdint>
#include <vector>

struct VideoRecord {
    int width = 0;
    int height = 0;
    bool key = false;
    std::vector<std::uint8_t> payload;
};

struct StreamOptions {
    int width = 352;
    int height = 240;
    int frames = 8;
    int fps = 0; // 0: all frames in one second; else frames must be a whole number of seconds
    int slices = 1;
    int gop = 0; // 0: one I-frame, at the start
    // Seconds of the drive left out before the records kept (the generated car stands for the
    // first seconds); with a gop of a whole second the first record kept is an I-frame.
    int skipSeconds = 0;
    bool sizeChange = false; // halfway the recording switches to the generator's other size
    cardgen::RecorderBlock block = cardgen::RecorderBlock::None;
    cardgen::PictureSource picture = cardgen::PictureSource::Drive;
    int bitrateKbps = 0; // 0: the generator's constant quality
};

struct TestStream {
    int width = 0;  // of the first record
    int height = 0;
    std::vector<VideoRecord> records;
    std::vector<std::vector<std::uint8_t>> packets; // the records' payloads
};

TestStream MakeStream(const StreamOptions& options);
TestStream MakeStream(int width, int height, int frames, int slices = 1);
