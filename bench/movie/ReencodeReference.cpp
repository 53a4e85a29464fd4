/*
 * Decodes stored H.264 pictures one packet at a time with libavcodec and sends each decoded
 * picture to a libx264 encoder, dropping every packet it produces, as a baseline with no overlay
 * and no file. The decoder runs slice threads in low-delay mode, so a packet can return its
 * picture at once, and packets that return none are skipped. The encoder is drained after each
 * picture and flushed at the end, and the number of pictures sent to it is returned.
 */
#include "ReencodeReference.h"

#include "roadlens/codec/CCodecH264.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

std::int64_t ReencodePictures(const std::vector<QByteArray>& payloads, int width, int height, int fps,
                              const char** error)
{
    const AVCodec* decoderCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* decoder = avcodec_alloc_context3(decoderCodec);
    decoder->thread_type = FF_THREAD_SLICE;
    decoder->thread_count = CCodecH264::DecodeThreadCount();
    decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(decoder, decoderCodec, nullptr);

    const AVCodec* encoderCodec = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* encoder = avcodec_alloc_context3(encoderCodec);
    encoder->width = width;
    encoder->height = height;
    // With time_base 1/fps and pts counting 0, 1, 2 and so on, each picture lasts one tick; at 30
    // fps picture 45 falls at 1.5 s.
    encoder->time_base = AVRational{1, fps};
    encoder->framerate = AVRational{fps, 1};
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->profile = FF_PROFILE_H264_BASELINE;
    encoder->max_b_frames = 0;
    encoder->qmin = 10;
    encoder->qmax = 26;
    encoder->thread_count = 0;
    // Places the stream headers in extradata, as a container writer needs them.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, encoderCodec, nullptr) < 0) {
        *error = "no libx264";
        avcodec_free_context(&encoder);
        avcodec_free_context(&decoder);
        return -1;
    }
    AVPacket* in = av_packet_alloc();
    AVPacket* out = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(encoder, out) == 0)
            av_packet_unref(out);
    };
    std::int64_t pts = 0;
    for (const QByteArray& p : payloads) {
        // The packet points at the payload's bytes without copying them, and payloads outlives the
        // call.
        in->data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(p.constData()));
        in->size = int(p.size());
        avcodec_send_packet(decoder, in);
        // When this packet yields no picture, nothing goes to the encoder and nothing is counted.
        if (avcodec_receive_frame(decoder, frame) != 0)
            continue;
        frame->pts = pts++;
        // Clearing the picture type lets the encoder choose its own key pictures instead of
        // repeating the decoded ones.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        avcodec_send_frame(encoder, frame);
        av_frame_unref(frame);
        drain();
    }
    // A null frame starts the encoder's flush, and the drain collects its last packets.
    avcodec_send_frame(encoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&out);
    av_packet_free(&in);
    avcodec_free_context(&encoder);
    avcodec_free_context(&decoder);
    // pts equals the number of pictures given to the encoder.
    return pts;
}
