// Byte layouts of the recorder's records: every named field at its offset and width, and
// every byte (named or carried) surviving a read and a write.
#include "roadlens/store/QV_DataHeader.h"
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/QV_FrameHeader.h"
#include "roadlens/store/QV_FrameIdx.h"
#include "roadlens/store/QV_FrameIdxLite.h"
#include "roadlens/store/QV_RecorderBlock.h"
#include "roadlens/store/QV_RttHeader.h"
#include "roadlens/store/QV_RttSegment.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"
#include "roadlens/store/RecordingLayout.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>

namespace {

// An expected value of width bytes, little-endian, starting at offset in a record's bytes.
struct Field {
    int offset;
    int width;
    quint64 value;
};

// Builds the value from the highest byte down, so bytes 34 12 at width 2 give 0x1234.
quint64 LeAt(const QByteArray& b, int off, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[off + i]);
    return v;
}

// EXPECT rather than ASSERT, so every wrong field is reported with its offset, not only the first.
void ExpectFields(const QByteArray& bytes, std::initializer_list<Field> fields)
{
    for (const Field& f : fields)
        EXPECT_EQ(LeAt(bytes, f.offset, f.width), f.value) << "field at byte " << f.offset;
}

// A negative value as its 16-bit two's complement, e.g. -300 gives 0xFED4, the way the header
// stores it.
quint64 U16(int v) { return quint16(v); }
// A double is compared by its raw 8 bytes, not by value.
quint64 Bits(double d) { return std::bit_cast<quint64>(d); }

TEST(RecordLayout, FrameHeaderFieldsSitAtTheirOffsets)
{
    QV_FrameHeader h;
    h.magic = FRAME_HEADER_MAGIC;
    h.deviceType = 4;
    h.type = FRAME_GPS;
    h.payloadOffset = 0x11223344;
    h.payloadSize = 0x55667788;
    h.seconds = 0xF543210F; // beyond 2038: read unsigned
    h.utcOffsetMinutes = -300;
    h.milliseconds = 999;
    h.channel = 1;
    h.pictureKind = FRAME_KIND_I;
    h.width = 1280;
    h.height = 720;
    h.eventPhase = EVENT_PHASE_POST;
    h.gpsState = 1;
    h.latitude = 3733.5;
    h.longitude = -12658.2;
    h.gpsSpeed = 88;
    h.altitude = -12;
    h.heading = 359;
    h.accelX = -1234;
    h.accelY = 567;
    h.accelZ = 1001;
    h.eventFlags = 0x4020;
    h.flags2 = 0xA5A5;
    h.signalBits = 0x0F;
    h.pulseSpeed = 91;
    h.alarmBits = 0x33;
    h.statusFlags = 0x3;
    h.externalType = 4;
    h.flags3 = 0x5A5A;
    h.rpm = 2750;
    h.eventFlags2 = 0x1000;
    h.accel2X = -1;
    h.accel2Y = 2;
    h.accel2Z = -3;
    const QByteArray b = h.ToBytes();
    // The named offsets leave gaps (bytes 5 to 7, 23 and 24, 27 to 35 and more); those bytes are
    // covered by the read-and-write test below.
    ASSERT_EQ(b.size(), 117);
    ExpectFields(b, {{0, 4, 0xE1EF00AA}, {4, 1, 4},          {8, 1, 4},           {9, 4, 0x11223344},
                     {13, 4, 0x55667788}, {17, 4, 0xF543210F}, {21, 2, U16(-300)}, {25, 2, 999},
                     {36, 1, 1},          {37, 1, 2},          {38, 2, 1280},       {40, 2, 720},
                     {42, 2, 2},          {45, 1, 1},          {46, 8, Bits(3733.5)}, {54, 8, Bits(-12658.2)},
                     {62, 2, 88},         {64, 2, U16(-12)},   {66, 2, 359},        {84, 2, U16(-1234)},
                     {86, 2, 567},        {88, 2, 1001},       {90, 2, 0x4020},     {92, 2, 0xA5A5},
                     {94, 1, 0x0F},       {95, 2, 91},         {97, 2, 0x33},       {99, 2, 3},
                     {101, 1, 4},         {103, 2, 0x5A5A},    {105, 2, 2750},      {107, 2, 0x1000},
                     {111, 2, U16(-1)},   {113, 2, 2},         {115, 2, U16(-3)}});
    // The seconds are widened to qint64 before the multiply, so a value past 2038 gives a positive
    // time.
    EXPECT_EQ(h.UtcMs(), qint64(0xF543210F) * 1000 + 999);
    // Size follows externalType: 4 gives 40 and 3 gives 32, the sizes of QV_TachoRecordB and
    // QV_TachoRecordA below.
    EXPECT_EQ(h.ExternalRecordSize(), 40);
    h.externalType = 3;
    EXPECT_EQ(h.ExternalRecordSize(), 32);

    // The raw accessors read the same fields, and moving a record changes its offset alone.
    QByteArray raw = b;
    // The static accessors work on the record bytes in place, without a read into a
    // QV_FrameHeader.
    auto* record = reinterpret_cast<uchar*>(raw.data());
    EXPECT_EQ(QV_FrameHeader::MagicOf(record), FRAME_HEADER_MAGIC);
    EXPECT_EQ(QV_FrameHeader::PayloadOffsetOf(record), 0x11223344u);
    EXPECT_EQ(QV_FrameHeader::PayloadSizeOf(record), 0x55667788u);
    // Both buffers are read back and compared with only payloadOffset changed, which shows the
    // setter writes bytes 9 to 12 and nothing else.
    QV_FrameHeader::SetPayloadOffsetOf(record, 0xCAFE0075);
    QV_FrameHeader moved;
    ASSERT_TRUE(QV_FrameHeader::Read(raw, moved));
    QV_FrameHeader expected;
    ASSERT_TRUE(QV_FrameHeader::Read(b, expected));
    expected.payloadOffset = 0xCAFE0075;
    EXPECT_EQ(moved, expected);
}

