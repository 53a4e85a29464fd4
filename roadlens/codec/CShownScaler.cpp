/*
 * Turns a decoded picture into 32-bit RGB pixels at the size it is shown, with brightness,
 * contrast and mirroring applied. Any format other than 8-bit 4:2:0 planar goes through one
 * swscale context straight to RGB32. A 4:2:0 picture is first resized into the scaler's own
 * planes, by a zimg bilinear graph when its buffers are aligned enough, else by swscale, and then
 * converted to RGB32 at the shown size. Prepare keeps the contexts, planes and graphs for one Key
 * and rebuilds them all when it changes; Convert does all the work under m_lock.
 */
#include "CShownScaler.h"

#include "ScalerSetup.h"

#include <algorithm>
#include <cstddef>
#include <zimg.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

// What zimg asks of its buffers' addresses and strides: 32 bytes, 64 for its 512-bit kernels,
// which take half the time where the processor has them and give the same bytes.
constexpr std::size_t kZimgAlignment = 32;
// Both the scaler's planes and the work space are aligned to this, so either graph can use them.
constexpr std::size_t kZimgWideAlignment = 64;
// One scaler thread: the pane's pass has a whole picture interval, and bands cost more in all.
constexpr int kThreads = 1;

// Returns the first 64-byte boundary inside `v`: a buffer at 40 past a boundary starts 24 bytes
// in; the outer modulo makes an aligned buffer start at 0, not 64.
std::uint8_t* Aligned(std::vector<std::uint8_t>& v)
{
    const auto at = reinterpret_cast<std::uintptr_t>(v.data());
    return v.data() + (kZimgWideAlignment - at % kZimgWideAlignment) % kZimgWideAlignment;
}

// The adjustments in the scaler's 16.16 units, set only when they changed.
void SetAdjustments(SwsContext* scaler, const CCodecH264::Conversion& c)
{
    // The inverse table, ranges and saturation are written back as the scaler reports them; only
    // brightness and contrast change.
    int *inverse = nullptr, *table = nullptr;
    int sourceRange = 0, range = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(scaler, &inverse, &sourceRange, &table, &range, &brightness, &contrast,
                                 &saturation) < 0)
        return;
    // Percent to 16.16 with rounding: brightness 50 gives 32768; contrast 0 gives 65536 (1.0) and
    // -100 gives 0.
    const int b = (c.brightness * 65536 + 50) / 100;
    const int k = ((c.contrast + 100) * 65536 + 50) / 100;
    if (b != brightness || k != contrast)
        sws_setColorspaceDetails(scaler, inverse, sourceRange, table, range, b, k, saturation);
}

// Full-range or not, these take the resize-then-convert path.
bool ScaledInPlanes(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// zimg's bilinear resize of 8-bit 4:2:0 planes, chroma sited as H.264 sites it, to the shown
// size rounded up to whole chroma samples: the source is stretched past its edge by as much,
// so the shown width x height cover it exactly. None when zimg refuses the sizes; `temp` is
// grown for its work.
zimg_filter_graph* MakeResize(int sourceWidth, int sourceHeight, int width, int height, zimg_cpu_type_e cpu,
                              std::vector<std::uint8_t>& temp)
{
    zimg_image_format from, to;
    zimg_image_format_default(&from, ZIMG_API_VERSION);
    zimg_image_format_default(&to, ZIMG_API_VERSION);
    for (zimg_image_format* f : {&from, &to}) {
        f->pixel_type = ZIMG_PIXEL_BYTE;
        f->subsample_w = 1;
        f->subsample_h = 1;
        f->color_family = ZIMG_COLOR_YUV;
        f->chroma_location = ZIMG_CHROMA_LEFT;
    }
    from.width = unsigned(sourceWidth);
    from.height = unsigned(sourceHeight);
    // An odd shown size rounds up to even: a width of 721 gives 722, and a source 1442 wide
    // becomes an active region 1444 wide, so the first 721 columns map onto the whole source.
    to.width = unsigned(width + (width & 1));
    to.height = unsigned(height + (height & 1));
    from.active_region.left = 0;
    from.active_region.top = 0;
    from.active_region.width = double(sourceWidth) * to.width / width;
    from.active_region.height = double(sourceHeight) * to.height / height;
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.resample_filter = ZIMG_RESIZE_BILINEAR;
    params.resample_filter_uv = ZIMG_RESIZE_BILINEAR;
    params.cpu_type = cpu;
    zimg_filter_graph* graph = zimg_filter_graph_build(&from, &to, &params);
    size_t bytes = 0;
    // A graph zimg refused comes back null unchanged; one whose work size can't be read is freed.
    if (graph && zimg_filter_graph_get_tmp_size(graph, &bytes) != ZIMG_ERROR_SUCCESS) {
        zimg_filter_graph_free(graph);
        return nullptr;
    }
    // The work space only grows, and keeps one alignment's worth of slack for Aligned's offset.
    temp.resize(std::max(temp.size(), bytes + kZimgWideAlignment));
    return graph;
}

} // namespace

CShownScaler::~CShownScaler()
{
    Free();
}

// Clears the tried flags so graphs are rebuilt for the next key, and empties m_key so Prepare
// cannot match it. av_image_alloc makes one block for all planes, so only plane 0 is freed.
void CShownScaler::Free()
{
    sws_freeContext(m_scaler);
    sws_freeContext(m_toPixels);
    zimg_filter_graph_free(m_resize);
    zimg_filter_graph_free(m_resizeWide);
    av_freep(&m_planes[0]);
    m_scaler = m_toPixels = nullptr;
    m_resize = m_resizeWide = nullptr;
    m_resizeTried = m_resizeWideTried = false;
    std::fill(std::begin(m_planes), std::end(m_planes), nullptr);
    m_key = {};
}

