// Decoding plus conversion to BGR24 against libavcodec's own decode of the same packets with the
// same threads, and slice threading against one thread on streams of one and of four slices.

#include "CCodecH264.h"
#include "StreamFixture.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>
#include <map>
#include <string>

namespace {

// Two seconds of the card generator's drive, 30 pictures a second, an I-frame every second,
// from a moment when the car is moving.
constexpr int kFrames = 60;
constexpr int kFps = 30;
constexpr int kSkipSeconds = 10;
const int kSizes[][2] = {{704, 480}, {1280, 720}, {1920, 1080}};

const TestStream& StreamFor(int width, int height, int slices)
{
    static std::map<std::string, TestStream> streams;
    const std::string key = std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(slices);
    auto it = streams.find(key);
    if (it == streams.end())
    {
        StreamOptions o;
        o.width = width;
        o.height = height;
        o.frames = kFrames;
        o.fps = kFps;
        o.gop = kFps;
        o.slices = slices;
        o.skipSeconds = kSkipSeconds;
        it = streams.emplace(key, MakeStream(o)).first;
    }
    return it->second;
}

// libavcodec alone: send each packet, take its picture.
void Reference(benchmark::State& state)
{
    const TestStream& s = StreamFor(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const int threads = state.range(3) ? CCodecH264::DecodeThreadCount() : 1;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_type = FF_THREAD_SLICE;
    ctx->thread_count = threads;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(ctx, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = s.packets[i++ % s.packets.size()];
        packet->data = const_cast<std::uint8_t*>(p.data());
        packet->size = int(p.size());
        avcodec_send_packet(ctx, packet);
        if (avcodec_receive_frame(ctx, frame) != 0)
            state.SkipWithError("no picture");
        av_frame_unref(frame);
    }
    state.SetItemsProcessed(state.iterations());
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
}

// The decoder as the video pane uses it: Decode, then ConvertPicture; with range(3) == 0 the
// conversion is left out, to show what the decoding itself costs over libavcodec's.
void Decoder(benchmark::State& state)
{
    const TestStream& s = StreamFor(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const bool convert = state.range(3) != 0;
    CCodecH264 codec;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = s.packets[i++ % s.packets.size()];
        if (codec.Decode(0, s.width, s.height, p.data(), int(p.size())) != 1 || (convert && !codec.ConvertPicture(0)))
            state.SkipWithError("no picture");
    }
    state.SetItemsProcessed(state.iterations());
}

std::string Name(const char* what, int w, int h, int slices, const char* threads = nullptr)
{
    std::string n = std::string(what) + "/" + std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(slices)
        + (slices == 1 ? " slice" : " slices");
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
    for (const auto& size : kSizes) {
        for (int slices : {1, 4}) {
            const int w = size[0], h = size[1];
            benchmark::RegisterBenchmark(Name("reference", w, h, slices, "1 thread").c_str(), Reference)
                ->Args({w, h, slices, 0})->UseRealTime();
            benchmark::RegisterBenchmark(Name("reference", w, h, slices, "slice threads").c_str(), Reference)
                ->Args({w, h, slices, 1})->UseRealTime();
            benchmark::RegisterBenchmark(Name("decoder", w, h, slices).c_str(), Decoder)
                ->Args({w, h, slices, 1})->UseRealTime();
            benchmark::RegisterBenchmark(Name("decode only", w, h, slices).c_str(), Decoder)
                ->Args({w, h, slices, 0})->UseRealTime();
        }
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
    for (const auto& size : kSizes) {
        for (int slices : {1, 4}) {
            const int w = size[0], h = size[1];
            const double reference = fps(Name("reference", w, h, slices, "slice threads"));
            const double single = fps(Name("reference", w, h, slices, "1 thread"));
            const double decoder = fps(Name("decoder", w, h, slices));
            const double decodeOnly = fps(Name("decode only", w, h, slices));
            if (reference <= 0 || single <= 0 || decoder <= 0 || decodeOnly <= 0)
                continue;
            const TestStream& s = StreamFor(w, h, slices);
            std::size_t bytes = 0;
            for (const auto& p : s.packets)
                bytes += p.size();
            std::printf("ratio %dx%d %d slice%s (%5.1f kB a picture): decode+BGR24 %5.0f / libavcodec decode %5.0f = %.2f;"
                        " decode alone %.2f; BGR24 conversion %.3f ms; slice threads vs 1 thread %.2fx\n",
                        w, h, slices, slices == 1 ? " " : "s", bytes / 1000.0 / double(s.packets.size()), decoder,
                        reference, decoder / reference, decodeOnly / reference, 1000.0 / decoder - 1000.0 / decodeOnly,
                        reference / single);
        }
    }
    return 0;
}
