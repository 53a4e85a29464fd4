#pragma once
#include <QtGlobal>

// The playback state the panes read while drawing and decoding (only key pictures are decoded
// above x2; the decoder deinterlaces by mode). Implemented by the playback clock.
class IPlaybackState {
public:
    enum Mode { PLAY_STOP = 1, PLAY_FORWARD = 2, PLAY_BACKWARD = 3 };
    virtual ~IPlaybackState() = default;
    virtual int Mode() const = 0;
    // 0 while stopped.
    virtual float Speed() const = 0;
    // Local ms since 1970.
    virtual qint64 Clock() const = 0;
};
