/*
 * Decodes stored H.264 records into BGR24 pictures under one mutex, which every public method
 * except the static ones and SetDeinterlaceSetting takes. Decode strips the recorder's block,
 * reopens the decoder when the size or format changes, and keeps the newest frame this record gave
 * in m_decoded. ConvertPicture then scales that frame through m_scaler into the m_picture buffer,
 * mirroring and deinterlacing it as needed. Kept pictures are clones of m_decoded, converted later
 * on a second scaler built the same way so the bytes match. Brightness and contrast exist only in
 * the scaler's colour-space details, so CreateScaler copies them across a rebuild, while
 * CloseLocked drops them.
 */
#include "CCodecH264.h"

#include "CodecLogCallback.h"
#include "PictureFilters.h"
#include "ScalerSetup.h"
#include "roadlens/store/QV_RecorderBlock.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// Callers pass kFormatBgr24 as a plain int, and Open compares against it, so it must be the same
// value the scaler is given.
static_assert(CCodecH264::kFormatBgr24 == AV_PIX_FMT_BGR24, "the picture format number is FFmpeg's BGR24");

namespace {

// A record's size comes from the file: refuse what no recorder writes before allocating for it.

// Slice threading keeps one picture per packet (frame threading would hold pictures back) and
// speeds up streams that carry several slices a picture; a one-slice stream gets one thread,
// since idle slice threads only cost their wake-ups.
constexpr int kMaxDecodeThreads = 4;
// The conversion is split into bands once a picture is big enough to pay for the hand-off.
constexpr int kPixelsPerConvertThread = 250000;
// With the 250000-pixel step, a 1920x1080 picture asks for 8 bands and is clamped to 4; a 720x480
// picture (345600 pixels) gets 1.
constexpr int kMaxConvertThreads = 4;

int CpuCount()
{
    // Keeps the upper bound of the std::clamp calls at 1 or more, since std::clamp needs its low
    // bound not above its high one.
    return std::max(1, av_cpu_count());
}

// Only 720-wide pictures of full height are ever deinterlaced.
bool IsDeinterlacedSize(int width, int height)
{
    // Both 720x480 and 720x576 qualify; 704x480 or 720x288 do not.
    return width == 720 && height >= 480;
}

} // namespace

// The scaler's colour-space details; brightness, contrast and saturation are 16.16 fixed point.
struct CCodecH264::ColourDetails {
    // The two table pointers are read from the scaler and handed back unchanged; only brightness,
    // contrast and saturation are ever edited.
    int* inverseTable = nullptr;
    int sourceRange = 0;
    int* table = nullptr;
    int destinationRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
};

CCodecH264::CCodecH264() = default;

void CCodecH264::Prepare()
{
    InstallCodecLogCallback();
    if (const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264)) {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        // The open's result is ignored; the context is freed either way, including when allocation
        // failed.
        if (context)
            avcodec_open2(context, codec, nullptr);
        avcodec_free_context(&context);
    }
    sws_freeContext(sws_getContext(64, 64, AV_PIX_FMT_YUV420P, 64, 64, AV_PIX_FMT_RGB32, SWS_FAST_BILINEAR, nullptr,
                                   nullptr, nullptr));
}

int CCodecH264::DecodeThreadCount()
{
    return std::min(CpuCount(), kMaxDecodeThreads);
}

int CCodecH264::SliceCount(const std::uint8_t* data, int length)
{
    int slices = 0;
    // Emulation prevention keeps 00 00 01 out of a unit's payload, so every one starts a unit.
    for (int i = 0; data && i + 3 < length; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        // Example: 00 00 01 65 gives 0x65 & 0x1f = 5, an IDR slice; 00 00 01 41 gives type 1. A
        // four-byte start code 00 00 00 01 fails at its first byte and matches one byte later.
        const int type = data[i + 3] & 0x1f;
        if (type == 1 || type == 5)
            ++slices;
        // Skips the start code so its bytes are not scanned again; the loop's ++i then lands on
        // the byte after the type.
        i += 3;
    }
    return slices;
}

int CCodecH264::DecodeThreads() const
{
    std::lock_guard lock(m_lock);
    // Reports what Open set, not what FFmpeg may have chosen internally.
    return m_context ? m_context->thread_count : 0;
}

int CCodecH264::ConvertThreadCount(int width, int height)
{
    return std::clamp(width * height / kPixelsPerConvertThread, 1, std::min(CpuCount(), kMaxConvertThreads));
}

