// Reading the skin package: index records, BMP decoding and every kind of damage the two
// files can carry.
#include "tools/skinbuilder/SkinPackageWriter.h"
#include "roadlens/app/CSkinFile.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A BMP laid out by hand from the file format, independent of the package writer.
QByteArray HandBmp(int w, int h, int bitCount, bool topDown, QRgb (*pixel)(int x, int y))
{
    // Each BMP row is padded to a multiple of 4 bytes. For 3 pixels at 24 bits this gives (72 +
    // 31) / 32 * 4 = 12; for 5 pixels at 32 bits it gives (160 + 31) / 32 * 4 = 20.
    const int stride = (w * bitCount + 31) / 32 * 4;
    // A 14-byte file header and a 40-byte info header come before the pixels, and the zero fill
    // leaves compression and the row padding at zero.
    QByteArray b(54 + stride * h, '\0');
    auto* d = reinterpret_cast<uchar*>(b.data());
    d[0] = 'B';
    d[1] = 'M';
    // Header fields sit at their BMP offsets: file size at 2, the offset of the bits at 10, the
    // info header size at 14, width at 18, height at 22, planes at 26 and bits a pixel at 28.
    qToLittleEndian<quint32>(quint32(b.size()), d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(w, d + 18);
    // A negative height marks rows stored top-down.
    qToLittleEndian<qint32>(topDown ? -h : h, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(quint16(bitCount), d + 28);
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last picture row first, so with h = 2 picture row 0 goes to
        // file row 1.
        const int fileRow = topDown ? y : h - 1 - y;
        uchar* row = d + 54 + fileRow * stride;
        for (int x = 0; x < w; ++x) {
            const QRgb c = pixel(x, y);
            // Pixels are stored blue, green, red, taking 3 or 4 bytes each.
            uchar* px = row + x * (bitCount / 8);
            px[0] = uchar(qBlue(c));
            px[1] = uchar(qGreen(c));
            px[2] = uchar(qRed(c));
            if (bitCount == 32)
                px[3] = 0x5A;  // unused byte: must not reach the picture
        }
    }
    return b;
}

// Channels vary with x, y and their product, wrapped into 0..255, so a swapped channel, a flipped
// row or a shifted column gives a wrong pixel.
QRgb Pattern(int x, int y) { return qRgb(x * 37 % 256, y * 53 % 256, (x * y + 11) % 256); }

// Builds one index record through SkinControl_Info::ToBytes. The rectangle 1, 2, 30, 40 is fixed,
// and the first test reads parts of it back.
QByteArray Record(int id, quint32 offset, int visible, int extra = 0)
{
    SkinControl_Info info;
    info.id = id;
    info.left = 1;
    info.top = 2;
    info.right = 30;
    info.bottom = 40;
    info.extra = extra;
    info.offset = offset;
    info.visible = visible;
    QByteArray bytes(SkinControl_Info::kSize, '\0');
    info.ToBytes(reinterpret_cast<uchar*>(bytes.data()));
    return bytes;
}

// The four little-endian bytes that lead the index file and give its record count.
QByteArray Count(quint32 n)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(n, b.data());
    return b;
}

QImage Solid(int w, int h, QRgb c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// Three images with ids 1, 2, 3 (widths 1, 2, 3), the second invisible.
SkinPackageWriter ThreeImages()
{
    // Image 2 is added with visible false, and the writer lays out both the index and the bitmap
    // file for these three images.
    SkinPackageWriter w;
    w.Add(1, Solid(1, 4, qRgb(255, 0, 0)), true, 0);
    w.Add(2, Solid(2, 4, qRgb(0, 255, 0)), false, 0);
    w.Add(3, Solid(3, 4, qRgb(0, 0, 255)), true, 0);
    return w;
}

struct Package {
    testenv::ScratchDir dir;
    QString index() const { return dir.File("Roadlens.dsc"); }
    void Write(const QByteArray& dsc, const QByteArray& chk) const
    {
        ASSERT_TRUE(testenv::WriteAll(index(), dsc));
        ASSERT_TRUE(testenv::WriteAll(dir.File("Roadlens.chk"), chk));
    }
};

} // namespace

