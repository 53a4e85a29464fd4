#include "CShownScaler.h"

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

SwsContext* MakeScaler(int sourceWidth, int sourceHeight, int sourceFormat, int width, int height, int format,
                       int flags)
{
    SwsContext* scaler = sws_alloc_context();
    if (!scaler)
        return nullptr;
    av_opt_set_int(scaler, "srcw", sourceWidth, 0);
    av_opt_set_int(scaler, "srch", sourceHeight, 0);
    av_opt_set_int(scaler, "src_format", sourceFormat, 0);
    av_opt_set_int(scaler, "dstw", width, 0);
    av_opt_set_int(scaler, "dsth", height, 0);
    av_opt_set_int(scaler, "dst_format", format, 0);
    av_opt_set_int(scaler, "sws_flags", flags, 0);
    // One thread: the pane's pass has a whole picture interval, and bands cost more in all.
    av_opt_set_int(scaler, "threads", 1, 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
        sws_freeContext(scaler);
        return nullptr;
    }
    return scaler;
}

// The adjustments in the scaler's 16.16 units, set only when they changed.
void SetAdjustments(SwsContext* scaler, const CCodecH264::Conversion& c)
{
    int *inverse = nullptr, *table = nullptr;
    int sourceRange = 0, range = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(scaler, &inverse, &sourceRange, &table, &range, &brightness, &contrast,
                                 &saturation) < 0)
        return;
    const int b = (c.brightness * 65536 + 50) / 100;
    const int k = ((c.contrast + 100) * 65536 + 50) / 100;
    if (b != brightness || k != contrast)
        sws_setColorspaceDetails(scaler, inverse, sourceRange, table, range, b, k, saturation);
}

bool ScaledInPlanes(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

} // namespace

CShownScaler::~CShownScaler()
{
    Free();
}

void CShownScaler::Free()
{
    sws_freeContext(m_scaler);
    sws_freeContext(m_toPixels);
    av_freep(&m_planes[0]);
    m_scaler = m_toPixels = nullptr;
    std::fill(std::begin(m_planes), std::end(m_planes), nullptr);
    m_key = {};
}

bool CShownScaler::Prepare(const Key& key)
{
    if (m_scaler && key == m_key)
        return true;
    Free();
    if (!ScaledInPlanes(key.sourceFormat)) {
        m_scaler = MakeScaler(key.sourceWidth, key.sourceHeight, key.sourceFormat, key.width, key.height,
                              AV_PIX_FMT_RGB32, key.flags);
    } else {
        m_scaler = MakeScaler(key.sourceWidth, key.sourceHeight, key.sourceFormat, key.width, key.height,
                              key.sourceFormat, key.flags);
        m_toPixels = MakeScaler(key.width, key.height, key.sourceFormat, key.width, key.height, AV_PIX_FMT_RGB32,
                                key.flags);
        if (av_image_alloc(m_planes, m_planeStrides, key.width, key.height, AVPixelFormat(key.sourceFormat), 64) < 0)
            m_planes[0] = nullptr;
        if (!m_toPixels || !m_planes[0]) {
            Free();
            return false;
        }
    }
    if (!m_scaler) {
        Free();
        return false;
    }
    m_key = key;
    return true;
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
    if (!Prepare({picture->width, picture->height, picture->format, width, height,
                  smooth ? SWS_BILINEAR : SWS_FAST_BILINEAR}))
        return false;
    std::uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (m_toPixels) {
        SetAdjustments(m_toPixels, c);
        if (sws_scale(m_scaler, picture->data, picture->linesize, 0, picture->height, m_planes, m_planeStrides)
                != height
            || sws_scale(m_toPixels, m_planes, m_planeStrides, 0, height, planes, strides) != height)
            return false;
    } else {
        SetAdjustments(m_scaler, c);
        if (sws_scale(m_scaler, picture->data, picture->linesize, 0, picture->height, planes, strides) != height)
            return false;
    }
    if (c.mirror == 1)
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * stride);
            std::reverse(row, row + width);
        }
    return true;
}