TEST(RecordLayout, HeadersAndTablesFieldsSitAtTheirOffsets)
{
    QV_FileHeader fh;
    fh.magic = DATA_FILE_MAGIC;
    fh.startSeconds = 1577836800;
    fh.utcOffsetMinutes = 540;
    fh.startMilliseconds = 250;
    fh.SetExtension("mdt");
    const QByteArray f = fh.ToBytes();
    ASSERT_EQ(f.size(), 36);
    // The extension letters take bytes 22 to 24, one letter each.
    ExpectFields(f, {{0, 4, 0xF2EF00AA}, {8, 4, 1577836800}, {12, 2, 540}, {20, 2, 250}, {22, 1, 'm'}, {23, 1, 'd'}, {24, 1, 't'}});
    // The index header copies every byte but the magic and the extension letters.
    fh.reserved4 = {1, 2, 3, 4};
    fh.reserved25[10] = 0x77;
    // reserved4 {1, 2, 3, 4} reads back as 0x04030201 at byte 4, and reserved25[10] lands at byte
    // 35 = 25 + 10.
    const QByteArray x = fh.MakeIndexHeader().ToBytes();
    ExpectFields(x, {{0, 4, 0xF1EF00AA}, {22, 1, 'm'}, {23, 1, 'd'}, {24, 1, 'x'}, {4, 4, 0x04030201}, {35, 1, 0x77}});

    QV_DataHeader dh;
    dh.magic = DATA_HEADER_MAGIC;
    dh.passwordWord = 0x1234;
    dh.SetVehicleId(QStringLiteral("AB"));
    dh.SetUserId(QStringLiteral("\u00c9"));
    dh.channelCount = 2;
    dh.SetChannelFrameRate(0, 30);
    dh.SetChannelFrameRate(1, 15);
    const QByteArray d = dh.ToBytes();
    ASSERT_EQ(d.size(), 234);
    // Ids are 16-bit units: "AB" puts 'A' at 12 and 'B' at 14, a zero at 16 ends it, and É is 0xC9
    // at 72; channel rates sit 12 bytes apart, 144 for channel 0 and 156 for channel 1.
    ExpectFields(d, {{0, 4, 0xE2EF00AA}, {8, 2, 0x1234}, {12, 2, 'A'}, {14, 2, 'B'}, {16, 2, 0}, {72, 2, 0xC9},
                     {132, 1, 2}, {144, 1, 30}, {156, 1, 15}});

    QV_FrameIdx idx;
    idx.header.magic = FRAME_HEADER_MAGIC;
    idx.spare = 0xEE;
    idx.videoOrdinal = -2;
    const QByteArray i = idx.ToBytes();
    ASSERT_EQ(i.size(), 122);
    // The index entry is the 117-byte frame header, one spare byte at 117 and the 4-byte
    // videoOrdinal at 118, 122 in all; -2 is stored as 0xFFFFFFFE.
    ExpectFields(i, {{0, 4, 0xE1EF00AA}, {117, 1, 0xEE}, {118, 4, 0xFFFFFFFE}});

    QV_RttHeader rh;
    rh.magic = RTT_HEADER_MAGIC;
    rh.channelCount = 2;
    ExpectFields(rh.ToBytes(), {{0, 4, 0xE3EF00AA}, {8, 1, 2}});
    QV_RttSegment seg{42, -7, 1577836800, 1577836859};
    const QByteArray s = seg.ToBytes();
    // Four fields of 4, 4, 8 and 8 bytes, 24 in all, with -7 stored as 0xFFFFFFF9.
    ASSERT_EQ(s.size(), 24);
    ExpectFields(s, {{0, 4, 42}, {4, 4, 0xFFFFFFF9}, {8, 8, 1577836800}, {16, 8, 1577836859}});
}