CCodecH264::~CCodecH264()
{
    Close();
}

bool CCodecH264::IsOpenLocked() const
{
    // A partly built decoder counts as open, so CloseIfOpen frees whatever pieces are still held.
    return m_context || m_decoded || m_received || m_output || m_packet || m_scaler || m_picture || m_deinterlaced;
}

int CCodecH264::Open(int width, int height, int format, const std::uint8_t* first, int length)
{
    // Runs under m_lock from Decode. Closing first also frees the kept scaler and returns the
    // adjustments to neutral, since they live in the old scaler.
    CloseLocked();
    if (format != kFormatBgr24 || !SizeAllowed(width, height))
        return 0;

    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec) {
        CodecTrace("Codec not found");
        return 0;
    }
    InstallCodecLogCallback();

    m_context = avcodec_alloc_context3(codec);
    if (!m_context) {
        CloseLocked();
        return 0;
    }
    m_context->thread_type = FF_THREAD_SLICE;
    // Decided once from the record the decoder opens on: a first record with two type-1 units gets
    // DecodeThreadCount(), a one-slice record gets 1.
    m_context->thread_count = SliceCount(first, length) > 1 ? DecodeThreadCount() : 1;
    // DecodePacket depends on each record giving its own picture at once; low delay asks the
    // decoder not to hold pictures back.
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        CloseLocked();
        return 0;
    }

    m_decoded = av_frame_alloc();
    m_received = av_frame_alloc();
    m_output = av_frame_alloc();
    m_packet = av_packet_alloc();
    // Alignment 1 gives packed rows, so 720x480 needs 720 * 480 * 3 = 1036800 bytes.
    const int pictureSize = av_image_get_buffer_size(AV_PIX_FMT_BGR24, width, height, 1);
    m_picture = pictureSize > 0 ? av_buffer_alloc(pictureSize) : nullptr;
    if (IsDeinterlacedSize(width, height))
        m_deinterlaced = static_cast<std::uint8_t*>(av_mallocz(std::size_t(width) * height * 3));
    if (!m_decoded || !m_received || !m_output || !m_packet || !m_picture
        || (IsDeinterlacedSize(width, height) && !m_deinterlaced)) {
        CloseLocked();
        return 0;
    }

    // The output frame wraps the picture buffer; the scaler keeps a reference while it works.
    m_output->format = AV_PIX_FMT_BGR24;
    m_output->width = width;
    m_output->height = height;
    // Two references now exist, this one and m_picture's; CloseLocked drops both through
    // av_frame_free and av_buffer_unref.
    m_output->buf[0] = av_buffer_ref(m_picture);
    if (!m_output->buf[0]) {
        CloseLocked();
        return 0;
    }
    // data[0] points at m_picture with a linesize of width * 3, so ConvertLocked can return the
    // buffer itself as tightly packed rows.
    av_image_fill_arrays(m_output->data, m_output->linesize, m_picture->data, AV_PIX_FMT_BGR24, width, height, 1);

    m_width = width;
    m_height = height;
    m_format = format;
    // The first scaler assumes YUV420P; Decode rebuilds it when a decoded frame reports another
    // pixel format.
    if (!CreateScaler(AV_PIX_FMT_YUV420P)) {
        CloseLocked();
        return 0;
    }
    return 1;
}

bool CCodecH264::CreateScaler(int sourceFormat)
{
    ColourDetails kept;
    // Read before the old scaler is freed; keep is false on a fresh open (no scaler), so a new
    // decoder starts with neutral adjustments.
    const bool keep = ReadColourDetails(kept);

    sws_freeContext(m_scaler);
    // A failed build leaves m_scaler null and the format at -1, so Decode reopens on the next
    // record.
    m_scalerSourceFormat = -1;
    m_scaler = MakeScaler(m_width, m_height, sourceFormat, m_width, m_height, AV_PIX_FMT_BGR24, SWS_FAST_BILINEAR,
                          ConvertThreadCount(m_width, m_height));
    if (!m_scaler)
        return false;
    m_scalerSourceFormat = sourceFormat;

    // A stream that changes its pixel layout keeps the user's adjustments.
    if (keep) {
        // The fresh scaler's own tables and ranges, which fit the new source format, are kept;
        // only the three user adjustments are carried over.
        ColourDetails fresh;
        if (ReadColourDetails(fresh)) {
            fresh.brightness = kept.brightness;
            fresh.contrast = kept.contrast;
            fresh.saturation = kept.saturation;
            WriteColourDetails(fresh);
        }
    }
    return true;
}

