// The H.264 decoder: recorder blocks, decoding to BGR24 at the recorded size, reopening on a size
// change, the deinterlace kernels and their selection, mirror, and the picture adjustments.

#include "roadlens/codec/CCodecH264.h"
#include "roadlens/codec/CodecLogCallback.h"
#include "roadlens/codec/PictureFilters.h"
#include "roadlens/store/QV_RecorderBlock.h"
#include "StreamFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit picture written as rows of B, G, R triples.
struct Picture {
    // Pixels across; each row holds width x 3 bytes.
    int width = 0;
    // Number of rows.
    int height = 0;
    // Rows one after another with no padding.
    Bytes bytes;
};

Picture MakePicture(int width, std::vector<std::vector<int>> rows)
{
    // The height is the number of rows given; each row must already hold width x 3 values, since
    // they are appended as they come.
    Picture p{width, int(rows.size()), {}};
    for (const auto& row : rows)
        for (int v : row)
            p.bytes.push_back(std::uint8_t(v));
    return p;
}

Picture Deinterlaced(int mode, const Picture& source)
{
    // The output starts as 0xEE, so any byte the kernel leaves unwritten shows up as 0xEE in a
    // mismatch.
    Picture out{source.width, source.height, Bytes(source.bytes.size(), 0xEE)};
    DeinterlacePicture(mode, source.width, source.bytes.data(), out.bytes.data(), source.height);
    return out;
}

// Width-2 pictures whose first column changes down the rows and whose second stays at 100.
Picture Column(std::vector<std::vector<int>> firstColumn)
{
    std::vector<std::vector<int>> rows;
    for (auto& px : firstColumn) {
        // Appends the constant second pixel to each row.
        px.insert(px.end(), {100, 100, 100});
        rows.push_back(px);
    }
    return MakePicture(2, rows);
}

void PutLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    // Little-endian: 0x000001FF is written as FF 01 00 00.
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// A payload with the recorder's 40-byte block in front; the bytes the decoder does not read
// carry noise.
Bytes WithRecorderBlock(const Bytes& picture)
{
    // The 40-byte block starts as 0xA5 noise, and the fields the decoder reads are then written
    // over it.
    Bytes payload(40, 0xA5);
    payload.insert(payload.end(), picture.begin(), picture.end());
    PutLe32(payload, 0, 0x000001FF);
    // The whole payload's size, block included, goes into bits 12 and up, with 0x5A5 noise below;
    // an 8-byte picture gives 48 << 12 | 0x5A5 = 0x305A5.
    PutLe32(payload, 8, std::uint32_t(payload.size()) << 12 | 0x5A5);
    // Bits 21 and 22 read 01 here; the refusal test shows that 00, 10 and 11 are refused. The low
    // 0x1F0F0F is noise.
    PutLe32(payload, 16, 0x80200000u | 0x1F0F0F);
    return payload;
}

