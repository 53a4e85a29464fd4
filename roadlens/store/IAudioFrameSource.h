#pragma once
// Where the player's refill thread takes the recording's sound from: the frame index of the
// open recording implements it.

#include <cstdint>

class IAudioFrameSource {
public:
    virtual ~IAudioFrameSource() = default;

    // Copies the next audio record of `channel` (the played channel, as the caller's settings
    // said when the sound started) into `buffer` and moves the channel's audio cursor onto it. A record longer than `capacity` is cut to it.
    // Returns the bytes copied; 0 when there is no next record (end of the sound, or a gap
    // of more than a second). Called on the refill thread while the interface thread reads
    // video from the same recording, so the implementation serialises its file reads.
    virtual int ReadAudioFrame(int channel, std::uint8_t* buffer, int capacity) = 0;
    // The recording time (ms) of the record the last ReadAudioFrame of `channel` copied, so the
    // player can tell which moment is being heard; false when the source cannot say.
    virtual bool LastAudioTime(int channel, std::int64_t& ms) const { return false; }
};
