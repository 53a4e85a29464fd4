#pragma once
// The viewer settings a frame index reads at each load and each sound block, as plain values:
// the store takes them from its caller and looks up no setting itself.

#include "common/card/PasswordScramble.h"

#include <functional>

struct FrameIndexOptions {
    int displayTime = 0;      // how record times are shown, as CRecordLocalTime takes it
    int smartCalibration = 0; // 1: calibrate the G-sensor values
    int audioChannel = -1;    // played sound channel; -1 none chosen
    PasswordScrambleConstants scramble;
};

// Asked for the options when they are needed, so a change in the settings reaches the next load.
using FrameIndexOptionsSource = std::function<FrameIndexOptions()>;
