#pragma once
// A libswscale context made from its sizes, formats, flags and threads, through the options
// interface (the only way to ask for threads).

struct SwsContext;

// Null when the scaler refuses the combination.
SwsContext* MakeScaler(int sourceWidth, int sourceHeight, int sourceFormat, int width, int height, int format,
                       int flags, int threads);
