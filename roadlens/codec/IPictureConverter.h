#pragma once
// Converts kept pictures (CCodecH264::ConvertKept and ConvertKeptRgb32 state what each does) on
// a conversion scaler of its own; made by the codec module. Safe from any thread.

#include "CCodecH264.h"

#include <cstdint>

class IPictureConverter {
public:
    virtual ~IPictureConverter() = default;
    // True when the kept picture is one of width x height.
    virtual bool HasSize(const CCodecH264::DecodedPicture& picture, int width, int height) const = 0;
    virtual bool ConvertKept(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& conversion,
                             std::uint8_t* out, int stride) = 0;
    virtual bool ConvertKeptRgb32(const CCodecH264::DecodedPicture& picture,
                                  const CCodecH264::Conversion& conversion, std::uint8_t* out, int stride) = 0;
    // The picture straight at the size it is shown (CShownScaler::Convert).
    virtual bool ConvertShownRgb32(const CCodecH264::DecodedPicture& picture,
                                   const CCodecH264::Conversion& conversion, std::uint8_t* out, int stride,
                                   int width, int height, bool smooth) = 0;
};