TEST(SkinFile, DecodesHandMadeBitmapsAtAnOffset)
{
    const struct {
        int w, h, bitCount;
        bool topDown;
    } cases[] = {
        {64, 16, 24, false}, {3, 2, 24, false},  // 3 pixels: rows padded to 12 bytes
        {5, 3, 32, false},   {7, 4, 24, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.bitCount << (c.topDown ? " top-down" : ""));
        Package pkg;
        // 1000 filler bytes put the BMP at offset 1000, the offset the record gives, so the reader
        // must seek there rather than read from the start.
        QByteArray chk(1000, 'x');
        chk += HandBmp(c.w, c.h, c.bitCount, c.topDown, Pattern);
        // Record id 77 carries extra 9, and both the rectangle and extra come back in the holder.
        pkg.Write(Count(1) + Record(77, 1000, 1, 9), chk);

        CSkinFile skin;
        ASSERT_TRUE(skin.Open(pkg.index()));
        CBmpCtrl holder;
        ASSERT_TRUE(skin.LoadBitmap(77, holder));
        EXPECT_EQ(holder.width, c.w);
        EXPECT_EQ(holder.height, c.h);
        EXPECT_EQ(holder.rect.left, 1);
        EXPECT_EQ(holder.rect.bottom, 40);
        EXPECT_EQ(holder.extra, 9);
        ASSERT_EQ(holder.bitmap.size(), QSize(c.w, c.h));
        // qRgb gives every expected pixel full alpha, so the 0x5A byte of 32-bit pixels must not
        // turn into alpha, and bottom-up and top-down rows must both land in picture order.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(holder.bitmap.pixel(x, y), Pattern(x, y)) << "at " << x << "," << y;
    }
}

TEST(SkinFile, IndexRecords)
{
    const QByteArray chk = ThreeImages().BitmapBytes();
    // The records without the leading count.
    const QByteArray recs = ThreeImages().IndexBytes().mid(4);
    const QByteArray rec1 = recs.mid(0, 48), rec2 = recs.mid(48, 48), rec3 = recs.mid(96, 48);
    // Record 3 relabelled as id 1: a second record for the same id.
    QByteArray rec3as1 = rec3;
    // The id is a record's first four bytes. The copy keeps record 3's offset, so id 1 then points
    // at the 3-wide image.
    qToLittleEndian<qint32>(1, rec3as1.data());

    // widthOf1 tells which record id 1 came from: 1 for record 1, 3 for the relabelled record 3.
    const struct {
        const char* what;
        QByteArray dsc;
        QList<int> ids;
        int widthOf1;
    } cases[] = {
        {"all three", Count(3) + recs, {1, 2, 3}, 1},
        {"count smaller than the records", Count(2) + recs, {1, 2}, 1},
        {"count larger than the records", Count(1000) + recs, {1, 2, 3}, 1},
        {"count of 2^32-1", Count(0xFFFFFFFFu) + recs, {1, 2, 3}, 1},
        {"last record cut short", Count(3) + recs.left(48 * 3 - 10), {1, 2}, 1},
        {"duplicate id: the later wins", Count(3) + rec1 + rec2 + rec3as1, {1, 2}, 3},
        {"zero count", Count(0) + recs, {}, 0},
    };
    // A count above the records present, even 2^32-1, reads only the whole records there. 48 * 3 -
    // 10 = 134 bytes hold two whole records and 38 more bytes, which are dropped, and a zero count
    // reads none of the records that follow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Package pkg;
        pkg.Write(c.dsc, chk);
        CSkinFile skin;
        ASSERT_TRUE(skin.Open(pkg.index()));
        EXPECT_EQ(skin.Ids(), c.ids);
        if (c.ids.contains(1)) {
            CBmpCtrl holder;
            ASSERT_TRUE(skin.LoadBitmap(1, holder));
            EXPECT_EQ(holder.width, c.widthOf1);
        }
        if (c.ids.contains(2)) {
            // Id 2 is the invisible one. The comparison uses id 3, or in the duplicate case id 1,
            // which then holds record 3's visible flag.
            EXPECT_EQ(skin.Find(2)->visible, 0);
            EXPECT_NE(skin.Find(c.ids.contains(3) ? 3 : 1)->visible, 0);
        }
    }
}

TEST(SkinFile, MissingOrShortIndexKeepsRecordsAndCreatesNothing)
{
    Package good;
    good.Write(ThreeImages().IndexBytes(), ThreeImages().BitmapBytes());
    Package shortIndex;
    // Two bytes, shorter than the four-byte count.
    shortIndex.Write(QByteArray("\x03\x00", 2), QByteArray());

    CSkinFile skin;
    ASSERT_TRUE(skin.Open(good.index()));
    ASSERT_EQ(skin.Count(), 3);

    testenv::ScratchDir empty;
    const QString missing = empty.File("Roadlens.dsc");
    // A failed Open leaves the earlier three records and creates neither file.
    EXPECT_FALSE(skin.Open(missing));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(empty.File("Roadlens.chk")));
    EXPECT_EQ(skin.Count(), 3);

    // The short index opens without error, yet the earlier records stay in place.
    EXPECT_TRUE(skin.Open(shortIndex.index()));
    EXPECT_EQ(skin.Count(), 3);
}

