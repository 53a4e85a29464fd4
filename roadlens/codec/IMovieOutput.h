#pragma once
// What the video export drives to write its movie: the MP4 writer, or a fake in tests.
// Calling order and results as CMovieWriter states them.

#include "roadlens/store/QV_FrameHeader.h"

#include <QString>
#include <cstdint>

class IMovieOutput {
public:
    // The recorder's sound: mu-law, one byte a sample, this many a second.
    static constexpr int kSoundRate = 8000;

    virtual ~IMovieOutput() = default;
    virtual int Open(const QString& fileName, int width, int height, int framesPerSecond, int withAudio) = 0;
    virtual void SetOverlayText(std::uint32_t mask, const QString& firstText, const QString& secondText) = 0;
    virtual int WriteVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record) = 0;
    virtual int DecodeVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record) = 0;
    virtual int WriteAudioFrameAt(std::int64_t at, const std::uint8_t* data, int size) = 0;
    virtual int FlushVideo() = 0;
    virtual int Close() = 0;
    // The system's words for the first write of the file that failed since Open; empty when
    // none did (an encoder's failure is no write).
    virtual QString WriteError() const { return {}; }
    // Why the last call that failed since Open did, when no write of the file failed: the
    // picture it was given (`picture`; the words follow "the picture", as "does not decode:
    // ..."), or the writer's own part (an encoder that refused, a size it cannot write); empty
    // words when no call failed so.
    struct Refusal {
        bool picture = false;
        QString words;
    };
    virtual Refusal LastRefusal() const { return {}; }
};