void CCodecH264::CloseLocked()
{
    // The kept scaler is dropped too, so kept conversions after a reopen build a new one with the
    // adjustments given by their Conversion.
    sws_freeContext(m_keptScaler);
    m_keptScaler = nullptr;
    m_keptKey = {};
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_scalerSourceFormat = -1;
    avcodec_free_context(&m_context);
    av_frame_free(&m_decoded);
    av_frame_free(&m_received);
    av_frame_free(&m_output);
    av_packet_free(&m_packet);
    av_buffer_unref(&m_picture);
    av_freep(&m_deinterlaced);
    m_width = 0;
    m_height = 0;
    m_format = -1;
    // ConvertPicture and TakeDecodedPicture return nothing until a later Decode succeeds.
    m_pictureValid = false;
}

void CCodecH264::Close()
{
    std::lock_guard lock(m_lock);
    CloseLocked();
}

void CCodecH264::CloseIfOpen()
{
    std::lock_guard lock(m_lock);
    if (IsOpenLocked())
        CloseLocked();
}

CCodecH264::DecodeResult CCodecH264::DecodePacket(const std::uint8_t* data, int length)
{
    // Pictures handed out by TakeDecodedPicture hold their own references, so dropping this one
    // leaves them valid.
    av_frame_unref(m_decoded);
    // The packet is not reference-counted, so the decoder takes a padded copy of it.
    av_packet_unref(m_packet);
    m_packet->data = const_cast<std::uint8_t*>(data);
    m_packet->size = length;
    // No timestamps are tracked: whatever comes out is taken as belonging to this record.
    m_packet->pts = AV_NOPTS_VALUE;
    m_packet->dts = AV_NOPTS_VALUE;

    int result = avcodec_send_packet(m_context, m_packet);
    if (result == AVERROR(EAGAIN)) {
        // A picture was left waiting: it is older than this record, so drop it.
        while (avcodec_receive_frame(m_context, m_received) == 0)
            av_frame_unref(m_received);
        result = avcodec_send_packet(m_context, m_packet);
    }
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (result < 0)
        return DecodeResult::Error;

    // Keep the newest picture this record gave.
    bool got = false;
    // Drains every picture ready; only the last one stays in m_decoded. The loop ends at EAGAIN
    // (more input needed) or at an end or error code.
    for (;;) {
        result = avcodec_receive_frame(m_context, m_received);
        if (result < 0)
            break;
        av_frame_unref(m_decoded);
        av_frame_move_ref(m_decoded, m_received);
        got = true;
    }
    if (got)
        return DecodeResult::Picture;
    // Only a decoder waiting for input counts as NoPicture, which Decode answers with a reopen;
    // any other code is an error.
    return result == AVERROR(EAGAIN) ? DecodeResult::NoPicture : DecodeResult::Error;
}

int CCodecH264::Decode(int channel, int width, int height, const std::uint8_t* payload, int size, int format)
{
    std::lock_guard lock(m_lock);
    if (!payload || size <= 0)
        return 0;

    // A payload that starts with the recorder's block but fails its checks is refused as it stands.
    const int offset = QV_RecorderBlock::PictureOffset(QByteArrayView(payload, size));
    // The size check and the offset come from the whole payload, so data starts just after any
    // accepted block.
    if (offset < 0)
        return 0;
    const std::uint8_t* data = payload + offset;
    const int length = size - offset;

    m_channel = channel;
    // The channel is recorded and the picture cleared before anything can fail, so a failed decode
    // leaves no stale picture to convert.
    m_pictureValid = false;
    if (!m_context || !m_scaler || m_width != width || m_height != height || m_format != format) {
        if (!Open(width, height, format, data, length))
            return 0;
    }
    // Open has already run, so a record holding only a block still reopens the decoder for a new
    // size, but decodes nothing.
    if (length <= 0)
        return 0;

    DecodeResult result = DecodePacket(data, length);
    if (result == DecodeResult::NoPicture) {
        // A decoder that swallowed a whole picture is started afresh and given it once more.
        if (!Open(width, height, format, data, length))
            return 0;
        result = DecodePacket(data, length);
    }
    // The stream's own size can differ from the size the caller stated; such a picture is refused
    // rather than scaled.
    if (result != DecodeResult::Picture || m_decoded->width != m_width || m_decoded->height != m_height)
        return 0;
    // For example a frame in a 4:2:2 or full-range layout gets a scaler of its own, keeping the
    // adjustments; a failed rebuild refuses the picture.
    if (m_decoded->format != m_scalerSourceFormat && !CreateScaler(m_decoded->format))
        return 0;
    m_pictureValid = true;
    return 1;
}

