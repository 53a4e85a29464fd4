/*
 * Drives libx264 through libavcodec one picture at a time. Open builds the codec context, a
 * reusable YUV420P frame, a packet, and a same-size RGB32-to-YUV420P conversion. Encode converts a
 * QImage into that frame, sends it, and drains every packet it yields into one Annex B buffer.
 * Close frees all of this and resets the picture counter. Open calls Close first, so one object
 * can be reopened with other settings. Encode needs a prior Open.
 */
#include "CH264Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace cardgen {
namespace {

QString AvError(int code)
{
    // The zeroed buffer gives a terminated string for fromUtf8.
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// Always returns false so callers can write return Fail(...). The message is stored only when the
// caller passed somewhere to put it.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

CH264Encoder::~CH264Encoder() { Close(); }

void CH264Encoder::Close()
{
    // The av_*_free calls null the pointers they are given, but sws_freeContext does not, so m_sws
    // is cleared by hand. This lets Close run again on an already closed encoder.
    avcodec_free_context(&m_ctx);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    sws_freeContext(m_sws);
    m_sws = nullptr;
    // The next Open starts counting pictures from 0 again.
    m_pts = 0;
}

bool CH264Encoder::Open(int width, int height, int fps, int gop, int slices, int crf, QString* error, int bitrateKbps)
{
    Close();
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return Fail(error, QStringLiteral("This FFmpeg has no libx264 encoder"));
    m_ctx = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_ctx || !m_frame || !m_packet)
        return Fail(error, QStringLiteral("Out of memory for the H.264 encoder"));
    m_ctx->width = width;
    m_ctx->height = height;
    m_ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // A time base of 1/fps lets each picture's pts simply be its index.
    m_ctx->time_base = AVRational{1, fps};
    m_ctx->framerate = AVRational{fps, 1};
    m_ctx->gop_size = gop;
    // With keyint_min equal to gop and scenecut=0 in the x264 parameters below, an I-frame comes
    // exactly every gop pictures and never in between.
    m_ctx->keyint_min = gop;
    // Without B-frames nothing is reordered, which together with zerolatency lets each sent
    // picture come back at once.
    m_ctx->max_b_frames = 0;
    // One thread: output is the same on every machine, and slices stay as asked.
    m_ctx->thread_count = 1;
    av_opt_set(m_ctx->priv_data, "preset", "ultrafast", 0);
    av_opt_set(m_ctx->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m_ctx->priv_data, "profile", "baseline", 0);
    // Example: 4000 kbps gives bit_rate, max and min rate of 4,000,000 bits/s and a rate buffer of
    // 4,000,000 bits.
    if (bitrateKbps > 0) {
        // A recorder's constant bitrate: the rate buffer holds one second.
        m_ctx->bit_rate = qint64(bitrateKbps) * 1000;
        m_ctx->rc_max_rate = m_ctx->bit_rate;
        m_ctx->rc_min_rate = m_ctx->bit_rate;
        m_ctx->rc_buffer_size = int(m_ctx->bit_rate);
    } else {
        av_opt_set_double(m_ctx->priv_data, "crf", crf, 0);
    }
    // repeat-headers puts SPS/PPS before every keyframe, and annexb=1 gives start-code framing.
    // keyint is restated here because the x264 parameters are applied on top of the fields set
    // above.
    const QByteArray params = QStringLiteral("annexb=1:repeat-headers=1:scenecut=0:keyint=%1:min-keyint=%1:slices=%2")
                                  .arg(gop)
                                  .arg(slices)
                                  .toLatin1();
    av_opt_set(m_ctx->priv_data, "x264-params", params.constData(), 0);
    int rc = avcodec_open2(m_ctx, codec, nullptr);
    if (rc < 0)
        return Fail(error, QStringLiteral("Cannot open the H.264 encoder: %1").arg(AvError(rc)));

    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    // Align 0 lets libavutil choose the line alignment. The resulting linesizes are handed to
    // sws_scale later.
    rc = av_frame_get_buffer(m_frame, 0);
    if (rc < 0)
        return Fail(error, QStringLiteral("Cannot allocate a picture: %1").arg(AvError(rc)));
    // Same size in and out: only the colour conversion runs; point sampling of the chroma is
    // the fastest path and loses nothing visible on these drawn pictures.
    m_sws = sws_getContext(width, height, AV_PIX_FMT_RGB32, width, height, AV_PIX_FMT_YUV420P, SWS_POINT,
                           nullptr, nullptr, nullptr);
    if (!m_sws)
        return Fail(error, QStringLiteral("Cannot set up the colour conversion"));
    return true;
}

bool CH264Encoder::Encode(const QImage& rgb, QByteArray& picture, bool& keyFrame, QString* error)
{
    picture.clear();
    keyFrame = false;
    if (!m_ctx)
        return Fail(error, QStringLiteral("The H.264 encoder is not open"));
    // The scaler was set up for exactly this size and AV_PIX_FMT_RGB32, so any other image would
    // be read wrongly.
    if (rgb.width() != m_ctx->width || rgb.height() != m_ctx->height || rgb.format() != QImage::Format_RGB32)
        return Fail(error, QStringLiteral("The picture does not match the encoder's size"));
    // The encoder may still reference the previous picture's buffers. If so, this gives m_frame
    // fresh ones before they are overwritten.
    int rc = av_frame_make_writable(m_frame);
    if (rc < 0)
        return Fail(error, QStringLiteral("Cannot write the picture: %1").arg(AvError(rc)));
    const uint8_t* src[1] = {rgb.constBits()};
    const int srcStride[1] = {int(rgb.bytesPerLine())};
    // RGB32 is one packed plane, so only the first entries of src and srcStride are given.
    sws_scale(m_sws, src, srcStride, 0, rgb.height(), m_frame->data, m_frame->linesize);
    // Counts up from 0 after each Open.
    m_frame->pts = m_pts++;
    rc = avcodec_send_frame(m_ctx, m_frame);
    if (rc < 0)
        return Fail(error, QStringLiteral("The H.264 encoder refused a picture: %1").arg(AvError(rc)));
    // Drains every packet ready for this picture. EAGAIN means the encoder wants more input and
    // ends the loop normally.
    for (;;) {
        rc = avcodec_receive_packet(m_ctx, m_packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            return Fail(error, QStringLiteral("The H.264 encoder failed: %1").arg(AvError(rc)));
        picture.append(reinterpret_cast<const char*>(m_packet->data), m_packet->size);
        // The picture counts as a keyframe if any packet drained for it carries the key flag.
        keyFrame = keyFrame || (m_packet->flags & AV_PKT_FLAG_KEY);
        av_packet_unref(m_packet);
    }
    // In this setup each picture should come straight back, so an empty result is reported as a
    // failure.
    if (picture.isEmpty())
        return Fail(error, QStringLiteral("The H.264 encoder held a picture back"));
    return true;
}

} // namespace cardgen
