/*
 * Checks the G.711 codec's mu-law and A-law tables against levels computed from the standard's
 * segment and step formula, and pins a few known values. It also checks that gain scales samples,
 * truncates toward zero and clamps symmetrically to ±32767 rather than wrapping, and that buffer
 * expansion covers every code and refuses bad arguments.
 */
#include "roadlens/codec/CG711Codec.h"

#include <gtest/gtest.h>

namespace {

// G.711's decoder output for a sign, segment and step, on the 16-bit scale.
int MuLawLevel(int segment, int step) { return (((2 * step + 33) << segment) - 33) * 4; }
// A-law segment 0 is linear with no leading bit: step 3 gives (2*3+1)*8 = 56; higher segments
// shift by segment-1.
int ALawLevel(int segment, int step) { return (segment == 0 ? 2 * step + 1 : (2 * step + 33) << (segment - 1)) * 8; }

TEST(G711Codec, MuLawTableFollowsTheStandard)
{
    const CG711Codec codec;
    const auto& table = codec.MuLawTable();
    for (int code = 0; code < 256; ++code) {
        // Mu-law codes are sent inverted; after inversion the top bit set means negative.
        const int u = ~code & 0xFF;
        const int level = MuLawLevel((u >> 4) & 7, u & 15);
        EXPECT_EQ(table[code], (u & 0x80) ? -level : level) << "code " << code;
    }
    // Code 0x00 inverts to 0xFF, which is segment 7, step 15, negative: ((63<<7)-33)*4 = 32124.
    EXPECT_EQ(table[0x00], -32124);
    EXPECT_EQ(table[0x80], 32124);
    EXPECT_EQ(table[0x7F], 0);
    EXPECT_EQ(table[0xFF], 0);
}

TEST(G711Codec, ALawTableFollowsTheStandard)
{
    const CG711Codec codec;
    const auto& table = codec.ALawTable();
    for (int code = 0; code < 256; ++code) {
        // Even bits are inverted on the line; the top bit set means positive.
        const int a = code ^ 0x55;
        const int level = ALawLevel((a >> 4) & 7, a & 15);
        EXPECT_EQ(table[code], (a & 0x80) ? level : -level) << "code " << code;
    }
    // Code 0xD5 XOR 0x55 is 0x80, which is positive, segment 0, step 0: 1*8 = 8.
    EXPECT_EQ(table[0xD5], 8);
    EXPECT_EQ(table[0x55], -8);
    EXPECT_EQ(table[0xAA], 32256);
    EXPECT_EQ(table[0x2A], -32256);
}

TEST(G711Codec, GainScalesTruncatesAndSaturates)
{
    struct Case {
        std::uint8_t code;
        float gain;
        int expected;
    } cases[] = {
        { 0xFF, 1.0f, 0 },      { 0x80, 1.0f, 32124 },   { 0x00, 1.0f, -32124 },
        { 0x80, 0.5f, 16062 },  { 0xEF, 0.3f, 39 },      { 0x6F, 0.3f, -39 },    // toward zero
        { 0x80, 2.0f, 32767 },  { 0x00, 2.0f, -32767 },  { 0x80, 4.0f, 32767 }, // never wraps
        { 0x9F, 4.0f, 32767 },  { 0xFE, 4.0f, 32 },      { 0x80, 0.0f, 0 },
    };
    CG711Codec codec;
    EXPECT_EQ(codec.GetGain(), 1.0f);
    // Example: 0xEF inverts to 0x10, level 132, and 132*0.3 = 39.6 becomes 39. 0x9F gives 8316,
    // and 8316*4 = 33264 clamps to 32767.
    for (const Case& c : cases) {
        codec.SetGain(c.gain);
        // The sample is preset to a nonzero value, so an expansion that never writes shows up.
        std::int16_t sample = 1234;
        ASSERT_TRUE(codec.ExpandMuLaw(1, &c.code, &sample));
        EXPECT_EQ(sample, c.expected) << "code " << int(c.code) << " gain " << c.gain;
    }
}

TEST(G711Codec, ExpandsWholeBuffersAndRefusesBadArguments)
{
    CG711Codec codec;
    std::uint8_t codes[800];
    // The byte cast wraps i, so every code value appears at least three times.
    for (int i = 0; i < 800; ++i)
        codes[i] = static_cast<std::uint8_t>(i);
    std::int16_t samples[800];
    ASSERT_TRUE(codec.ExpandMuLaw(800, codes, samples));
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(samples[i], codec.MuLawTable()[codes[i]]);

    // A zero count succeeds even with null pointers.
    EXPECT_TRUE(codec.ExpandMuLaw(0, nullptr, nullptr));
    EXPECT_FALSE(codec.ExpandMuLaw(-1, codes, samples));
    EXPECT_FALSE(codec.ExpandMuLaw(1, nullptr, samples));
    EXPECT_FALSE(codec.ExpandMuLaw(1, codes, nullptr));
}

} // namespace
