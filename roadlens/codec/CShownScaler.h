#pragma once
// CShownScaler converts a kept picture straight to 32-bit pixels (QImage::Format_RGB32 words)
// at the size it is shown, into the caller's memory: the render pass of a video pane draws the
// picture with it instead of converting the whole picture and scaling that. A 4:2:0 picture is
// resized in its own planes first (zimg, which keeps its work in the cache; the FFmpeg scaler
// where zimg cannot take the buffers) into planes kept here, and then turned into pixels by the
// FFmpeg scaler's unscaled converter: the scaled path's per-pixel output costs more than the
// two together. The adjustments and the mirror are those of the picture's conversion, as
// CCodecH264 applies them; everything is made again only when the sizes, the format or the
// filter change.
//
// Safe from any thread (one lock).

#include "CCodecH264.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct SwsContext;
struct zimg_filter_graph;

class CShownScaler {
public:
    // Bytes a conversion may write past the last pixel of a row (the unscaled converter works
    // in runs of up to 16 pixels where the stride leaves room; twice that is kept): rows with
    // this much room after them are never written past it.
    static constexpr int kRowSlack = 128;

    CShownScaler() = default;
    ~CShownScaler();
    CShownScaler(const CShownScaler&) = delete;
    CShownScaler& operator=(const CShownScaler&) = delete;

    // Writes `picture` scaled to width x height into rows `stride` bytes apart; smooth picks a
    // bilinear filter, else the scaler's fast one (zimg resizes bilinear either way). False for
    // a picture that is deinterlaced as shown (720 wide, 480 rows or more, a mode set), for
    // sizes outside CCodecH264::SizeAllowed, or when the scaler fails.
    bool Convert(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& conversion,
                 std::uint8_t* out, int stride, int width, int height, bool smooth);

private:
    struct Key {
        int sourceWidth = 0, sourceHeight = 0, sourceFormat = -1, width = 0, height = 0, flags = 0;
        bool operator==(const Key&) const = default;
    };

    bool Prepare(const Key& key);
    // The picture into m_planes at the shown size; false when it could not be done.
    bool Resize(const CCodecH264::DecodedPicture& picture);
    // The resize for pictures of that alignment, made on first use: a pane's pictures all come
    // from one decoder, so one of the two is ever made. None when zimg refuses the sizes.
    zimg_filter_graph* ResizeGraph(bool wide);
    void Free();

    std::mutex m_lock;
    // The picture to pixels in one call, or to the shown planes where zimg cannot take a
    // picture (made then).
    SwsContext* m_scaler = nullptr;
    SwsContext* m_toPixels = nullptr; // the shown planes to pixels; none for a one-call format
    // The resize with 512-bit kernels, for planes that meet their alignment, and the one for all.
    zimg_filter_graph* m_resizeWide = nullptr;
    zimg_filter_graph* m_resize = nullptr;
    bool m_resizeWideTried = false;
    bool m_resizeTried = false;
    std::vector<std::uint8_t> m_resizeTemp;
    std::uint8_t* m_planes[4] = {};
    int m_planeStrides[4] = {};
    Key m_key;
};
