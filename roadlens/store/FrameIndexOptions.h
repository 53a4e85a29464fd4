#pragma once
// The settings a frame index load and its sound reads depend on, handed in by the caller with
// each call (filled from the viewer settings at that moment), so a setting changed while the
// program runs reaches the next load.

#include "common/card/PasswordScramble.h"

struct FrameIndexOptions {
    // Local times: 0 the recorder's offset in each record, else the zone of this machine.
    int displayTime = 0;
    // 1: G-sensor values become their change from the previous record of the same type.
    int smartCalibration = 0;
    // The channel whose sound is played; -1 none.
    int audioChannel = -1;
    // Constants of the scramble of the recording password in the data header.
    PasswordScrambleConstants scramble;
};
