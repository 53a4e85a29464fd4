// Decoding plus conversion to BGR24 against libavcodec's own decode of the same packets with the
// same threads (bare decode), and against a reference that does the same work as ours: the same
// decode followed by libswscale's conversion to BGR24 with the same threads. Slice threading
// against one thread on streams of one and of four slices. Streams: the generator's drawn drive
// (flat pictures of a few kB) and camera-like streams at a recorder's bitrate (sensor noise;
// 1280x720 at 4 Mbit/s, 1920x1080 at 8 Mbit/s).

#include "roadlens/codec/CCodecH264.h"
#include "tests/codec/StreamFixture.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Two seconds of the card generator's drive, 30 pictures a second, an I-frame every second,
// from a moment when the car is moving.
constexpr int kFrames = 60;
constexpr int kFps = 30;
constexpr int kSkipSeconds = 10;

struct StreamKind {
    int width, height, slices;
    int bitrateKbps; // 0: the drawn drive at constant quality; else camera-like at this bitrate
};
const StreamKind kStreams[] = {
    {704, 480, 1, 0},     {704, 480, 4, 0},     {1280, 720, 1, 0}, {1280, 720, 4, 0},
    {1920, 1080, 1, 0},   {1920, 1080, 4, 0},   {1280, 720, 1, 4000}, {1920, 1080, 1, 8000},
};

const TestStream& StreamFor(int kind)
{
    static std::map<int, TestStream> streams;
    auto it = streams.find(kind);
    if (it == streams.end()) {
        const StreamKind& k = kStreams[kind];
        StreamOptions o;
        o.width = k.width;
        o.height = k.height;
        o.frames = kFrames;
        o.fps = kFps;
        o.gop = kFps;
        o.slices = k.slices;
        o.skipSeconds = kSkipSeconds;
        o.bitrateKbps = k.bitrateKbps;
        o.picture = k.bitrateKbps ? cardgen::PictureSource::Camera : cardgen::PictureSource::Drive;
        it = streams.emplace(kind, MakeStream(o)).first;
    }
    return it->second;
}

// libavcodec alone: send each packet, take its picture; with range(2) != 0 the picture is then
// converted to BGR24 by libswscale as our decoder converts (same flags and threads).
void Reference(benchmark::State& state)
{
    const TestStream& s = StreamFor(int(state.range(0)));
    const int threads = state.range(1) ? CCodecH264::DecodeThreadCount() : 1;
    const bool convert = state.range(2) != 0;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_type = FF_THREAD_SLICE;
    ctx->thread_count = threads;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(ctx, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVFrame* bgr = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = nullptr;
    if (convert) {
        bgr->format = AV_PIX_FMT_BGR24;
        bgr->width = s.width;
        bgr->height = s.height;
        av_frame_get_buffer(bgr, 0);
        sws = sws_alloc_context();
        av_opt_set_int(sws, "srcw", s.width, 0);
        av_opt_set_int(sws, "srch", s.height, 0);
        av_opt_set_int(sws, "src_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(sws, "dstw", s.width, 0);
        av_opt_set_int(sws, "dsth", s.height, 0);
        av_opt_set_int(sws, "dst_format", AV_PIX_FMT_BGR24, 0);
        av_opt_set_int(sws, "sws_flags", SWS_FAST_BILINEAR, 0);
        av_opt_set_int(sws, "threads", CCodecH264::ConvertThreadCount(s.width, s.height), 0);
        if (sws_init_context(sws, nullptr, nullptr) < 0)
            state.SkipWithError("no scaler");
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = s.packets[i++ % s.packets.size()];
        packet->data = const_cast<std::uint8_t*>(p.data());
        packet->size = int(p.size());
        avcodec_send_packet(ctx, packet);
        if (avcodec_receive_frame(ctx, frame) != 0)
            state.SkipWithError("no picture");
        if (convert && sws_scale_frame(sws, bgr, frame) < 0)
            state.SkipWithError("no conversion");
        av_frame_unref(frame);
    }
    state.SetItemsProcessed(state.iterations());
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&bgr);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
}

// The decoder as the video pane uses it: Decode, then ConvertPicture; with range(1) == 0 the
// conversion is left out, to show what the decoding itself costs over libavcodec's.
void Decoder(benchmark::State& state)
{
    const TestStream& s = StreamFor(int(state.range(0)));
    const bool convert = state.range(1) != 0;
    CCodecH264 codec;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = s.packets[i++ % s.packets.size()];
        if (codec.Decode(0, s.width, s.height, p.data(), int(p.size())) != 1 || (convert && !codec.ConvertPicture(0)))
            state.SkipWithError("no picture");
    }
    state.SetItemsProcessed(state.iterations());
}