const std::uint8_t* CCodecH264::ConvertLocked(int mirror)
{
    if (!m_pictureValid || !m_scaler)
        return nullptr;
    // Writes into m_picture through m_output's data pointers.
    if (sws_scale_frame(m_scaler, m_output, m_decoded) < 0)
        return nullptr;

    std::uint8_t* picture = m_picture->data;
    // Mirroring works in place before deinterlacing, and ConvertKept keeps the same order so its
    // bytes match.
    if (mirror == 1)
        MirrorPicture(picture, m_width, m_height);

    const int setting = m_deinterlaceSetting.load(std::memory_order_relaxed);
    if (IsDeinterlacedSize(m_width, m_height) && setting != 0 && m_deinterlaced) {
        int mode = setting;
        // Without a clock query the clock counts as stopped, giving mode 3.
        if (setting == kDeinterlaceAutomatic) {
            const bool playing = m_clockMode && m_clockMode() == ClockMode::Playing;
            mode = playing ? 2 : 3;
        }
        // m_picture keeps the mirrored-only picture; the caller gets the deinterlaced copy.
        DeinterlacePicture(mode, m_width, picture, m_deinterlaced, m_height);
        return m_deinterlaced;
    }
    return picture;
}

const std::uint8_t* CCodecH264::ConvertPicture(int mirror)
{
    std::lock_guard lock(m_lock);
    return ConvertLocked(mirror);
}

bool CCodecH264::ConvertPicture(int mirror, std::uint8_t* out, std::size_t outSize)
{
    std::lock_guard lock(m_lock);
    // Computed under the lock from the open size; a closed decoder needs 0 bytes, but
    // ConvertLocked then returns nullptr.
    const std::size_t needed = std::size_t(m_width) * m_height * 3;
    if (!out || outSize < needed)
        return false;
    const std::uint8_t* picture = ConvertLocked(mirror);
    if (!picture)
        return false;
    std::memcpy(out, picture, needed);
    return true;
}

CCodecH264::DecodedPicture CCodecH264::TakeDecodedPicture()
{
    std::lock_guard lock(m_lock);
    if (!m_pictureValid || !m_decoded)
        return {};
    // The clone takes new references to the decoder's buffers rather than copying pixels, so it
    // survives later decodes.
    AVFrame* copy = av_frame_clone(m_decoded);
    if (!copy)
        return {};
    return DecodedPicture(copy, [](const AVFrame* f) {
        AVFrame* p = const_cast<AVFrame*>(f);
        av_frame_free(&p);
    });
}

std::size_t CCodecH264::DecodedPictureBytes(const DecodedPicture& picture)
{
    if (!picture)
        return 0;
    std::size_t total = 0;
    // Planes may share one buffer or each have their own; the sum counts every buffer the frame
    // holds, padding included.
    for (int i = 0; i < AV_NUM_DATA_POINTERS && picture->buf[i]; ++i)
        total += picture->buf[i]->size;
    // A frame without buffers is estimated as 4:2:0, so 1920x1080 counts 3110400 bytes.
    return total ? total : std::size_t(picture->width) * picture->height * 3 / 2;
}

bool CCodecH264::HasSize(const DecodedPicture& picture, int width, int height)
{
    return picture && picture->width == width && picture->height == height;
}

CCodecH264::Conversion CCodecH264::CurrentConversion(int mirror)
{
    std::lock_guard lock(m_lock);
    Conversion c;
    c.mirror = mirror;
    ColourDetails d;
    if (ReadColourDetails(d)) {
        // 16.16 to user units with rounding: 32768 becomes (3276800 + 32768) >> 16 = 50; a neutral
        // contrast of 65536 becomes 100 - 100 = 0.
        c.brightness = int((std::int64_t(d.brightness) * 100 + 32768) >> 16);
        c.contrast = int((std::int64_t(d.contrast) * 100 + 32768) >> 16) - 100;
    }
    const int setting = m_deinterlaceSetting.load(std::memory_order_relaxed);
    c.deinterlace = setting;
    if (setting == kDeinterlaceAutomatic)
        c.deinterlace = m_clockMode && m_clockMode() == ClockMode::Playing ? 2 : 3;
    return c;
}

