#include "StreamFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstdio>

// Stand-in until the card generator's recordings are available: libx264 through libavcodec,
// baseline, parameter sets before every I-frame, a moving picture.
TestStream MakeStream(int width, int height, int frames, int slices)
{
    TestStream stream;
    stream.width = width;
    stream.height = height;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return stream;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = {1, 30};
    ctx->gop_size = 15;
    ctx->max_b_frames = 0;
    av_opt_set(ctx->priv_data, "profile", "baseline", 0);
    av_opt_set(ctx->priv_data, "preset", "veryfast", 0);
    char params[128];
    std::snprintf(params, sizeof params, "slices=%d:sliced-threads=0:repeat-headers=1:log=-1", slices);
    av_opt_set(ctx->priv_data, "x264-params", params, 0);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(ctx, codec, nullptr) == 0) {
        frame->width = width;
        frame->height = height;
        frame->format = AV_PIX_FMT_YUV420P;
        av_frame_get_buffer(frame, 0);
        for (int i = 0; i <= frames; ++i) {
            if (i < frames) {
                av_frame_make_writable(frame);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        frame->data[0][y * frame->linesize[0] + x] = std::uint8_t((x + 4 * i) * 255 / (width + 4 * frames) ^ ((y / 8) & 1) * 40);
                for (int y = 0; y < height / 2; ++y)
                    for (int x = 0; x < width / 2; ++x) {
                        frame->data[1][y * frame->linesize[1] + x] = std::uint8_t(96 + (x + i) % 64);
                        frame->data[2][y * frame->linesize[2] + x] = std::uint8_t(160 - (y + i) % 64);
                    }
                frame->pts = i;
                avcodec_send_frame(ctx, frame);
            } else {
                avcodec_send_frame(ctx, nullptr);
            }
            while (avcodec_receive_packet(ctx, packet) == 0) {
                stream.packets.emplace_back(packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return stream;
}
