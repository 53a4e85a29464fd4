// The frame-threaded catch-up decoder against the slice-threaded one: the same pictures byte for
// byte, records read only as far as the threads need them, and runs that fail closed.

#include "roadlens/codec/CCatchUpDecoder.h"
#include "roadlens/codec/CCodecH264.h"
#include "StreamFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>
#include <vector>

namespace {

// A decoded picture's visible planes, row by row.
std::vector<std::uint8_t> Planes(const CCodecH264::DecodedPicture& picture)
{
    std::vector<std::uint8_t> out;
    if (!picture)
        return out;
    for (int plane = 0; plane < 3 && picture->data[plane]; ++plane) {
        const int w = plane ? (picture->width + 1) / 2 : picture->width;
        const int rows = plane ? (picture->height + 1) / 2 : picture->height;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row = picture->data[plane] + std::ptrdiff_t(y) * picture->linesize[plane];
            out.insert(out.end(), row, row + w);
        }
    }
    return out;
}

// What the slice-threaded decoder gives, record by record.
std::vector<std::vector<std::uint8_t>> SliceDecoded(const TestStream& s)
{
    std::vector<std::vector<std::uint8_t>> out;
    CCodecH264 codec;
    for (const auto& p : s.packets) {
        EXPECT_EQ(codec.Decode(0, s.width, s.height, p.data(), int(p.size())), 1);
        out.push_back(Planes(codec.TakeDecodedPicture()));
    }
    return out;
}

struct Reader {
    const TestStream& stream;
    int failAt = -1;
    int furthest = -1;
    bool operator()(int position, QByteArray& out)
    {
        furthest = std::max(furthest, position);
        if (position == failAt || position < 0 || position >= int(stream.packets.size()))
            return false;
        const auto& p = stream.packets[size_t(position)];
        out = QByteArray(reinterpret_cast<const char*>(p.data()), qsizetype(p.size()));
        return true;
    }
};

const TestStream& LongGroup()
{
    static const TestStream s = [] {
        StreamOptions o;
        o.frames = 48;
        o.block = cardgen::RecorderBlock::Valid;
        return MakeStream(o);
    }();
    return s;
}

} // namespace

TEST(CatchUpDecoder, GivesTheSliceDecodersPicturesReadingOnlyWhatTheThreadsNeed)
{
    const TestStream& s = LongGroup();
    ASSERT_EQ(s.packets.size(), 48u);
    const auto expected = SliceDecoded(s);
    const int n = int(s.packets.size());
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        CCatchUpDecoder codec(threads);
        ASSERT_TRUE(codec.Start(0, s.width, s.height));
        Reader reader{s};
        const CCatchUpDecoder::ReadRecord read = std::ref(reader);
        for (int p = 0; p < n; ++p) {
            CCodecH264::DecodedPicture picture;
            int position = -1;
            ASSERT_EQ(codec.Next(n - 1, read, picture, position), CCatchUpDecoder::Result::Picture) << p;
            EXPECT_EQ(position, p);
            EXPECT_EQ(Planes(picture), expected[size_t(p)]) << p;
            EXPECT_LE(reader.furthest, p + threads) << "read ahead of picture " << p;
            EXPECT_EQ(codec.NextPosition(), p + 1);
        }
        // Past the last record the run drains and ends.
        CCodecH264::DecodedPicture picture;
        int position = -1;
        EXPECT_EQ(codec.Next(n - 1, read, picture, position), CCatchUpDecoder::Result::Failed);
        EXPECT_FALSE(picture);
        EXPECT_FALSE(codec.Running());
        EXPECT_EQ(reader.furthest, n - 1);

        // A run that stops early drains at its last record: nothing past it is read.
        Reader shortReader{s};
        ASSERT_TRUE(codec.Start(0, s.width, s.height));
        for (int p = 0; p <= 10; ++p)
            ASSERT_EQ(codec.Next(10, std::ref(shortReader), picture, position), CCatchUpDecoder::Result::Picture);
        EXPECT_EQ(Planes(picture), expected[10]);
        EXPECT_EQ(shortReader.furthest, 10);
    }
}

TEST(CatchUpDecoder, FailedRunsCloseAndStartAfresh)
{
    const TestStream& s = LongGroup();
    const int n = int(s.packets.size());
    const auto expected = SliceDecoded(s);
    CCodecH264::DecodedPicture picture;
    int position = -1;

    // A record that cannot be read: the pictures before it, then the run ends.
    CCatchUpDecoder codec(4);
    ASSERT_TRUE(codec.Start(0, s.width, s.height));
    Reader reader{s, 20};
    int shown = 0;
    while (codec.Next(n - 1, std::ref(reader), picture, position) == CCatchUpDecoder::Result::Picture)
        EXPECT_EQ(position, shown++);
    EXPECT_LT(shown, 20);
    EXPECT_FALSE(codec.Running());
    EXPECT_FALSE(picture);

    // A record with a broken recorder block is refused.
    StreamOptions o;
    o.frames = 6;
    o.block = cardgen::RecorderBlock::Invalid;
    const TestStream broken = MakeStream(o);
    ASSERT_TRUE(codec.Start(0, broken.width, broken.height));
    Reader brokenReader{broken};
    EXPECT_EQ(codec.Next(5, std::ref(brokenReader), picture, position), CCatchUpDecoder::Result::Failed);
    EXPECT_FALSE(codec.Running());

    // A stated size that is not the stream's: no picture; sizes no recorder writes: no start.
    ASSERT_TRUE(codec.Start(0, s.width * 2, s.height));
    EXPECT_EQ(codec.Next(n - 1, std::ref(reader), picture, position), CCatchUpDecoder::Result::Failed);
    EXPECT_FALSE(codec.Start(0, 8193, 16));
    EXPECT_FALSE(codec.Running());

    // The same object starts a whole run again.
    Reader fresh{s};
    ASSERT_TRUE(codec.Start(0, s.width, s.height));
    for (int p = 0; p < 12; ++p)
        ASSERT_EQ(codec.Next(n - 1, std::ref(fresh), picture, position), CCatchUpDecoder::Result::Picture);
    EXPECT_EQ(Planes(picture), expected[11]);
}