SwsContext* CCodecH264::KeptScaler(const AVFrame& picture, int format, const Conversion& conversion)
{
    // Alternating BGR24 and RGB32 conversions, or pictures of different sizes, rebuild the scaler
    // on each switch.
    const KeptKey key{picture.width, picture.height, picture.format, format};
    if (!m_keptScaler || !(key == m_keptKey)) {
        sws_freeContext(m_keptScaler);
        m_keptKey = {};
        // Made as the decoder's own scaler is, so the bytes are the same.
        m_keptScaler = MakeScaler(picture.width, picture.height, picture.format, picture.width, picture.height,
                                  format, SWS_FAST_BILINEAR, ConvertThreadCount(picture.width, picture.height));
        if (!m_keptScaler)
            return nullptr;
        m_keptKey = key;
    }
    // The adjustments of this conversion, set only when they changed.
    ColourDetails d;
    if (sws_getColorspaceDetails(m_keptScaler, &d.inverseTable, &d.sourceRange, &d.table, &d.destinationRange,
                                 &d.brightness, &d.contrast, &d.saturation) >= 0) {
        // The inverse of CurrentConversion: 50 gives (3276800 + 50) / 100 = 32768, and a contrast
        // of -99 gives 655.
        const int brightness = (conversion.brightness * 65536 + 50) / 100;
        const int contrast = ((conversion.contrast + 100) * 65536 + 50) / 100;
        // Written only on a change, so a run of pictures with the same settings leaves the scaler
        // as it is.
        if (d.brightness != brightness || d.contrast != contrast)
            sws_setColorspaceDetails(m_keptScaler, d.inverseTable, d.sourceRange, d.table, d.destinationRange,
                                     brightness, contrast, d.saturation);
    }
    return m_keptScaler;
}

bool CCodecH264::ConvertInto(const AVFrame& picture, SwsContext* scaler, int format, std::uint8_t* out, int stride)
{
    AVFrame* target = av_frame_alloc();
    if (!target)
        return false;
    // The caller's memory, wrapped without being owned: the scaler writes straight into it.
    target->format = format;
    target->width = picture.width;
    target->height = picture.height;
    target->data[0] = out;
    target->linesize[0] = stride;
    // The no-op free lets the frame reference the caller's memory without freeing it; stride *
    // height bytes cover every row the scaler writes.
    target->buf[0] =
        av_buffer_create(out, std::size_t(stride) * picture.height, [](void*, std::uint8_t*) {}, nullptr, 0);
    const bool done = target->buf[0] && sws_scale_frame(scaler, target, &picture) >= 0;
    av_frame_free(&target);
    return done;
}

bool CCodecH264::ConvertKept(const DecodedPicture& picture, const Conversion& c, std::uint8_t* out, int stride)
{
    std::lock_guard lock(m_lock);
    // A row of stride bytes must hold width * 3 bytes of BGR.
    if (!picture || !out || !SizeAllowed(picture->width, picture->height) || stride < picture->width * 3)
        return false;
    const int w = picture->width, h = picture->height;
    SwsContext* scaler = KeptScaler(*picture, AV_PIX_FMT_BGR24, c);
    if (!scaler)
        return false;
    // Written straight into the caller's rows; mirroring goes row by row because stride may be
    // larger than width * 3.
    if (!IsDeinterlacedSize(w, h) || c.deinterlace == 0) {
        if (!ConvertInto(*picture, scaler, AV_PIX_FMT_BGR24, out, stride))
            return false;
        if (c.mirror == 1)
            for (int y = 0; y < h; ++y)
                MirrorPicture(out + std::size_t(y) * stride, w, 1);
        return true;
    }
    // The deinterlaced path needs packed rows, so it scales into scratch vectors owned by this
    // object and reused under the lock, then copies each row out at the caller's stride.
    const std::size_t row = std::size_t(w) * 3;
    m_keptRows.resize(row * h);
    // Zeroed as m_deinterlaced is in Open, so the bytes match ConvertPicture's.
    m_keptDeinterlaced.assign(row * h, 0);
    if (!ConvertInto(*picture, scaler, AV_PIX_FMT_BGR24, m_keptRows.data(), int(row)))
        return false;
    if (c.mirror == 1)
        MirrorPicture(m_keptRows.data(), w, h);
    DeinterlacePicture(c.deinterlace, w, m_keptRows.data(), m_keptDeinterlaced.data(), h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out + std::size_t(y) * stride, m_keptDeinterlaced.data() + row * y, row);
    return true;
}

