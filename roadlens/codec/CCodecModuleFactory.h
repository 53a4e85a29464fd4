#pragma once
// The codec classes behind the module's factory: what libroadlens_codec.so hands the program,
// and what programs that link the codec themselves hand to CCodecModule::UseLinked.

#include "ICodecModule.h"

class CCodecModuleFactory final : public ICodecModule {
public:
    static const CCodecModuleFactory& Instance();

    std::unique_ptr<ISequenceDecoder> CreateSequenceDecoder(int channel) const override;
    std::unique_ptr<IPictureConverter> CreatePictureConverter() const override;
    std::unique_ptr<IMovieOutput> CreateMovieWriter(const MovieOverlaySettings& overlay) const override;
    void SetTraceHook(CodecTraceHook hook) const override;
    void Prepare() const override;
};