// Named pipes under the package's names would block an ordinary open for ever.
TEST(SkinFile, NamedPipesAreRefused)
{
    testenv::ScratchDir dir;
    // A FIFO under the index name, which Open must refuse instead of blocking on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.File("Roadlens.dsc")).constData(), 0600), 0);
    CSkinFile skin;
    EXPECT_FALSE(skin.Open(dir.File("Roadlens.dsc")));

    testenv::ScratchDir other;
    ASSERT_TRUE(testenv::WriteAll(other.File("Roadlens.dsc"), ThreeImages().IndexBytes()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(other.File("Roadlens.chk")).constData(), 0600), 0);
    // With the FIFO as the bitmap file, Open still succeeds; only the load fails, leaving a null
    // bitmap.
    ASSERT_TRUE(skin.Open(other.File("Roadlens.dsc")));
    CBmpCtrl holder;
    EXPECT_FALSE(skin.LoadBitmap(1, holder));
    EXPECT_TRUE(holder.bitmap.isNull());
}

TEST(SkinFile, BitmapPathFollowsIndexPath)
{
    // The bitmap path swaps the index's extension for chk in the same letter case (.DSC to .CHK,
    // .Dsc to .Chk). It leaves a directory named skin.dsc alone and appends .chk when there is no
    // extension.
    const struct {
        const char* index;
        const char* bitmap;
    } cases[] = {
        {"/opt/Roadlens/Roadlens.dsc", "/opt/Roadlens/Roadlens.chk"},
        {"/opt/A.DSC", "/opt/A.CHK"},
        {"/opt/skin.dsc/Roadlens.Dsc", "/opt/skin.dsc/Roadlens.Chk"},
        {"/opt/Roadlens", "/opt/Roadlens.chk"},
    };
    for (const auto& c : cases) {
        CSkinFile skin;
        // The result is ignored, because BitmapPath is checked whether or not these paths open.
        skin.Open(QString::fromUtf8(c.index));
        EXPECT_EQ(skin.BitmapPath(), QString::fromUtf8(c.bitmap));
    }
}

TEST(SkinFile, MissingIdClearsHolderAndTellsHandler)
{
    Package pkg;
    pkg.Write(ThreeImages().IndexBytes(), ThreeImages().BitmapBytes());
    CSkinFile skin;
    ASSERT_TRUE(skin.Open(pkg.index()));
    QList<int> told;
    // The handler collects every id that LoadBitmap or LoadImage cannot find.
    skin.SetMissingRecordHandler([&](int id) { told.append(id); });

    CBmpCtrl holder;
    // Loading id 3 first fills the holder, so the failed load below must clear it.
    ASSERT_TRUE(skin.LoadBitmap(3, holder));
    EXPECT_FALSE(skin.LoadBitmap(99, holder));
    EXPECT_TRUE(holder.bitmap.isNull());
    EXPECT_EQ(holder.width, 0);
    EXPECT_EQ(holder.rect.right, 0);
    EXPECT_TRUE(skin.LoadImage(-5).isNull());
    // Id 3 was found and so is not reported; 99 and -5 come in call order.
    EXPECT_EQ(told, (QList<int>{99, -5}));
    // MissingRecordText appends " : .dsc,.chk" to the name it is given.
    EXPECT_EQ(CSkinFile::MissingRecordText(QStringLiteral("CHECKFILE")), QStringLiteral("CHECKFILE : .dsc,.chk"));
}