bool CCodecH264::ConvertKeptRgb32(const DecodedPicture& picture, const Conversion& c, std::uint8_t* out, int stride)
{
    std::lock_guard lock(m_lock);
    if (!picture || !out || !SizeAllowed(picture->width, picture->height) || stride < picture->width * 4)
        return false;
    const int w = picture->width, h = picture->height;
    // Only the BGR24 path deinterlaces; a caller gets false here and can fall back to ConvertKept.
    if (IsDeinterlacedSize(w, h) && c.deinterlace != 0)
        return false;
    // 0xffRRGGBB words in the machine's byte order, as QImage::Format_RGB32 holds them.
    SwsContext* scaler = KeptScaler(*picture, AV_PIX_FMT_RGB32, c);
    if (!scaler || !ConvertInto(*picture, scaler, AV_PIX_FMT_RGB32, out, stride))
        return false;
    if (c.mirror == 1) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * stride);
            // Reverses whole 32-bit pixels, so each pixel's bytes stay in order.
            std::reverse(row, row + w);
        }
    }
    return true;
}

bool CCodecH264::ReadColourDetails(ColourDetails& d) const
{
    // False when closed, so the getters return 0 and the setters do nothing.
    return m_scaler
        && sws_getColorspaceDetails(m_scaler, &d.inverseTable, &d.sourceRange, &d.table, &d.destinationRange,
                                    &d.brightness, &d.contrast, &d.saturation) >= 0;
}

void CCodecH264::WriteColourDetails(const ColourDetails& d)
{
    sws_setColorspaceDetails(m_scaler, d.inverseTable, d.sourceRange, d.table, d.destinationRange, d.brightness,
                             d.contrast, d.saturation);
}

int CCodecH264::GetBrightness()
{
    std::lock_guard lock(m_lock);
    ColourDetails d;
    if (!ReadColourDetails(d))
        return 0;
    return int((std::int64_t(d.brightness) * 100 + 32768) >> 16);
}

int CCodecH264::GetContrast()
{
    std::lock_guard lock(m_lock);
    ColourDetails d;
    if (!ReadColourDetails(d))
        return 0;
    return int((std::int64_t(d.contrast) * 100 + 32768) >> 16) - 100;
}

void CCodecH264::SetBrightness(int value)
{
    // Checked before taking the lock; a value outside the range leaves the scaler unchanged.
    if (value < -100 || value > 100)
        return;
    std::lock_guard lock(m_lock);
    ColourDetails d;
    if (!ReadColourDetails(d))
        return;
    // 100 gives 65536; -100 gives -65535 by truncation, which GetBrightness reads back as -100.
    d.brightness = (value * 65536 + 50) / 100;
    WriteColourDetails(d);
}

void CCodecH264::SetContrast(int value)
{
    if (value < -99 || value > 100)
        return;
    std::lock_guard lock(m_lock);
    ColourDetails d;
    if (!ReadColourDetails(d))
        return;
    // -99 gives 655, 0 gives the neutral 65536, 100 gives 131072.
    d.contrast = ((value + 100) * 65536 + 50) / 100;
    WriteColourDetails(d);
}

void CCodecH264::SetDeinterlaceSetting(int value)
{
    // Not under the lock: ConvertLocked and CurrentConversion read it atomically while holding the
    // lock.
    m_deinterlaceSetting.store(value, std::memory_order_relaxed);
}

void CCodecH264::SetClockModeQuery(ClockModeQuery query)
{
    std::lock_guard lock(m_lock);
    // The query is called while m_lock is held during conversion, so it must not call back into
    // this object.
    m_clockMode = std::move(query);
}

int CCodecH264::Width() const
{
    std::lock_guard lock(m_lock);
    return m_width;
}

int CCodecH264::Height() const
{
    std::lock_guard lock(m_lock);
    return m_height;
}

int CCodecH264::Format() const
{
    std::lock_guard lock(m_lock);
    return m_format;
}

int CCodecH264::Channel() const
{
    std::lock_guard lock(m_lock);
    return m_channel;
}

bool CCodecH264::IsOpen() const
{
    std::lock_guard lock(m_lock);
    return IsOpenLocked();
}