// What libavcodec and libswscale give for each packet on their own: the pictures to expect.
std::vector<Bytes> ReferencePictures(const TestStream& stream)
{
    std::vector<Bytes> pictures;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_open2(ctx, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Same size in and out, so the scaler only changes YUV 4:2:0 to BGR24, with the fast bilinear
    // flag set.
    SwsContext* sws = sws_getContext(stream.width, stream.height, AV_PIX_FMT_YUV420P, stream.width, stream.height,
                                     AV_PIX_FMT_BGR24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    auto receive = [&] {
        // Drains every picture the decoder has ready, so each one is counted in order.
        while (avcodec_receive_frame(ctx, frame) == 0) {
            Bytes bgr(std::size_t(stream.width) * stream.height * 3);
            std::uint8_t* dst[4] = {bgr.data()};
            int stride[4] = {stream.width * 3};
            sws_scale(sws, frame->data, frame->linesize, 0, stream.height, dst, stride);
            pictures.push_back(std::move(bgr));
        }
    };
    for (const Bytes& p : stream.packets) {
        // The block is skipped by the offset PictureOffset finds; a negative offset is clamped to
        // 0, so the whole record goes to the decoder.
        const int offset = std::max(0, QV_RecorderBlock::PictureOffset(QByteArrayView(p.data(), qsizetype(p.size()))));
        packet->data = const_cast<std::uint8_t*>(p.data()) + offset;
        packet->size = int(p.size()) - offset;
        avcodec_send_packet(ctx, packet);
        receive();
    }
    // A null packet flushes the decoder so that pictures it still holds back come out; the tests
    // then expect one picture per packet.
    avcodec_send_packet(ctx, nullptr);
    receive();
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return pictures;
}

// The first picture of a stream as a plain scaler gives it with the given brightness and contrast
// (16.16 fixed point, the scaler's own units).
Bytes ReferenceAdjusted(const TestStream& stream, int brightness, int contrast)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_open2(ctx, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // The first packet is sent whole, with no block skipped, so only streams without recorder
    // blocks can use this.
    packet->data = const_cast<std::uint8_t*>(stream.packets[0].data());
    packet->size = int(stream.packets[0].size());
    avcodec_send_packet(ctx, packet);
    Bytes bgr;
    // If the first packet gives no picture, the result stays empty.
    if (avcodec_receive_frame(ctx, frame) == 0) {
        SwsContext* sws = sws_getContext(stream.width, stream.height, AV_PIX_FMT_YUV420P, stream.width, stream.height,
                                         AV_PIX_FMT_BGR24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        int *inverse, *table, sourceRange, destinationRange, b, c, saturation;
        // Reads the scaler's current colour details and writes them back unchanged except for
        // brightness and contrast.
        sws_getColorspaceDetails(sws, &inverse, &sourceRange, &table, &destinationRange, &b, &c, &saturation);
        sws_setColorspaceDetails(sws, inverse, sourceRange, table, destinationRange, brightness, contrast, saturation);
        bgr.resize(std::size_t(stream.width) * stream.height * 3);
        std::uint8_t* dst[4] = {bgr.data()};
        int stride[4] = {stream.width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, stream.height, dst, stride);
        sws_freeContext(sws);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return bgr;
}

int Decode(CCodecH264& codec, const TestStream& s, const Bytes& payload, int channel = 0)
{
    // The size stated with the record is the stream's own.
    return codec.Decode(channel, s.width, s.height, payload.data(), int(payload.size()));
}

Bytes Converted(CCodecH264& codec, int mirror = 0)
{
    // Returns no bytes when the codec has no picture; otherwise it copies Width x Height x 3 bytes
    // from the returned pointer.
    const std::uint8_t* p = codec.ConvertPicture(mirror);
    if (!p)
        return {};
    return Bytes(p, p + std::size_t(codec.Width()) * codec.Height() * 3);
}

Bytes Filtered(int mode, int width, int height, const Bytes& source)
{
    // Not prefilled: every byte is expected to come from the kernel.
    Bytes out(source.size());
    DeinterlacePicture(mode, width, source.data(), out.data(), height);
    return out;
}

Bytes Mirrored(int width, int height, Bytes picture)
{
    // Works on the copy taken by value.
    MirrorPicture(picture.data(), width, height);
    return picture;
}

// Just the sequence and picture parameter sets of an access unit (no picture in it).
Bytes ParameterSetsOf(const Bytes& accessUnit)
{
    Bytes out;
    std::size_t i = 0;
    auto startCode = [&](std::size_t at) {
        return at + 3 <= accessUnit.size() && accessUnit[at] == 0 && accessUnit[at + 1] == 0 && accessUnit[at + 2] == 1;
    };
    std::vector<std::size_t> starts;
    // Records where each NAL unit begins, just past every 00 00 01.
    for (; i + 3 <= accessUnit.size(); ++i)
        if (startCode(i))
            starts.push_back(i + 3);
    for (std::size_t n = 0; n < starts.size(); ++n) {
        const std::size_t begin = starts[n];
        // A unit ends three bytes before the next start code, or at the end of the access unit.
        const std::size_t end = n + 1 < starts.size() ? starts[n + 1] - 3 : accessUnit.size();
        // The low five bits hold the NAL unit type; 7 and 8 are the sequence and picture parameter
        // sets in H.264.
        const int type = accessUnit[begin] & 0x1F;
        if (type == 7 || type == 8) {
            // Each kept unit is written again behind a four-byte start code.
            out.insert(out.end(), {0, 0, 0, 1});
            out.insert(out.end(), accessUnit.begin() + begin, accessUnit.begin() + end);
        }
    }
    return out;
}

class Streams : public ::testing::Test {
protected:
    static const TestStream& Small()
    {
        // Built once and shared by every test in the fixture: 352x240, 8 records.
        static const TestStream s = MakeStream(352, 240, 8);
        return s;
    }
    static const TestStream& Interlaced()
    {
        // 720x480, the only size that is deinterlaced, with 2 records.
        static const TestStream s = MakeStream(720, 480, 2);
        return s;
    }
    static TestStream WithBlocks(cardgen::RecorderBlock block)
    {
        // Four records, each carrying the given kind of recorder block.
        StreamOptions o;
        o.frames = 4;
        o.block = block;
        return MakeStream(o);
    }
};

} // namespace

TEST(DeinterlacePicture, KernelsMatchReferencePictures)
{
    // Line average with five rows: row 1 becomes the mean of rows 0 and 2, (10+30)/2 = 20,
    // (20+41)/2 = 30 and (30+50)/2 = 40, and row 3 becomes the mean of rows 2 and 4, (30+255)/2 =
    // 142, (41+1)/2 = 21 and (50+7)/2 = 28.
    const Picture five = MakePicture(1, {{10, 20, 30}, {99, 99, 99}, {30, 41, 50}, {0, 0, 0}, {255, 1, 7}});
    // With four rows, odd row 3 has no row below, so it repeats row 2.
    const Picture four = MakePicture(1, {{10, 20, 30}, {99, 99, 99}, {30, 41, 50}, {0, 0, 0}});
    // Rows of 9 bytes: the blend runs eight bytes at a time, then a tail; odd low bits show
    // whether each term is floored on its own and whether bits leak between bytes.
    auto row = [](int v, int last) { return std::vector<int>{v, v, v, v, v, v, v, v, last}; };
    // Row 1 of the blend is 255/4 + 1/2 + 7/4 = 63 + 0 + 1 = 64, where flooring the whole sum
    // would give 264/4 = 66; its last byte is 63 + 0 + 200/4 = 113. Row 3, the one before last,
    // averages only with the row above: 7/2 + 254/2 = 130.
    const Picture blend = MakePicture(3, {row(255, 255), row(1, 1), row(7, 200), row(254, 254), row(13, 13)});

    // In the comb-adaptive cases an odd row judged as combing is replaced by the mean of its
    // neighbours, as (100+150)/2 = 125 shows; an odd last row takes the row above. Only the kept
    // and replaced outcomes are pinned, not a formula.
    const struct {
        const char* name;
        int mode;
        Picture source;
        Picture expected;
    } cases[] = {
        {"line average, odd height: last row kept", 1, five,
         MakePicture(1, {{10, 20, 30}, {20, 30, 40}, {30, 41, 50}, {142, 21, 28}, {255, 1, 7}})},
        {"line average, even height: last row repeats the one above", 1, four,
         MakePicture(1, {{10, 20, 30}, {20, 30, 40}, {30, 41, 50}, {30, 41, 50}})},
        {"three-line blend, last row kept", 2, blend,
         MakePicture(3, {row(127, 127), row(64, 113), row(66, 163), row(130, 227), row(13, 13)})},
        {"comb-adaptive: rise of 13 is kept", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {113, 113, 113}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {113, 113, 113}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: rise of 14 is combing", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {114, 114, 114}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: blue weighs 1 (41 kept)", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {141, 100, 100}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {141, 100, 100}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: blue weighs 1 (42 replaced)", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {142, 90, 80}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: green weighs 6 (16 kept)", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 116, 100}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 116, 100}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: green weighs 6 (17 replaced)", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 117, 100}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: red weighs 3 (23 kept)", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 123}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 123}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: red weighs 3 (24 replaced)", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 124}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: a bright even row stays and its odd neighbours take it in", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {150, 150, 150}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}}),
         Column({{100, 100, 100}, {125, 125, 125}, {150, 150, 150}, {125, 125, 125}, {100, 100, 100}, {100, 100, 100}})},
        {"comb-adaptive: odd last row (12) kept", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {112, 112, 112}}),
         Column({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {112, 112, 112}})},
        {"comb-adaptive: odd last row (13) takes the row above", 3,
         Column({{100, 100, 100}, {100, 100, 100}, {90, 90, 90}, {103, 103, 103}}),
         Column({{100, 100, 100}, {100, 100, 100}, {90, 90, 90}, {90, 90, 90}})},
        {"mode 0 copies", 0, five, five},
        {"unknown mode copies", 7, five, five},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding only depends on the mode and the bytes, so each case gets a fresh output.
        EXPECT_EQ(Deinterlaced(c.mode, c.source).bytes, c.expected.bytes);
    }
}