// Damage to the bitmap file or to a record's offset: that image comes back empty, without a
// crash or an outsized allocation, and the other images still load.
TEST(SkinFile, DamagedBitmapsGiveEmptyImages)
{
    const SkinPackageWriter three = ThreeImages();
    const QByteArray chk = three.BitmapBytes();
    // Offsets of the second and third BMPs in the bitmap file, found by the BM signatures that
    // follow the first.
    const quint32 second = quint32(chk.indexOf("BM", 1));  // BMP of image 2
    const quint32 third = quint32(chk.indexOf("BM", int(second) + 1));

    // Both patch helpers change a copy of the bitmap file, at a header offset inside the second
    // BMP only.
    auto patch32 = [&](int at, quint32 value) {
        QByteArray b = chk;
        qToLittleEndian<quint32>(value, b.data() + second + at);
        return b;
    };
    auto patch16 = [&](int at, quint16 value) {
        QByteArray b = chk;
        qToLittleEndian<quint16>(value, b.data() + second + at);
        return b;
    };
    auto withOffset = [&](quint32 offset) {
        QByteArray dsc = three.IndexBytes();
        // Record 2's offset field: 4 count bytes, then the 48 bytes of record 1, then 32 bytes
        // into record 2.
        qToLittleEndian<quint32>(offset, dsc.data() + 4 + 48 + 32);
        return dsc;
    };

    const struct {
        const char* what;
        QByteArray dsc;
        QByteArray chk;
        bool image3Loads;
    } cases[] = {
        {"offset past the end", withOffset(quint32(chk.size()) + 100), chk, true},
        {"offset near 2^32", withOffset(0xFFFFFFF0u), chk, true},
        {"offset inside a BMP", withOffset(second + 1), chk, true},
        {"no BM signature", three.IndexBytes(), patch16(0, 0x4141), true},
        {"bits offset huge", three.IndexBytes(), patch32(10, 0xFFFFFF00u), true},
        {"bits offset inside the headers", three.IndexBytes(), patch32(10, 20), true},
        {"file size below bits offset", three.IndexBytes(), patch32(2, 30), true},
        {"file size too small for the bits", three.IndexBytes(), patch32(2, 54 + 4), true},
        {"width 2^30", three.IndexBytes(), patch32(18, 1u << 30), true},
        {"width 0", three.IndexBytes(), patch32(18, 0), true},
        {"width negative", three.IndexBytes(), patch32(18, 0xFFFFFFFEu), true},
        {"height 2^31-1", three.IndexBytes(), patch32(22, 0x7FFFFFFFu), true},
        {"height -2^31", three.IndexBytes(), patch32(22, 0x80000000u), true},
        {"height 0", three.IndexBytes(), patch32(22, 0), true},
        {"8 bits a pixel", three.IndexBytes(), patch16(28, 8), true},
        {"compressed", three.IndexBytes(), patch32(30, 1), true},
        {"no planes", three.IndexBytes(), patch16(26, 0), true},
        {"info header of 12 bytes", three.IndexBytes(), patch32(14, 12), true},
        {"bitmap file cut inside the second's headers", three.IndexBytes(), chk.left(int(second) + 20), false},
        {"bitmap file cut inside the second's bits", three.IndexBytes(), chk.left(int(third) - 1), false},
    };
    // Patched offsets follow the BMP header: 0 signature, 2 file size, 10 bits offset, 14 info
    // header size, 18 width, 22 height, 26 planes, 28 bits a pixel, 30 compression. A file size of
    // 54 + 4 declares only four bytes of bits, and both cuts end the file before image 3 is whole,
    // so it fails too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Package pkg;
        pkg.Write(c.dsc, c.chk);
        CSkinFile skin;
        ASSERT_TRUE(skin.Open(pkg.index()));
        CBmpCtrl holder;
        // Image 1 loads first, so the holder has content that the failure on image 2 must clear.
        ASSERT_TRUE(skin.LoadBitmap(1, holder));
        EXPECT_FALSE(skin.LoadBitmap(2, holder));
        EXPECT_TRUE(holder.bitmap.isNull());
        EXPECT_EQ(holder.width, 0);
        EXPECT_EQ(holder.height, 0);
        EXPECT_TRUE(skin.LoadImage(2).isNull());
        // Image 3 still loads after image 2 fails, unless the file was cut before it.
        EXPECT_EQ(skin.LoadBitmap(3, holder), c.image3Loads);
    }
}

TEST(SkinFile, MissingBitmapFileGivesEmptyImages)
{
    testenv::ScratchDir dir;
    ASSERT_TRUE(testenv::WriteAll(dir.File("Roadlens.dsc"), ThreeImages().IndexBytes()));
    CSkinFile skin;
    ASSERT_TRUE(skin.Open(dir.File("Roadlens.dsc")));
    CBmpCtrl holder;
    // The index alone opens, but loading fails and no bitmap file is created.
    EXPECT_FALSE(skin.LoadBitmap(1, holder));
    EXPECT_TRUE(holder.bitmap.isNull());
    EXPECT_FALSE(QFile::exists(dir.File("Roadlens.chk")));
}
