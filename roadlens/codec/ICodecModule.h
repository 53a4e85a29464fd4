#pragma once
// The codec module's factory: the one thing the module gives the program. The module is a
// shared library with one exported function, kCodecModuleEntry, which returns the factory for
// the interface version it was built with (null for another version).

#include "CodecLogCallback.h"

#include <memory>

class IMovieOutput;
class IPictureConverter;
class ISequenceDecoder;
struct MovieOverlaySettings;

class ICodecModule {
public:
    virtual std::unique_ptr<ISequenceDecoder> CreateSequenceDecoder(int channel) const = 0;
    virtual std::unique_ptr<IPictureConverter> CreatePictureConverter() const = 0;
    // The MP4 writer with its overlay (CMovieWriter).
    virtual std::unique_ptr<IMovieOutput> CreateMovieWriter(const MovieOverlaySettings& overlay) const = 0;
    // Where FFmpeg's log and the codec's own trace lines go (the module's own hook).
    virtual void SetTraceHook(CodecTraceHook hook) const = 0;
    // FFmpeg's one-time set-up for decoding and conversion (its tables), done on the load
    // thread right after the load so that the first picture does not wait for it. Any thread.
    virtual void Prepare() const = 0;

protected:
    ~ICodecModule() = default;
};

// Raised whenever ICodecModule, ISequenceDecoder, IPictureConverter, IMovieOutput,
// MovieOverlaySettings or the picture types of CCodecH264.h change shape.
constexpr int kCodecModuleVersion = 5;
constexpr char kCodecModuleEntry[] = "RoadlensCodecModule";
constexpr char kCodecModuleFileName[] = "libroadlens_codec.so";
extern "C" {
using CodecModuleEntryFunction = const ICodecModule* (*)(int version);
}