TEST(DeinterlacePicture, BlendMatchesItsDefinitionOnWideRows)
{
    // The eight-bytes-at-a-time blend against the per-byte rule on noise.
    for (int width : {5, 720}) {
        const int height = 9;
        // Seeded with the width, so the noise is the same on every run.
        std::mt19937 random(width);
        Bytes source(std::size_t(width) * height * 3);
        for (auto& b : source)
            b = std::uint8_t(random());
        // Width 5 gives 15-byte rows, one eight-byte step and a 7-byte tail; width 720 gives 2,160
        // bytes, 270 steps and no tail.
        const std::size_t len = std::size_t(width) * 3;
        Bytes expected(source.size());
        auto at = [&](int r, std::size_t i) { return int(source[len * r + i]); };
        for (std::size_t i = 0; i < len; ++i) {
            // The first row averages with the row below only.
            expected[i] = std::uint8_t(at(0, i) / 2 + at(1, i) / 2);
            // Rows 1 to height - 3 use the quarter, half, quarter weights, each term floored on
            // its own.
            for (int r = 1; r <= height - 3; ++r)
                expected[len * r + i] = std::uint8_t(at(r - 1, i) / 4 + at(r, i) / 2 + at(r + 1, i) / 4);
            // The row before last averages with the row above only.
            expected[len * (height - 2) + i] = std::uint8_t(at(height - 3, i) / 2 + at(height - 2, i) / 2);
            // The last row is copied.
            expected[len * (height - 1) + i] = std::uint8_t(at(height - 1, i));
        }
        EXPECT_EQ(Filtered(2, width, height, source), expected) << "width " << width;
    }
}