bool CShownScaler::Prepare(const Key& key)
{
    // Nothing is rebuilt while the key matches and a context exists.
    if ((m_scaler || m_toPixels) && key == m_key)
        return true;
    Free();
    if (!ScaledInPlanes(key.sourceFormat)) {
        m_scaler = MakeScaler(key.sourceWidth, key.sourceHeight, key.sourceFormat, key.width, key.height,
                              AV_PIX_FMT_RGB32, key.flags, kThreads);
        if (!m_scaler) {
            Free();
            return false;
        }
    } else {
        // Converts pictures that are already at the shown size; the resize graphs are built later,
        // on first use.
        m_toPixels = MakeScaler(key.width, key.height, key.sourceFormat, key.width, key.height, AV_PIX_FMT_RGB32,
                                key.flags, kThreads);
        // Planes of whole chroma samples, as zimg writes them.
        if (av_image_alloc(m_planes, m_planeStrides, key.width + (key.width & 1), key.height + (key.height & 1),
                           AVPixelFormat(key.sourceFormat),
                           int(kZimgWideAlignment))
            < 0)
            m_planes[0] = nullptr;
        if (!m_toPixels || !m_planes[0]) {
            Free();
            return false;
        }
    }
    m_key = key;
    return true;
}

// The tried flag keeps a refused graph from being built again for every picture of the same key.
zimg_filter_graph* CShownScaler::ResizeGraph(bool wide)
{
    zimg_filter_graph*& graph = wide ? m_resizeWide : m_resize;
    bool& tried = wide ? m_resizeWideTried : m_resizeTried;
    if (!tried) {
        tried = true;
        graph = MakeResize(m_key.sourceWidth, m_key.sourceHeight, m_key.width, m_key.height,
                           wide ? ZIMG_CPU_AUTO_64B : ZIMG_CPU_AUTO, m_resizeTemp);
    }
    return graph;
}

bool CShownScaler::Resize(const CCodecH264::DecodedPicture& picture)
{
    // Our planes and work space meet either graph's alignment; the picture's decide.
    std::uintptr_t bits = 0;
    // ORing every address and stride puts any low bit set in any of them into `bits`, so one
    // modulo tests all six.
    for (int p = 0; p < 3; ++p)
        bits |= reinterpret_cast<std::uintptr_t>(picture->data[p]) | std::uintptr_t(picture->linesize[p]);
    zimg_filter_graph* graph = nullptr;
    if (bits % kZimgWideAlignment == 0)
        graph = ResizeGraph(true);
    // Falls back to the 32-byte graph when the pointers fail 64 or the wide graph was refused.
    if (!graph && bits % kZimgAlignment == 0)
        graph = ResizeGraph(false);
    if (graph) {
        zimg_image_buffer_const from{ZIMG_API_VERSION, {}};
        zimg_image_buffer to{ZIMG_API_VERSION, {}};
        for (int p = 0; p < 3; ++p) {
            from.plane[p] = {picture->data[p], picture->linesize[p], ZIMG_BUFFER_MAX};
            to.plane[p] = {m_planes[p], m_planeStrides[p], ZIMG_BUFFER_MAX};
        }
        if (zimg_filter_graph_process(graph, &from, &to, Aligned(m_resizeTemp), nullptr, nullptr, nullptr,
                                      nullptr)
            == ZIMG_ERROR_SUCCESS)
            return true;
    }
    // The swscale fallback resizes into m_planes in the source's own format, and is kept until
    // Free. It succeeds only when it writes m_key.height rows.
    if (!m_scaler)
        m_scaler = MakeScaler(m_key.sourceWidth, m_key.sourceHeight, m_key.sourceFormat, m_key.width, m_key.height,
                              m_key.sourceFormat, m_key.flags, kThreads);
    return m_scaler
        && sws_scale(m_scaler, picture->data, picture->linesize, 0, picture->height, m_planes, m_planeStrides)
        == m_key.height;
}

bool CShownScaler::Convert(const CCodecH264::DecodedPicture& picture, const CCodecH264::Conversion& c,
                           std::uint8_t* out, int stride, int width, int height, bool smooth)
{
    if (!picture || !out || !CCodecH264::SizeAllowed(picture->width, picture->height)
        || !CCodecH264::SizeAllowed(width, height) || stride < width * 4)
        return false;
    if (picture->width == 720 && picture->height >= 480 && c.deinterlace != 0)
        return false;
    // The cached contexts, planes and work space are shared by every call, so they are used one
    // call at a time.
    std::lock_guard lock(m_lock);
    // Switching between smooth and fast changes the key's flags and so rebuilds everything.
    if (!Prepare({picture->width, picture->height, picture->format, width, height,
                  smooth ? SWS_BILINEAR : SWS_FAST_BILINEAR}))
        return false;
    // RGB32 is packed: one plane, the caller's buffer.
    std::uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (m_toPixels) {
        SetAdjustments(m_toPixels, c);
        // A picture shown at its own size needs no planes of its own.
        const bool own = picture->width == width && picture->height == height;
        // Short-circuit: Resize runs only when the sizes differ, and a failed resize skips the
        // conversion.
        if ((!own && !Resize(picture))
            || sws_scale(m_toPixels, own ? picture->data : m_planes, own ? picture->linesize : m_planeStrides, 0,
                         height, planes, strides)
                != height)
            return false;
    } else {
        SetAdjustments(m_scaler, c);
        if (sws_scale(m_scaler, picture->data, picture->linesize, 0, picture->height, planes, strides) != height)
            return false;
    }
    // Mirroring reverses the first `width` pixels of each row in place; any padding up to `stride`
    // is left untouched.
    if (c.mirror == 1)
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * stride);
            std::reverse(row, row + width);
        }
    return true;
}
