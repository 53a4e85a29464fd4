#include "CShownScaler.h"

#include <algorithm>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

CShownScaler::~CShownScaler()
{
    sws_freeContext(m_scaler);
}

bool CShownScaler::Convert(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& c,
                           std::uint8_t* out, int stride, int width, int height, bool smooth)
{
    if (!picture || !out || !CCodecH264::SizeAllowed(picture->width, picture->height)
        || !CCodecH264::SizeAllowed(width, height) || stride < width * 4)
        return false;
    if (picture->width == 720 && picture->height >= 480 && c.deinterlace != 0)
        return false;
    std::lock_guard lock(m_lock);
    const Key key{picture->width, picture->height, picture->format, width, height,
                  smooth ? SWS_BILINEAR : SWS_FAST_BILINEAR};
    if (!m_scaler || !(key == m_key)) {
        sws_freeContext(m_scaler);
        m_key = {};
        m_scaler = sws_alloc_context();
        if (!m_scaler)
            return false;
        av_opt_set_int(m_scaler, "srcw", key.sourceWidth, 0);
        av_opt_set_int(m_scaler, "srch", key.sourceHeight, 0);
        av_opt_set_int(m_scaler, "src_format", key.sourceFormat, 0);
        av_opt_set_int(m_scaler, "dstw", width, 0);
        av_opt_set_int(m_scaler, "dsth", height, 0);
        av_opt_set_int(m_scaler, "dst_format", AV_PIX_FMT_RGB32, 0);
        av_opt_set_int(m_scaler, "sws_flags", key.flags, 0);
        // One thread: the pane's pass has a whole picture interval, and bands cost more in all.
        av_opt_set_int(m_scaler, "threads", 1, 0);
        if (sws_init_context(m_scaler, nullptr, nullptr) < 0) {
            sws_freeContext(m_scaler);
            m_scaler = nullptr;
            return false;
        }
        m_key = key;
    }
    // The adjustments in the scaler's 16.16 units, set only when they changed.
    int *inverse = nullptr, *table = nullptr;
    int sourceRange = 0, range = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(m_scaler, &inverse, &sourceRange, &table, &range, &brightness, &contrast,
                                 &saturation) >= 0) {
        const int b = (c.brightness * 65536 + 50) / 100;
        const int k = ((c.contrast + 100) * 65536 + 50) / 100;
        if (b != brightness || k != contrast)
            sws_setColorspaceDetails(m_scaler, inverse, sourceRange, table, range, b, k, saturation);
    }
    std::uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(m_scaler, picture->data, picture->linesize, 0, picture->height, planes, strides) != height)
        return false;
    if (c.mirror == 1)
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * stride);
            std::reverse(row, row + width);
        }
    return true;
}