TEST(MirrorPicture, SwapsPixelsAcrossTheMiddle)
{
    // Whole pixels move, and the three bytes of a pixel keep their order; with an odd width the
    // middle pixel stays where it is.
    const struct { int width; std::vector<int> row, expected; } cases[] = {
        {1, {1, 2, 3}, {1, 2, 3}},
        {2, {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},
        {3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        Picture p = MakePicture(c.width, {c.row, c.row});
        MirrorPicture(p.bytes.data(), p.width, p.height);
        EXPECT_EQ(p.bytes, MakePicture(c.width, {c.expected, c.expected}).bytes) << "width " << c.width;
    }
}

TEST(CodecH264, RefusesBadRecorderBlocksWithoutTouchingTheDecoder)
{
    // A start code followed by the first bytes of a sequence parameter set (type 0x67 & 0x1F = 7);
    // the tests refuse it before it is decoded.
    const Bytes h264 = {0, 0, 0, 1, 0x67, 0x42, 0, 0x1E};
    const struct {
        const char* name;
        void (*spoil)(Bytes&);
    } cases[] = {
        {"size field one more than the payload", [](Bytes& b) { PutLe32(b, 8, std::uint32_t(b.size() + 1) << 12); }},
        {"size field zero", [](Bytes& b) { PutLe32(b, 8, 0); }},
        {"flags 00", [](Bytes& b) { PutLe32(b, 16, 0x00000000); }},
        {"flags 10", [](Bytes& b) { PutLe32(b, 16, 0x00400000); }},
        {"flags 11", [](Bytes& b) { PutLe32(b, 16, 0x00600000); }},
        {"shorter than the block", [](Bytes& b) {
             // Twenty bytes whose size field matches them are still refused, since they are
             // shorter than the 40-byte block.
             b.resize(20);
             PutLe32(b, 8, 20u << 12);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes payload = WithRecorderBlock(h264);
        c.spoil(payload);
        CCodecH264 codec;
        // Channel 3 is asked for, but a refused record leaves no channel, no open decoder and no
        // picture.
        EXPECT_EQ(codec.Decode(3, 352, 240, payload.data(), int(payload.size())), 0);
        EXPECT_FALSE(codec.IsOpen());
        EXPECT_EQ(codec.Channel(), CCodecH264::kNoChannel);
        EXPECT_EQ(codec.ConvertPicture(0), nullptr);
    }
}

TEST(CodecH264, RefusesSizesNoRecorderWrites)
{
    const Bytes h264 = {0, 0, 0, 1, 0x67, 0x42, 0, 0x1E};
    // Zero, negative and oversized widths or heights are refused, and the decoder stays closed.
    const struct { int width, height; } sizes[] = {{0, 240}, {352, 0}, {-352, 240}, {65535, 65535}, {8193, 16}};
    for (const auto& s : sizes) {
        CCodecH264 codec;
        EXPECT_EQ(codec.Decode(0, s.width, s.height, h264.data(), int(h264.size())), 0) << s.width << "x" << s.height;
        EXPECT_FALSE(codec.IsOpen());
    }
    CCodecH264 codec;
    // A null buffer, a zero length and format 2 are each refused.
    EXPECT_EQ(codec.Decode(0, 352, 240, nullptr, 10), 0);
    EXPECT_EQ(codec.Decode(0, 352, 240, h264.data(), 0), 0);
    EXPECT_EQ(codec.Decode(0, 352, 240, h264.data(), int(h264.size()), /*format*/ 2), 0);
}

TEST(CodecH264, ClosedDecoderHasNothingToShowOrAdjust)
{
    CCodecH264 codec;
    EXPECT_EQ(codec.ConvertPicture(1), nullptr);
    // On a closed decoder the adjustments are not kept and still read 0.
    codec.SetBrightness(50);
    codec.SetContrast(50);
    EXPECT_EQ(codec.GetBrightness(), 0);
    EXPECT_EQ(codec.GetContrast(), 0);
    EXPECT_EQ(codec.Width(), 0);
    EXPECT_EQ(codec.Format(), -1);
    // Both closing calls must be harmless on a decoder that was never opened.
    codec.CloseIfOpen();
    codec.Close();
}

TEST_F(Streams, DecodesEveryRecordToItsPictureAtOnce)
{
    // One picture per record, right away, for one and for four slices a picture, and for
    // records that carry the recorder's block. Slice threads only where there are slices to share.
    const struct {
        const char* name;
        TestStream stream;
        int slices;
        int threads;
    } recordings[] = {
        {"one slice", Small(), 1, 1},
        {"four slices", MakeStream(352, 240, 6, 4), 4, CCodecH264::DecodeThreadCount()},
        {"recorder blocks", WithBlocks(cardgen::RecorderBlock::Valid), 1, 1},
    };
    for (const auto& r : recordings) {
        SCOPED_TRACE(r.name);
        const TestStream& s = r.stream;
        ASSERT_FALSE(s.packets.empty());
        const std::vector<Bytes> expected = ReferencePictures(s);
        ASSERT_EQ(expected.size(), s.packets.size());
        const Bytes& first = s.packets[0];
        const int offset = QV_RecorderBlock::PictureOffset(QByteArrayView(first.data(), qsizetype(first.size())));
        ASSERT_GE(offset, 0);
        // The slice count is taken from the picture after the block, as the offset gives it.
        EXPECT_EQ(CCodecH264::SliceCount(first.data() + offset, int(first.size()) - offset), r.slices);
        CCodecH264 codec;
        // No threads before the decoder is opened.
        EXPECT_EQ(codec.DecodeThreads(), 0);
        for (std::size_t i = 0; i < s.packets.size(); ++i) {
            // Each record must give its picture right away, tagged with channel 2.
            ASSERT_EQ(Decode(codec, s, s.packets[i], 2), 1) << "record " << i;
            EXPECT_EQ(codec.DecodeThreads(), r.threads);
            EXPECT_EQ(codec.Channel(), 2);
            ASSERT_EQ(Converted(codec), expected[i]) << "record " << i;
        }
        Bytes copy(std::size_t(s.width) * s.height * 3);
        // The copying form succeeds with room for exactly width x height x 3 bytes and fails with
        // one byte less.
        EXPECT_TRUE(codec.ConvertPicture(0, copy.data(), copy.size()));
        EXPECT_EQ(copy, expected.back());
        EXPECT_FALSE(codec.ConvertPicture(0, copy.data(), copy.size() - 1));
    }
}

TEST_F(Streams, RecordsWithBrokenBlocksAreRefused)
{
    const TestStream broken = WithBlocks(cardgen::RecorderBlock::Invalid);
    ASSERT_FALSE(broken.packets.empty());
    CCodecH264 codec;
    for (const Bytes& p : broken.packets)
        EXPECT_EQ(Decode(codec, broken, p, 4), 0);
    EXPECT_FALSE(codec.IsOpen());
    EXPECT_EQ(codec.Channel(), CCodecH264::kNoChannel);

    // After a shown picture a refused record keeps the picture, the channel and the decoder.
    const TestStream& s = Small();
    ASSERT_EQ(Decode(codec, s, s.packets[0], 1), 1);
    // The refused record asks for channel 5, yet channel 1 and the shown picture stay.
    EXPECT_EQ(Decode(codec, broken, broken.packets[1], 5), 0);
    EXPECT_EQ(codec.Channel(), 1);
    EXPECT_EQ(Converted(codec), ReferencePictures(s)[0]);
}

TEST_F(Streams, FailedRecordsShowNothing)
{
    const TestStream& s = Small();
    const std::vector<Bytes> expected = ReferencePictures(s);
    CCodecH264 codec;
    ASSERT_EQ(Decode(codec, s, s.packets[0], 1), 1);

    // Parameter sets alone give no picture: no success, and the old picture is not handed on.
    const Bytes headers = ParameterSetsOf(s.packets[0]);
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(Decode(codec, s, headers), 0);
    EXPECT_EQ(codec.ConvertPicture(0), nullptr);

    // 3,000 bytes of one value hold no start code, so nothing decodes.
    const Bytes garbage(3000, 0x5C);
    EXPECT_EQ(Decode(codec, s, garbage), 0);
    EXPECT_EQ(codec.ConvertPicture(0), nullptr);

    // The next key picture decodes again.
    ASSERT_EQ(Decode(codec, s, s.packets[0]), 1);
    EXPECT_EQ(Converted(codec), expected[0]);

    // A record whose stated size is not the stream's gives no picture.
    EXPECT_EQ(codec.Decode(0, 704, 480, s.packets[0].data(), int(s.packets[0].size())), 0);
    EXPECT_EQ(codec.ConvertPicture(0), nullptr);
}

TEST_F(Streams, SizeChangeReopensAndResetsTheAdjustments)
{
    // The recorder switches from 352x240 to 704x480 halfway through the recording.
    StreamOptions o;
    o.frames = 8;
    o.gop = 4;
    o.sizeChange = true;
    const TestStream s = MakeStream(o);
    ASSERT_EQ(s.records.size(), 8u);
    ASSERT_EQ(s.records.back().width, 704);
    CCodecH264 codec;
    codec.SetDeinterlaceSetting(0);
    for (const VideoRecord& r : s.records) {
        // Computed before decoding: the first record, and the first one after the size change,
        // differ from the open width.
        const bool first = codec.Width() != r.width;
        if (!first) {
            // The adjustments are set only between records of one size, so that a reopen can be
            // seen to put them back to 0.
            codec.SetBrightness(40);
            codec.SetContrast(-30);
        }
        ASSERT_EQ(codec.Decode(0, r.width, r.height, r.payload.data(), int(r.payload.size())), 1);
        EXPECT_EQ(codec.Width(), r.width);
        EXPECT_EQ(codec.Height(), r.height);
        if (first) {
            EXPECT_EQ(codec.GetBrightness(), 0);
            EXPECT_EQ(codec.GetContrast(), 0);
        }
        const std::uint8_t* picture = codec.ConvertPicture(0);
        ASSERT_NE(picture, nullptr);
    }

    // Back to the first size: reopened again, picture as the stream gives it.
    const TestStream& small = Small();
    // Brightness was last set to 40, so reading 0 here shows that the decoder reopened.
    ASSERT_EQ(Decode(codec, small, small.packets[0]), 1);
    EXPECT_EQ(codec.GetBrightness(), 0);
    EXPECT_EQ(Converted(codec), ReferencePictures(small)[0]);

    // Closing clears the size, the format and the picture.
    codec.Close();
    EXPECT_FALSE(codec.IsOpen());
    EXPECT_EQ(codec.Width(), 0);
    EXPECT_EQ(codec.Format(), -1);
    EXPECT_EQ(codec.ConvertPicture(0), nullptr);
}

TEST_F(Streams, DeinterlacesOnlyFullHeight720WidePicturesAsTheSettingSays)
{
    const TestStream& s = Interlaced();
    const Bytes raw = ReferencePictures(s)[0];
    using Mode = CCodecH264::ClockMode;
    const struct {
        const char* name;
        int setting;
        int clock; // -1: no clock wired, else the clock's mode
        int mirror;
        int mode;  // the kernel expected, 0 for none
    } cases[] = {
        {"off", 0, -1, 0, 0},
        {"line average", 1, int(Mode::Playing), 0, 1},
        {"blend", 2, int(Mode::Stopped), 0, 2},
        {"comb-adaptive", 3, int(Mode::Playing), 0, 3},
        {"automatic, stopped", 99, int(Mode::Stopped), 0, 3},
        {"automatic, playing", 99, int(Mode::Playing), 0, 2},
        {"automatic, no clock", 99, -1, 0, 3},
        {"automatic, playing, mirrored first", 99, int(Mode::Playing), 1, 2},
        {"unknown value copies", 7, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCodecH264 codec;
        codec.SetDeinterlaceSetting(c.setting);
        // The query's result picks the kernel when the setting is 99.
        if (c.clock >= 0)
            codec.SetClockModeQuery([m = Mode(c.clock)] { return m; });
        ASSERT_EQ(Decode(codec, s, s.packets[0]), 1);
        // With mirror set, the kernel is expected to work on the mirrored picture, so mirroring
        // comes first.
        const Bytes source = c.mirror ? Mirrored(720, 480, raw) : raw;
        EXPECT_EQ(Converted(codec, c.mirror), c.mode ? Filtered(c.mode, 720, 480, source) : source);
    }

    // Other sizes are never deinterlaced.
    for (const TestStream& other : {MakeStream(720, 240, 1), MakeStream(704, 480, 1)}) {
        CCodecH264 codec;
        // Line average is asked for, yet 720x240 and 704x480 come out as the plain reference.
        codec.SetDeinterlaceSetting(1);
        ASSERT_EQ(Decode(codec, other, other.packets[0]), 1);
        EXPECT_EQ(Converted(codec), ReferencePictures(other)[0]) << other.width << "x" << other.height;
    }
}

TEST_F(Streams, MirrorFlipsTheDecodedPicture)
{
    const TestStream& s = Small();
    CCodecH264 codec;
    ASSERT_EQ(Decode(codec, s, s.packets[0]), 1);
    const Bytes plain = Converted(codec, 0);
    EXPECT_EQ(Converted(codec, 1), Mirrored(s.width, s.height, plain));
    // Mirroring does not stay in the decoded picture: the next plain conversion matches the first.
    EXPECT_EQ(Converted(codec, 0), plain); // every conversion starts from the decoded picture
}

TEST_F(Streams, KeptPicturesConvertLaterAsTheyWouldHaveWhenShown)
{
    using Mode = CCodecH264::ClockMode;
    const struct {
        const char* name;
        const TestStream* stream;
        int mirror, brightness, contrast, deinterlace;
    } cases[] = {
        {"plain", &Small(), 0, 0, 0, 0},
        {"mirrored and adjusted", &Small(), 1, 30, -20, 0},
        {"deinterlaced while playing", &Interlaced(), 0, 0, 0, 99},
        {"deinterlaced, mirrored, adjusted", &Interlaced(), 1, -40, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestStream& s = *c.stream;
        const int w = s.width, h = s.height;
        CCodecH264 codec;
        codec.SetDeinterlaceSetting(c.deinterlace);
        // With Playing, setting 99 picks the blend for the interlaced stream.
        codec.SetClockModeQuery([] { return Mode::Playing; });
        ASSERT_EQ(Decode(codec, s, s.packets[0]), 1);
        codec.SetBrightness(c.brightness);
        codec.SetContrast(c.contrast);
        // The picture is kept along with the conversion in force now: mirror, adjustments and
        // deinterlace.
        const CCodecH264::DecodedPicture kept = codec.TakeDecodedPicture();
        const CCodecH264::Conversion conversion = codec.CurrentConversion(c.mirror);
        const Bytes expected = Converted(codec, c.mirror);
        // What changes afterwards does not reach the kept conversion.
        codec.SetBrightness(c.brightness + 10);
        codec.SetDeinterlaceSetting(0);
        ASSERT_TRUE(CCodecH264::HasSize(kept, w, h));

        // A second codec that was never opened converts the kept picture, so nothing of the first
        // codec is needed.
        CCodecH264 converter;
        const int stride = w * 3 + 8; // rows padded, as a QImage's are
        // Eight padding bytes end each row, filled with 0xee; only the first w x 3 bytes of each
        // row are compared.
        Bytes rows(std::size_t(stride) * h, 0xee);
        ASSERT_TRUE(converter.ConvertKept(kept, conversion, rows.data(), stride));
        Bytes whole;
        for (int y = 0; y < h; ++y)
            whole.insert(whole.end(), rows.begin() + std::ptrdiff_t(y) * stride,
                         rows.begin() + std::ptrdiff_t(y) * stride + w * 3);
        EXPECT_EQ(whole, expected);
        // A stride one byte shorter than a row is refused.
        EXPECT_FALSE(converter.ConvertKept(kept, conversion, rows.data(), w * 3 - 1));

        // As 32-bit pixels: the same colours, opaque.
        Bytes argb(std::size_t(w) * h * 4);
        if (c.deinterlace) {
            // Conversions that deinterlace are refused for 32-bit pixels, so those cases stop
            // here.
            EXPECT_FALSE(converter.ConvertKeptRgb32(kept, conversion, argb.data(), w * 4));
            continue;
        }
        ASSERT_TRUE(converter.ConvertKeptRgb32(kept, conversion, argb.data(), w * 4));
        Bytes bgr;
        for (std::size_t i = 0; i < argb.size(); i += 4) {
            bgr.insert(bgr.end(), argb.begin() + std::ptrdiff_t(i), argb.begin() + std::ptrdiff_t(i) + 3);
            // Each 32-bit pixel is B, G, R followed by an alpha byte of 0xff.
            ASSERT_EQ(argb[i + 3], 0xff);
        }
        EXPECT_EQ(bgr, expected);
    }
}

TEST_F(Streams, BrightnessAndContrastMapToTheScaler)
{
    const TestStream& s = Small();
    CCodecH264 codec;
    ASSERT_EQ(Decode(codec, s, s.packets[0]), 1);
    const Bytes neutral = Converted(codec);

    // Brightness takes every value from -100 to 100.
    for (int v = -100; v <= 100; ++v) {
        codec.SetBrightness(v);
        ASSERT_EQ(codec.GetBrightness(), v);
    }
    // Contrast takes -99 to 100; -100 is refused further down.
    for (int v = -99; v <= 100; ++v) {
        codec.SetContrast(v);
        ASSERT_EQ(codec.GetContrast(), v);
    }
    codec.SetBrightness(30);
    codec.SetContrast(20);
    // Values outside the ranges are ignored, so 30 and 20 stay.
    for (int outside : {101, -101, 1000}) {
        codec.SetBrightness(outside);
        codec.SetContrast(outside);
    }
    codec.SetContrast(-100); // a flat picture cannot be set
    EXPECT_EQ(codec.GetBrightness(), 30);
    EXPECT_EQ(codec.GetContrast(), 20);

    codec.SetBrightness(0);
    codec.SetContrast(0);
    EXPECT_EQ(Converted(codec), neutral);

    // User units against the scaler's 16.16 values: brightness v gives (v * 65536 + 50) / 100,
    // contrast v gives ((v + 100) * 65536 + 50) / 100, both cut toward zero.
    constexpr int kNeutralContrast = 65536;
    // Traced through the formula above: brightness -37 gives (-37 x 65536 + 50) / 100 = -24247.82,
    // cut to -24247, and contrast -20 gives (80 x 65536 + 50) / 100 = 52429.3, cut to 52429.
    const struct { int brightness, contrast, fixedBrightness, fixedContrast; } mapping[] = {
        {50, 0, 32768, kNeutralContrast},
        {-37, 0, -24247, kNeutralContrast},
        {100, 0, 65536, kNeutralContrast},
        {-100, 0, -65535, kNeutralContrast},
        {0, -99, 0, 655},
        {0, -20, 0, 52429},
        {0, 60, 0, 104858},
        {25, 100, 16384, 131072},
    };
    for (const auto& m : mapping) {
        SCOPED_TRACE(testing::Message() << "brightness " << m.brightness << ", contrast " << m.contrast);
        codec.SetBrightness(m.brightness);
        codec.SetContrast(m.contrast);
        EXPECT_EQ(Converted(codec), ReferenceAdjusted(s, m.fixedBrightness, m.fixedContrast));
    }
}

TEST_F(Streams, CloseFromAnotherThreadWaitsForTheDecoder)
{
    const TestStream& s = Small();
    CCodecH264 codec;
    std::atomic<bool> stop{false};
    // Closes the codec over and over while the main thread decodes.
    std::thread closer([&] {
        while (!stop.load())
            codec.Close();
    });
    // The returned-pointer form is only valid on the decoder's own thread; with a closer racing,
    // the picture is copied out under the decoder's lock.
    Bytes picture(std::size_t(s.width) * s.height * 3);
    int shown = 0;
    // Forty rounds over every record, with round & 1 switching mirror on and off; passing only
    // needs no crash, so the shown count is reported and not checked.
    for (int round = 0; round < 40; ++round) {
        for (const Bytes& p : s.packets) {
            if (Decode(codec, s, p) == 1 && codec.ConvertPicture(round & 1, picture.data(), picture.size()))
                ++shown;
        }
    }
    stop = true;
    closer.join();
    SUCCEED() << shown << " pictures shown";
}

TEST_F(Streams, FFmpegMessagesReachTheTraceHook)
{
    // Static so that the hook, which captures nothing, can reach them.
    static std::mutex mutex;
    static std::vector<std::string> lines;
    SetCodecTraceHook([](const char* line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    const TestStream& s = Small();
    CCodecH264 codec;
    ASSERT_EQ(Decode(codec, s, s.packets[0]), 1);
    Bytes broken = s.packets[1];
    // Inverts every seventh byte from a third of the way in, so the decoder has errors to report.
    for (std::size_t i = broken.size() / 3; i < broken.size(); i += 7)
        broken[i] ^= 0xFF;
    Decode(codec, s, broken);
    Decode(codec, s, Bytes(500, 0x00));
    // Unhooked before the lines are read, so no new line arrives while they are checked.
    SetCodecTraceHook(nullptr);

    std::lock_guard lock(mutex);
    ASSERT_FALSE(lines.empty());
    // Each line must be one bracketed message: a word, then @, then a hex address or (nil), then
    // the text.
    const std::regex shape(R"(\[\w+ @ (0x[0-9a-f]+|\(nil\)) [^\n]*\])");
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
}