TEST(RecordLayout, TachographRecordsFieldsSitAtTheirOffsets)
{
    QV_TachoRecordA a;
    a.year = 12;
    a.month = 3;
    a.day = 14;
    a.hour = 23;
    a.minute = 59;
    a.second = 58;
    a.speed = 97;
    a.rpm = 2100;
    a.tripKm = 321;
    a.odometerKm = 123456;
    a.latitude = -37335000;
    a.longitude = 1265820000;
    a.heading = 271;
    a.brake = 2;
    const QByteArray ab = a.ToBytes();
    ASSERT_EQ(ab.size(), 32);
    ExpectFields(ab, {{3, 1, 12}, {4, 1, 3}, {5, 1, 14}, {6, 1, 23}, {7, 1, 59}, {8, 1, 58}, {9, 1, 97},
                      {10, 2, 2100}, {12, 2, 321}, {14, 4, 123456}, {18, 4, quint32(-37335000)},
                      {22, 4, 1265820000}, {26, 2, 271}, {28, 2, 2}});
    // The stored -37335000 becomes -3733.5 in the NMEA form, the stored value divided by 10000.
    EXPECT_NEAR(a.LatitudeNmea(), -3733.5, 1e-9);

    QV_TachoRecordB b;
    b.year = 9;
    b.month = 12;
    b.day = 31;
    b.hour = 1;
    b.minute = 2;
    b.second = 3;
    b.speed = 301;
    b.rpm = 4000;
    b.latitudeWhole = 3733;
    b.latitudeFraction = 5000;
    b.longitudeWhole = 12658;
    b.longitudeFraction = 2000;
    b.heading = 90;
    b.tripKm = 77;
    b.brake = 1;
    const QByteArray bb = b.ToBytes();
    ASSERT_EQ(bb.size(), 40);
    ExpectFields(bb, {{5, 1, 9}, {6, 1, 12}, {7, 1, 31}, {8, 1, 1}, {9, 1, 2}, {10, 1, 3}, {12, 2, 301},
                      {14, 2, 4000}, {16, 2, 3733}, {18, 2, 5000}, {20, 2, 12658}, {22, 2, 2000}, {25, 2, 90},
                      {27, 2, 77}, {33, 2, 1}});
    // Whole and fraction combine as whole + fraction / 10000: 3733 and 5000 give 3733.5, 12658 and
    // 2000 give 12658.2.
    EXPECT_NEAR(b.LatitudeNmea(), 3733.5, 1e-9);
    EXPECT_NEAR(b.LongitudeNmea(), 12658.2, 1e-9);
}

