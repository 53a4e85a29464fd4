#pragma once
// CShownScaler converts a kept picture straight to 32-bit pixels (QImage::Format_RGB32 words)
// at the size it is shown, in one scaler call into the caller's memory: the render pass of a
// video pane draws the picture with it instead of converting the whole picture and scaling that.
// The adjustments and the mirror are those of the picture's conversion, as CCodecH264 applies
// them; the scaler is made again only when the sizes, the format or the filter change.
//
// Safe from any thread (one lock).

#include "CCodecH264.h"

#include <cstdint>
#include <mutex>

struct SwsContext;

class CShownScaler {
public:
    CShownScaler() = default;
    ~CShownScaler();
    CShownScaler(const CShownScaler&) = delete;
    CShownScaler& operator=(const CShownScaler&) = delete;

    // Writes `picture` scaled to width x height into rows `stride` bytes apart; smooth picks a
    // bilinear filter, else the scaler's fast one. False for a picture that is deinterlaced as
    // shown (720 wide, 480 rows or more, a mode set), for sizes outside
    // CCodecH264::SizeAllowed, or when the scaler fails.
    bool Convert(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& conversion,
                 std::uint8_t* out, int stride, int width, int height, bool smooth);

private:
    struct Key {
        int sourceWidth = 0, sourceHeight = 0, sourceFormat = -1, width = 0, height = 0, flags = 0;
        bool operator==(const Key&) const = default;
    };

    std::mutex m_lock;
    SwsContext* m_scaler = nullptr;
    Key m_key;
};
