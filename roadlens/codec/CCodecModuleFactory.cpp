/*
 * Builds the codec objects the factory hands out. Thin adapters implement the program's interfaces
 * over the codec classes. SequenceDecoder forwards each call to one CSequenceDecoder, and its
 * picture settings to that decoder's codec. PictureConverter owns a CCodecH264 for kept
 * conversions and a CShownScaler for scaled display conversions. The factory is one function-local
 * static whose const methods keep no state, so each create call returns a new object owned by the
 * caller.
 */
#include "CCodecModuleFactory.h"

#include "CMovieWriter.h"
#include "CSequenceDecoder.h"
#include "CShownScaler.h"
#include "IPictureConverter.h"
#include "ISequenceDecoder.h"

namespace {

using Outcome = ISequenceDecoder::Outcome;
// The adapter turns outcomes across with plain casts. These asserts stop the build if the two
// enums ever number their values differently.
static_assert(int(Outcome::Shown) == int(CSequenceDecoder::Outcome::Shown)
              && int(Outcome::Waiting) == int(CSequenceDecoder::Outcome::Waiting)
              && int(Outcome::Pending) == int(CSequenceDecoder::Outcome::Pending)
              && int(Outcome::Failed) == int(CSequenceDecoder::Outcome::Failed));
// The interface states the cache budget itself; this keeps it equal to the decoder's own.
static_assert(ISequenceDecoder::kCacheBudget == CSequenceDecoder::kCacheBudget);

// Forwards each call to one CSequenceDecoder, made for the channel it was created with.
class SequenceDecoder final : public ISequenceDecoder {
public:
    explicit SequenceDecoder(int channel) : m_decoder(channel) {}

    void SetIndex(const CInfoFrameIdx* index) override { m_decoder.SetIndex(index); }
    bool HasIndex() const override { return m_decoder.HasIndex(); }
    int PictureCount() const override { return m_decoder.PictureCount(); }
    void SetReadyCallback(std::function<void()> ready) override { m_decoder.SetReadyCallback(std::move(ready)); }
    Outcome Decode(QByteArrayView payload, const QV_FrameIdx& entry) override
    {
        // A plain value cast, valid only because of the asserts above.
        return Outcome(m_decoder.Decode(payload, entry));
    }
    Outcome Seek(QByteArrayView payload, const QV_FrameIdx& entry) override
    {
        return Outcome(m_decoder.Seek(payload, entry));
    }
    Outcome TakeReady() override { return Outcome(m_decoder.TakeReady()); }
    bool DecodeAhead(QByteArrayView payload, const QV_FrameIdx& entry) override
    {
        return m_decoder.DecodeAhead(payload, entry);
    }
    const CCodecH264::DecodedPicture& Picture() const override { return m_decoder.Picture(); }
    void ReleasePicture() override { m_decoder.ReleasePicture(); }
    void Reset() override { m_decoder.Reset(); }
    void Clear() override { m_decoder.Clear(); }
    int ShownPosition() const override { return m_decoder.ShownPosition(); }
    bool ShownOutOfOrder() const override { return m_decoder.ShownOutOfOrder(); }
    bool WaitingForKey() const override { return m_decoder.WaitingForKey(); }
    // Brightness, contrast, deinterlacing, the clock query and the current conversion all act on
    // the decoder's own codec object, so they apply to this decoder alone.
    int GetBrightness() override { return m_decoder.Codec().GetBrightness(); }
    int GetContrast() override { return m_decoder.Codec().GetContrast(); }
    void SetBrightness(int value) override { m_decoder.Codec().SetBrightness(value); }
    void SetContrast(int value) override { m_decoder.Codec().SetContrast(value); }
    void SetDeinterlaceSetting(int value) override { m_decoder.Codec().SetDeinterlaceSetting(value); }
    void SetClockModeQuery(CCodecH264::ClockModeQuery query) override
    {
        m_decoder.Codec().SetClockModeQuery(std::move(query));
    }
    CCodecH264::Conversion CurrentConversion(int mirror) override { return m_decoder.Codec().CurrentConversion(mirror); }

private:
    CSequenceDecoder m_decoder;
};

// Each converter owns its own codec and scaler, so two converters share no conversion state.
class PictureConverter final : public IPictureConverter {
public:
    bool HasSize(const CCodecH264::DecodedPicture& picture, int width, int height) const override
    {
        return CCodecH264::HasSize(picture, width, height);
    }
    bool ConvertKept(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& conversion,
                     std::uint8_t* out, int stride) override
    {
        // Kept-size conversions go to the CCodecH264 member. Only the scaled display conversion,
        // with its target size and smoothing flag, goes to the CShownScaler.
        return m_codec.ConvertKept(picture, conversion, out, stride);
    }
    bool ConvertKeptRgb32(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& conversion,
                          std::uint8_t* out, int stride) override
    {
        return m_codec.ConvertKeptRgb32(picture, conversion, out, stride);
    }
    bool ConvertShownRgb32(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& conversion,
                           std::uint8_t* out, int stride, int width, int height, bool smooth) override
    {
        return m_shown.Convert(picture, conversion, out, stride, width, height, smooth);
    }

private:
    CCodecH264 m_codec;
    CShownScaler m_shown;
};

} // namespace

const CCodecModuleFactory& CCodecModuleFactory::Instance()
{
    // Made on first use and kept to the end of the run; the loaded library hands this same object
    // back from its entry.
    static const CCodecModuleFactory factory;
    return factory;
}

std::unique_ptr<ISequenceDecoder> CCodecModuleFactory::CreateSequenceDecoder(int channel) const
{
    return std::make_unique<SequenceDecoder>(channel);
}

std::unique_ptr<IPictureConverter> CCodecModuleFactory::CreatePictureConverter() const
{
    return std::make_unique<PictureConverter>();
}

std::unique_ptr<IMovieOutput> CCodecModuleFactory::CreateMovieWriter(const MovieOverlaySettings& overlay) const
{
    auto writer = std::make_unique<CMovieWriter>();
    // The overlay is set before the writer is handed out, so the caller never holds a writer
    // without one.
    writer->SetOverlaySettings(overlay);
    return writer;
}

// Sets the process-wide hook through ::SetCodecTraceHook; the factory itself stores nothing.
void CCodecModuleFactory::SetTraceHook(CodecTraceHook hook) const
{
    ::SetCodecTraceHook(hook);
}

void CCodecModuleFactory::Prepare() const
{
    // The priming step the loader runs after a load with `prime` set.
    CCodecH264::Prepare();
}