TEST(RecordLayout, LiteEntryTakesItsFieldsFromTheHeader)
{
    QV_FrameHeader h;
    h.seconds = 1577836800;
    h.milliseconds = 420;
    h.gpsState = 1;
    h.latitude = 3733.5;
    h.positionRest[15] = 0xAB; // header byte 83, the last of the position block
    h.eventFlags = 0x0020;
    h.flags2 = 0x1111;
    h.flags3 = 0x2222;
    h.signalBits = 0x05;
    h.pulseSpeed = 64;
    h.alarmBits = 0x0011;

    // With eventFlags2 at 0 and at 0x1000, byte 49 must hold eventFlags OR eventFlags2 and byte 51
    // eventFlags2 alone.
    for (quint16 second : {quint16(0), quint16(0x1000)}) {
        h.eventFlags2 = second;
        // The offset is in minutes: 540 adds 540 * 60 = 32400 seconds to the UTC seconds.
        const QByteArray b = BuildLiteEntry(h, 540).ToBytes();
        ASSERT_EQ(b.size(), 66);
        // The 8-byte latitude lands at 11 and header byte 83 (positionRest[15]) at entry byte 48.
        ExpectFields(b, {{0, 4, 1577836800 + 540 * 60}, {8, 2, 420}, {10, 1, 1}, {11, 8, Bits(3733.5)},
                         {48, 1, 0xAB}, {49, 2, quint64(0x0020 | second)}, {51, 2, second}, {53, 2, 0x1111},
                         {55, 2, 0x2222}, {57, 1, 5}, {58, 2, 64}, {60, 2, 0x11}});
    }
    // A negative offset subtracts: -300 minutes takes 18000 seconds off.
    EXPECT_EQ(BuildLiteEntry(h, -300).localSeconds, 1577836800 - 300 * 60);
}

// Every record type keeps every byte, named or not, through a read and a write.
template <typename T>
class RecordBytes : public ::testing::Test {};
using RecordTypes = ::testing::Types<QV_FileHeader, QV_DataHeader, QV_FrameHeader, QV_FrameIdx, QV_FrameIdxLite,
                                     QV_RttHeader, QV_RttSegment, QV_TachoRecordA, QV_TachoRecordB, QV_RecorderBlock>;
// Each type below must give kSize, a static Read that refuses a short buffer, and ToBytes.
TYPED_TEST_SUITE(RecordBytes, RecordTypes);

TYPED_TEST(RecordBytes, SurviveReadAndWrite)
{
    // The seed differs per record size, and a linear congruential step gives eight rounds of bytes
    // that fill every byte, reserved ones included, so any byte not carried through shows up.
    quint32 x = 0x12345678u + TypeParam::kSize;
    for (int round = 0; round < 8; ++round) {
        QByteArray in(TypeParam::kSize, '\0');
        for (char& c : in) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        TypeParam r;
        ASSERT_TRUE(TypeParam::Read(in, r));
        EXPECT_EQ(r.ToBytes(), in);
    }
    TypeParam r;
    // One byte short of kSize must fail the read.
    EXPECT_FALSE(TypeParam::Read(QByteArray(TypeParam::kSize - 1, '\0'), r)) << "a short buffer is refused";
}