std::string Name(const char* what, int kind, const char* threads = nullptr)
{
    const StreamKind& k = kStreams[kind];
    std::string n = std::string(what) + "/" + std::to_string(k.width) + "x" + std::to_string(k.height) + "/"
        + (k.bitrateKbps ? "camera " + std::to_string(k.bitrateKbps / 1000) + " Mbit/s"
                         : std::to_string(k.slices) + (k.slices == 1 ? " slice" : " slices"));
    if (threads)
        n += std::string("/") + threads;
    return n;
}

// Keeps the best frames per second of each benchmark over its repetitions: on a shared machine
// the best run is the one least disturbed by other work, for both paths alike.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> fps;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (r.error_occurred || r.run_type != Run::RT_Iteration || it == r.counters.end())
                continue;
            double& best = fps[r.run_name.function_name];
            best = std::max(best, double(it->second));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_QUIET);
    const int kinds = int(std::size(kStreams));
    for (int k = 0; k < kinds; ++k) {
        benchmark::RegisterBenchmark(Name("reference", k, "1 thread").c_str(), Reference)->Args({k, 0, 0})->UseRealTime();
        benchmark::RegisterBenchmark(Name("reference", k, "slice threads").c_str(), Reference)->Args({k, 1, 0})->UseRealTime();
        benchmark::RegisterBenchmark(Name("same work", k).c_str(), Reference)->Args({k, 1, 1})->UseRealTime();
        benchmark::RegisterBenchmark(Name("decoder", k).c_str(), Decoder)->Args({k, 1})->UseRealTime();
        benchmark::RegisterBenchmark(Name("decode only", k).c_str(), Decoder)->Args({k, 0})->UseRealTime();
    }
    // Repetitions interleaved at random, so that a busy spell of the machine hits every path.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    auto fps = [&](const std::string& name) {
        auto it = collector.fps.find(name);
        return it == collector.fps.end() ? 0.0 : it->second;
    };
    std::printf("\nDecoder threads: %d (slice threading); pictures a second, best of the repetitions\n",
                CCodecH264::DecodeThreadCount());
    for (int k = 0; k < kinds; ++k) {
        const double reference = fps(Name("reference", k, "slice threads"));
        const double single = fps(Name("reference", k, "1 thread"));
        const double sameWork = fps(Name("same work", k));
        const double decoder = fps(Name("decoder", k));
        const double decodeOnly = fps(Name("decode only", k));
        if (reference <= 0 || single <= 0 || sameWork <= 0 || decoder <= 0 || decodeOnly <= 0)
            continue;
        const TestStream& s = StreamFor(k);
        std::size_t bytes = 0;
        for (const auto& p : s.packets)
            bytes += p.size();
        const double convertMs = 1000.0 / decoder - 1000.0 / decodeOnly;
        std::printf("%-34s (%5.1f kB a picture): decode+BGR24 %5.0f / same work (libavcodec+libswscale) %5.0f = %.2f;"
                    " / bare libavcodec decode %5.0f = %.2f; decode alone %.2f of bare; conversion %.3f ms = %.0f %%"
                    " of our path; slice threads vs 1 thread %.2fx\n",
                    Name("ratio", k).c_str(), bytes / 1000.0 / double(s.packets.size()), decoder, sameWork,
                    decoder / sameWork, reference, decoder / reference, decodeOnly / reference, convertMs,
                    100.0 * convertMs * decoder / 1000.0, reference / single);
    }
    return 0;
}