TEST(RecordLayout, IdsEndAtTheirFirstZeroOrAtTheFieldsEnd)
{
    QV_DataHeader dh;
    // Exactly 30 characters fill the field; the eight after them are dropped, and with no room for
    // a zero the read takes all 30.
    const QString thirty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    dh.SetVehicleId(thirty + QStringLiteral("overflow"));
    EXPECT_EQ(dh.VehicleId(), thirty) << "a full field has no terminating zero and is read whole";
    QV_DataHeader back;
    ASSERT_TRUE(QV_DataHeader::Read(dh.ToBytes(), back));
    EXPECT_EQ(back.VehicleId(), thirty);

    // A surrogate pair that does not fit whole is left out rather than split.
    dh.SetUserId(QString(29, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F697"));
    // 29 units plus a pair needing two would be 31, so the pair is dropped and the 29 stay.
    EXPECT_EQ(dh.UserId(), QString(29, QLatin1Char('x')));
    dh.SetUserId(QString());
    EXPECT_TRUE(dh.UserId().isEmpty());
}

TEST(RecordLayout, ChannelTableListsOnlyWrittenChannels)
{
    QV_DataHeader dh;
    dh.channelCount = 2;
    dh.SetChannelFrameRate(0, 30);
    dh.SetChannelFrameRate(1, 15);
    EXPECT_EQ(dh.ChannelFrameRate(0), 30);
    EXPECT_EQ(dh.ChannelFrameRate(1), 15);
    // Channel 2 is past channelCount 2, so it has no rate.
    EXPECT_EQ(dh.ChannelFrameRate(2), -1);
    EXPECT_EQ(dh.ChannelEntry(1).size(), 12);
    EXPECT_TRUE(dh.ChannelEntry(2).isEmpty());
    // Each entry is 12 bytes, so 90 bytes hold seven whole entries (84 bytes): channel 6 is the
    // last that exists and 7 would need 96.
    dh.channelCount = 200; // more than the 90-byte table holds
    EXPECT_EQ(dh.ChannelFrameRate(7), -1);
    EXPECT_TRUE(dh.ChannelEntry(7).isEmpty());
    EXPECT_EQ(dh.ChannelEntry(6).size(), 12);
}

TEST(RecordLayout, RecorderBlockDecidesWherePicturesStart)
{
    const QByteArray picture = QByteArray::fromHex("0000000167420028") + QByteArray(100, 'p');
    // Make(0) is overridden with the size and kind words each case wants.
    auto withBlock = [&](quint32 sizeWord, quint32 kind) {
        QV_RecorderBlock b = QV_RecorderBlock::Make(0);
        b.sizeWord = sizeWord;
        b.kindWord = kind;
        return b.ToBytes() + picture;
    };
    // The block is 40 bytes, so total is 8 + 100 + 40 = 148 and a valid size word is 148 << 12.
    const quint32 total = quint32(picture.size() + 40);
    struct Case {
        const char* what;
        QByteArray payload;
        int offset;
    } cases[] = {
        {"plain picture", picture, 0},
        {"valid block", withBlock(total << 12, 0x200000), 40},
        {"valid block, other kind bits", withBlock(total << 12, 0x9A200F0F), 40},
        {"size off by one", withBlock((total + 1) << 12, 0x200000), -1},
        {"kind bits wrong", withBlock(total << 12, 0x600000), -1},
        {"marker in a payload shorter than the block", QByteArray::fromHex("ff010000") + QByteArray(10, 'x'), -1},
        {"payload of three bytes", QByteArray::fromHex("ff0100"), 0},
        {"empty payload", QByteArray(), 0},
    };
    // -1 marks a payload that looks like a block but fails a check, while 0 means the picture
    // starts at byte 0, as with the three-byte and empty payloads.
    for (const Case& c : cases)
        EXPECT_EQ(QV_RecorderBlock::PictureOffset(c.payload), c.offset) << c.what;
    // Make(total) alone must produce a block that passes, giving the picture at 40.
    const QByteArray made = QV_RecorderBlock::Make(total).ToBytes() + picture;
    EXPECT_EQ(QV_RecorderBlock::PictureOffset(made), 40);
}

} // namespace
