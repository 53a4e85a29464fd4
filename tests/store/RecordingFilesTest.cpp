// Readers and writers of whole files: the data file walk, the frame index and the hour table,
// with their size rules and the clear refusals of damaged input.
#include "roadlens/store/CDataFileReader.h"
#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/store/CIndexFile.h"
#include "roadlens/store/CRttFile.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every test compares against this header, so each field is set to a fixed value; an equality
// check then catches any field the reader or writer drops. The index header is derived from it
// through MakeIndexHeader rather than built separately.
QV_FileHeader DataFileHeader()
{
    QV_FileHeader fh;
    fh.magic = DATA_FILE_MAGIC;
    fh.startSeconds = 1715670000;
    fh.utcOffsetMinutes = 120;
    fh.SetExtension("mdt");
    return fh;
}

// Gives one channel a frame rate and gives the header a vehicle id text, so a round trip that
// loses either fails the comparison.
QV_DataHeader DataHeader()
{
    QV_DataHeader dh;
    dh.magic = DATA_HEADER_MAGIC;
    dh.channelCount = 1;
    dh.SetChannelFrameRate(0, 30);
    dh.SetVehicleId(QStringLiteral("B-RL 1"));
    return dh;
}

// Only magic, type and seconds are set here. The writer fills in the payload offset and size on
// the header it is given; the offset checks below read them back from `records`.
QV_FrameHeader Record(quint8 type, quint32 seconds)
{
    QV_FrameHeader h;
    h.magic = FRAME_HEADER_MAGIC;
    h.type = type;
    h.seconds = seconds;
    return h;
}

// Writes a data file of `payloads.size()` records (video, audio, GPS in turn) and its index.
struct WrittenFile {
    // `records` holds each header after WriteRecord has filled it, in write order, so later checks
    // compare against what the writer actually stored.
    QString data, index;
    std::vector<QV_FrameHeader> records;
};

// `headerBlockAfter` is the position of the record before which a second header block is written,
// or -1 for none. For example, 2 with four payloads gives records 0 and 1, the block, then records
// 2 and 3. The checks use EXPECT rather than ASSERT because gtest's ASSERT can only return from
// void functions.
WrittenFile WriteFile(const testenv::ScratchDir& dir, const QString& name, const std::vector<QByteArray>& payloads,
                      int headerBlockAfter = -1)
{
    WrittenFile w{dir.File(name + QStringLiteral(".mdt")), dir.File(name + QStringLiteral(".mdx")), {}};
    CDataFileWriter writer;
    EXPECT_TRUE(writer.Create(w.data, w.index, DataFileHeader(), DataHeader())) << qPrintable(writer.Error());
    static const quint8 kTypes[] = {FRAME_VIDEO, FRAME_AUDIO, FRAME_GPS};
    for (size_t i = 0; i < payloads.size(); ++i) {
        if (int(i) == headerBlockAfter) {
            EXPECT_TRUE(writer.WriteHeaderBlock(DataFileHeader(), DataHeader()));
        }
        // Types cycle video, audio, GPS by position and seconds rise by one per record, so each
        // header differs from its neighbours.
        QV_FrameHeader h = Record(kTypes[i % 3], 1715670000 + quint32(i));
        EXPECT_TRUE(writer.WriteRecord(h, payloads[i]));
        w.records.push_back(h);
    }
    EXPECT_TRUE(writer.Close()) << qPrintable(writer.Error());
    return w;
}

// QFile::resize both shrinks and grows; growing leaves a zero-filled tail, which the large index
// test relies on.
void Truncate(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.resize(size));
}

// The rule is a 36-byte header followed by 117-byte records; the count is (size - 36) / 117, or -1
// when that gives no whole record or more than 500000. For example, 36 + 117 * 3 + 50 = 437 bytes
// gives 401 / 117 = 3 with 50 bytes left over.
TEST(IndexFile, RecordCountFollowsTheSizeRule)
{
    const struct {
        qint64 size;
        qint64 records;
    } cases[] = {
        {0, -1},
        {35, -1},
        {36, -1},                       // a header alone holds no record
        {36 + 116, -1},                 // nor does a partial one
        {36 + 117, 1},
        {36 + 117 * 3 + 50, 3},         // a trailing partial record is ignored
        {36 + 117 * 500000, 500000},
        {36 + 117 * 500000 + 116, 500000},
        {36 + 117 * 500001, -1},        // one record too many
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIndexFile::RecordCountForSize(c.size), c.records) << c.size << " bytes";
}

TEST(IndexFile, ReadsWhatTheWriterWroteAndIgnoresATrailingPartialRecord)
{
    testenv::ScratchDir dir;
    const WrittenFile w = WriteFile(dir, QStringLiteral("a"), {QByteArray(10, 'v'), QByteArray(800, 'a'), QByteArray()});
    {
        QFile f(w.index);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // 50 bytes is less than one 117-byte record, so Load must drop it rather than fail.
        f.write(w.records[0].ToBytes().left(50));
    }
    ASSERT_EQ(QFileInfo(w.index).size(), 36 + 117 * 3 + 50);
    CIndexFile index;
    ASSERT_TRUE(index.Load(w.index)) << qPrintable(index.Error());
    // Load keeps the header as read, so it must equal the one the writer derived from the data
    // file header.
    EXPECT_EQ(index.FileHeader(), DataFileHeader().MakeIndexHeader());
    ASSERT_EQ(index.Records().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(index.Records()[i], w.records[i]);
    // Payload offsets point just past each header in the data file.
    EXPECT_EQ(w.records[0].payloadOffset, 270u + 117);
    // 270 bytes are the data file's two headers (36 + 234). Record 1's payload lies past record
    // 0's header, its 10-byte payload and record 1's own header.
    EXPECT_EQ(w.records[1].payloadOffset, 270u + 117 + 10 + 117);
    EXPECT_EQ(w.records[1].payloadSize, 800u);
}

// 500000 records is the upper bound of the size rule.
TEST(IndexFile, LargestAcceptedIndexLoadsAndOneRecordMoreIsRefused)
{
    testenv::ScratchDir dir;
    const QString path = dir.File(QStringLiteral("big.mdx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(DataFileHeader().MakeIndexHeader().ToBytes());
    }
    // Growing the file avoids writing 58.5 MB. The zeroed records still load, because the count is
    // all that is judged here.
    Truncate(path, 36 + 117LL * 500000); // sparse: the records read as zeros
    CIndexFile index;
    ASSERT_TRUE(index.Load(path)) << qPrintable(index.Error());
    EXPECT_EQ(index.Records().size(), 500000u);

    Truncate(path, 36 + 117LL * 500001);
    // A refused Load also empties the records of the earlier successful load, as the next checks
    // show.
    EXPECT_FALSE(index.Load(path));
    EXPECT_TRUE(index.Error().contains(QStringLiteral("500001 records"))) << qPrintable(index.Error());
    EXPECT_TRUE(index.Records().empty());
}

TEST(IndexFile, DamagedIndexesAreRefusedWithAReason)
{
    // A real index header and one record, so each damaged case below differs from a good file in
    // one way only.
    const QByteArray header = DataFileHeader().MakeIndexHeader().ToBytes();
    const QByteArray record = Record(FRAME_VIDEO, 1).ToBytes();
    QByteArray wrongMagic = header + record;
    // The first byte of the index magic is changed, leaving the size valid.
    wrongMagic[0] = char(0xAB);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "shorter than its 36-byte header"},
        {"header only", header, "holds 0 records"},
        {"data file magic", DataFileHeader().ToBytes() + record, "index magic"},
        {"damaged magic", wrongMagic, "index magic"},
        {"partial record only", header + record.left(100), "holds 0 records"},
    };
    for (const auto& c : cases) {
        CIndexFile index;
        // Parse works on bytes alone. Load, checked below, adds the path to its error.
        EXPECT_FALSE(index.Parse(c.bytes)) << c.what;
        EXPECT_TRUE(index.Error().contains(QLatin1String(c.reason))) << c.what << ": " << qPrintable(index.Error());
    }
    CIndexFile index;
    // A path that cannot be opened must be named in the error.
    EXPECT_FALSE(index.Load(QStringLiteral("/nonexistent/x.mdx")));
    EXPECT_TRUE(index.Error().contains(QStringLiteral("/nonexistent/x.mdx")));
}

TEST(DataFile, WalkGivesEveryRecordAndPayload)
{
    testenv::ScratchDir dir;
    const std::vector<QByteArray> payloads = {QByteArray("picture"), QByteArray(800, '\x7f'), QByteArray()};
    const WrittenFile w = WriteFile(dir, QStringLiteral("w"), payloads);
    CDataFileReader r;
    // Opening reads and checks both headers before any record is walked.
    ASSERT_TRUE(r.Open(w.data)) << qPrintable(r.Error());
    EXPECT_EQ(r.FileHeader(), DataFileHeader());
    EXPECT_EQ(r.DataHeader(), DataHeader());
    QV_FrameHeader h;
    for (size_t i = 0; i < payloads.size(); ++i) {
        ASSERT_EQ(r.Next(h), CDataFileReader::Step::Record);
        EXPECT_EQ(h, w.records[i]);
        // RecordOffset is where the current record's header begins; its payload starts 117 bytes
        // later.
        EXPECT_EQ(r.RecordOffset() + 117, qint64(h.payloadOffset));
        // Record 1's 800-byte payload is never read, so Next must step over an unread payload on
        // its own.
        if (i != 1) { // the walk skips payloads nobody asked for
            QByteArray p;
            ASSERT_TRUE(r.ReadPayload(p));
            EXPECT_EQ(p, payloads[i]);
        }
    }
    EXPECT_EQ(r.Next(h), CDataFileReader::Step::End);
    EXPECT_FALSE(r.Truncated());
    QByteArray p;
    // ReadPayloadAt reads by explicit offset and size, independent of where the walk stands, even
    // after End.
    ASSERT_TRUE(r.ReadPayloadAt(w.records[1].payloadOffset, w.records[1].payloadSize, p));
    EXPECT_EQ(p, payloads[1]);
}

// The walk reads headers through a window, and the index comes in pieces: payload sizes that put
// the next header at every place around a window's end, and an index of several pieces, give
// back every record in order.
TEST(DataFile, WalkAndIndexVisitGiveEveryRecordWhereverItLies)
{
    testenv::ScratchDir dir;
    std::vector<QByteArray> payloads;
    // Sizes from 0 up to 4000, including back-to-back empty payloads, shift where each following
    // header begins.
    for (int size : {0, 1, 116, 117, 118, 800, 1813, 1814, 1815, 1931, 2048, 4000, 0, 0, 3})
        payloads.push_back(QByteArray(size, 'p'));
    // resize pads with empty payloads up to 20000 records. Their index of 36 + 117 * 20000 bytes
    // is the one Visit hands back in three pieces.
    payloads.resize(20000); // the rest empty: an index of three pieces
    // The header block written before record 7 is crossed by the walk and counted once by
    // EmbeddedHeaderBlocks.
    const WrittenFile w = WriteFile(dir, QStringLiteral("window"), payloads, 7);

    CDataFileReader r;
    ASSERT_TRUE(r.Open(w.data)) << qPrintable(r.Error());
    // Without resynchronising, the walk stops with an error at an embedded header block, as the
    // resumed-recording test shows.
    r.SetResynchronise(true);
    QV_FrameHeader h;
    size_t walked = 0;
    while (r.Next(h) == CDataFileReader::Step::Record) {
        ASSERT_LT(walked, w.records.size());
        ASSERT_EQ(h, w.records[walked]) << walked;
        ASSERT_EQ(r.RecordOffset() + 117, qint64(h.payloadOffset)) << walked;
        ++walked;
    }
    EXPECT_EQ(walked, w.records.size());
    EXPECT_FALSE(r.Truncated());
    EXPECT_EQ(r.EmbeddedHeaderBlocks(), 1);
    QByteArray p;
    ASSERT_TRUE(r.ReadPayloadAt(w.records[9].payloadOffset, w.records[9].payloadSize, p));
    EXPECT_EQ(p, payloads[9]);

    CIndexFile index;
    qint64 next = 0;
    int pieces = 0;
    // Visit hands over raw record bytes piece by piece: `first` is the position of the piece's
    // first record and `count` its length. `next` checks that pieces are contiguous and arrive in
    // order.
    const CIndexFile::Status s = index.Visit(w.index, [&](const uchar* records, qint64 first, qint64 count) {
        EXPECT_EQ(first, next);
        ++pieces;
        for (qint64 i = 0; i < count; ++i) {
            QV_FrameHeader got;
            // Each record occupies 117 bytes at `i * 117` within the piece.
            QV_FrameHeader::Read(QByteArrayView(records + i * 117, 117), got);
            EXPECT_EQ(got, w.records[size_t(first + i)]) << first + i;
        }
        next = first + count;
    });
    // Status::Ok with next == 20000 means every record was seen, none twice.
    EXPECT_EQ(s, CIndexFile::Status::Ok) << qPrintable(index.Error());
    EXPECT_EQ(next, 20000);
    EXPECT_EQ(pieces, 3);
}

TEST(DataFile, MdtPathOpensTheMddTwinKeepingCase)
{
    testenv::ScratchDir dir;
    for (const char* ext : {"mdt", "MDT"}) {
        const WrittenFile w = WriteFile(dir, QStringLiteral("twin_") + QLatin1String(ext), {QByteArray("x")});
        // The twin name replaces the last three characters of the path, keeping the case of the
        // asked extension (mdt to mdd, MDT to MDD).
        const QString mdd = w.data.left(w.data.size() - 3) + (ext[0] == 'm' ? QStringLiteral("mdd") : QStringLiteral("MDD"));
        const QString asked = w.data.left(w.data.size() - 3) + QLatin1String(ext);
        // Renaming removes the .mdt, so only the twin exists and Open must find it by name.
        ASSERT_TRUE(QFile::rename(w.data, mdd));
        CDataFileReader r;
        ASSERT_TRUE(r.Open(asked)) << qPrintable(r.Error());
        EXPECT_EQ(r.OpenedPath(), mdd);
    }
    CDataFileReader r;
    // When neither file exists, the error names the .mdd path it tried.
    EXPECT_FALSE(r.Open(dir.File(QStringLiteral("none.mdt"))));
    EXPECT_TRUE(r.Error().contains(QStringLiteral("none.mdd"))) << qPrintable(r.Error());
}

TEST(DataFile, ResumedRecordingIsWalkedOnlyWithResynchronising)
{
    testenv::ScratchDir dir;
    const WrittenFile w = WriteFile(dir, QStringLiteral("resumed"),
                                    {QByteArray("a"), QByteArray("b"), QByteArray("c"), QByteArray("d")}, 2);
    // Returns the step that ended the walk and the reader's error; the record count comes back
    // through `records`.
    auto walk = [&](bool resync, int& records) {
        CDataFileReader r;
        EXPECT_TRUE(r.Open(w.data));
        r.SetResynchronise(resync);
        QV_FrameHeader h;
        records = 0;
        CDataFileReader::Step s;
        while ((s = r.Next(h)) == CDataFileReader::Step::Record)
            ++records;
        return std::make_pair(s, r.Error());
    };
    int records = 0;
    auto [plain, error] = walk(false, records);
    EXPECT_EQ(plain, CDataFileReader::Step::Error);
    EXPECT_EQ(records, 2);
    // Record 1's payload "b" is one byte long, so the embedded block starts at its payload offset
    // + 1. The plain walk reports exactly that byte.
    EXPECT_TRUE(error.contains(QStringLiteral("no record header at byte %1").arg(w.records[1].payloadOffset + 1)))
        << qPrintable(error);
    auto [resynced, none] = walk(true, records);
    EXPECT_EQ(resynced, CDataFileReader::Step::End);
    EXPECT_EQ(records, 4);
    // The index lists all four, with payload offsets past the block.
    CIndexFile index;
    ASSERT_TRUE(index.Load(w.index));
    ASSERT_EQ(index.Records().size(), 4u);
    // The block is 270 bytes, like the file's own two headers, so record 2's payload lies past the
    // block and its own 117-byte header.
    EXPECT_EQ(index.Records()[2].payloadOffset, w.records[1].payloadOffset + 1 + 270 + 117);
}

TEST(DataFile, TruncatedFileEndsTheWalkAndRefusesTheCutPayload)
{
    testenv::ScratchDir dir;
    const WrittenFile w = WriteFile(dir, QStringLiteral("cut"), {QByteArray(100, 'a'), QByteArray(100, 'b')});
    // The cut keeps 40 of record 1's 100 payload bytes: its header still reads, but its payload
    // does not.
    Truncate(w.data, w.records[1].payloadOffset + 40);
    CDataFileReader r;
    ASSERT_TRUE(r.Open(w.data));
    QV_FrameHeader h;
    ASSERT_EQ(r.Next(h), CDataFileReader::Step::Record);
    ASSERT_EQ(r.Next(h), CDataFileReader::Step::Record);
    QByteArray p;
    EXPECT_FALSE(r.ReadPayload(p));
    EXPECT_TRUE(r.Error().contains(QStringLiteral("runs past the end"))) << qPrintable(r.Error());
    // A refused payload leaves `p` empty rather than holding the 40 bytes that exist.
    EXPECT_TRUE(p.isEmpty());
    // A cut file ends the walk with End, not Error, and sets Truncated.
    EXPECT_EQ(r.Next(h), CDataFileReader::Step::End);
    EXPECT_TRUE(r.Truncated());

    // Cut inside a record header.
    Truncate(w.data, w.records[1].payloadOffset - 60);
    // Reopening the same reader on the shorter file starts a fresh walk. This cut leaves 57 of
    // record 1's 117 header bytes, which also ends the walk with End.
    ASSERT_TRUE(r.Open(w.data));
    ASSERT_EQ(r.Next(h), CDataFileReader::Step::Record);
    EXPECT_EQ(r.Next(h), CDataFileReader::Step::End);
    EXPECT_TRUE(r.Truncated());
}

TEST(DataFile, HostileSizesAndOffsetsAreBoundedByTheFile)
{
    QByteArray bytes = DataFileHeader().ToBytes() + DataHeader().ToBytes();
    QV_FrameHeader h = Record(FRAME_VIDEO, 1);
    h.payloadOffset = 270 + 117;
    // A size near 2^32 with only 16 payload bytes present must be refused by comparing against the
    // file, not by trying to read it.
    h.payloadSize = 0xFFFFFFF0;
    bytes += h.ToBytes() + QByteArray(16, 'x');
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CDataFileReader r;
    ASSERT_TRUE(r.Open(&buf, QStringLiteral("hostile")));
    QV_FrameHeader got;
    ASSERT_EQ(r.Next(got), CDataFileReader::Step::Record);
    QByteArray p;
    EXPECT_FALSE(r.ReadPayload(p));
    EXPECT_EQ(r.Next(got), CDataFileReader::Step::End);
    EXPECT_TRUE(r.Truncated());
    // Offsets or sizes that reach past the buffer, a negative offset and a negative size are each
    // refused.
    for (auto [offset, size] : {std::pair<qint64, qint64>{0xFFFFFFFF, 1}, {270, 0xFFFFFFFF}, {-1, 1}, {0, -5}})
        EXPECT_FALSE(r.ReadPayloadAt(offset, size, p)) << offset << " " << size;
    // A range ending exactly at the last byte is accepted, so the bound is inclusive of the file's
    // end.
    EXPECT_TRUE(r.ReadPayloadAt(bytes.size() - 16, 16, p));
}

TEST(DataFile, DamagedHeadersAreRefusedWithAReason)
{
    const QByteArray good = DataFileHeader().ToBytes() + DataHeader().ToBytes();
    QByteArray badFile = good, badData = good;
    badFile[0] = 0;
    // Byte 36 is the first byte of the data header, its magic.
    badData[36] = 0;
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "shorter than its two headers"},
        {"headers cut", good.left(269), "shorter than its two headers"},
        {"index instead of data", DataFileHeader().MakeIndexHeader().ToBytes() + DataHeader().ToBytes(), "data file magic"},
        {"file magic", badFile, "data file magic"},
        {"data header magic", badData, "no data header"},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CDataFileReader r;
        EXPECT_FALSE(r.Open(&buf, QStringLiteral("damaged"))) << c.what;
        EXPECT_TRUE(r.Error().contains(QLatin1String(c.reason))) << c.what << ": " << qPrintable(r.Error());
        QV_FrameHeader h;
        // After a refused Open, Next reports Error rather than walking anything.
        EXPECT_EQ(r.Next(h), CDataFileReader::Step::Error) << "nothing is walked after a refused open";
    }
}

TEST(DataFile, WritersNeverReplaceExistingFiles)
{
    testenv::ScratchDir dir;
    const QString data = dir.File(QStringLiteral("keep.mdt"));
    const QString index = dir.File(QStringLiteral("keep.mdx"));
    ASSERT_TRUE(testenv::WriteAll(data, "user data"));
    CDataFileWriter w;
    // Create refuses an existing data file and must not touch it.
    EXPECT_FALSE(w.Create(data, index, DataFileHeader(), DataHeader()));
    EXPECT_TRUE(w.Error().contains(data));
    // Discard after a refused Create removes nothing the writer did not make, and no index was
    // begun.
    w.Discard();
    EXPECT_EQ(testenv::ReadAll(data), QByteArray("user data")) << "a refused name is never removed";
    EXPECT_FALSE(QFile::exists(index));

    ASSERT_TRUE(testenv::WriteAll(index, "user index"));
    const QString other = dir.File(QStringLiteral("other.mdt"));
    // The data file is created first, then the existing index refuses. The writer removes its own
    // data file but keeps the user's index.
    EXPECT_FALSE(w.Create(other, index, DataFileHeader(), DataHeader()));
    EXPECT_FALSE(QFile::exists(other)) << "the data file made before the failure is removed";
    w.Discard();
    EXPECT_EQ(testenv::ReadAll(index), QByteArray("user index"));

    // A writer used again forgets the files of its last use.
    const QString fresh = dir.File(QStringLiteral("fresh.mdt"));
    // An empty index path is accepted: only a data file is written.
    ASSERT_TRUE(w.Create(fresh, QString(), DataFileHeader(), DataHeader()));
    w.Discard();
    // Discard removes the file of this use only; the index from the earlier use stays.
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(testenv::ReadAll(index), QByteArray("user index"));

    QString error;
    // Save refuses an existing path just as Create does.
    EXPECT_FALSE(CIndexFile::Save(index, DataFileHeader().MakeIndexHeader(), {Record(1, 1)}, &error));
    EXPECT_EQ(testenv::ReadAll(index), QByteArray("user index"));
    CRttFile rtt;
    EXPECT_FALSE(rtt.Save(data, &error));
    EXPECT_EQ(testenv::ReadAll(data), QByteArray("user data"));
}

CRttFile TwoChannelTable()
{
    CRttFile t;
    t.fileHeader.magic = HOUR_TABLE_MAGIC;
    t.fileHeader.SetExtension("rtt");
    t.header.magic = RTT_HEADER_MAGIC;
    // One 60-byte minute map per channel; two channels put the segments at SegmentsOffset(2).
    t.minuteMaps.assign(2, CRttFile::MinuteMap{});
    t.minuteMaps[0][0] = REC_KIND_NORMAL;
    t.minuteMaps[1][59] = REC_KIND_EVENT | REC_KIND_GSENSOR;
    t.segments = {{7, 0, 1715670000, 1715670059}, {8, 0, 1715670060, 1715670119}};
    return t;
}

TEST(HourTable, SegmentsFollowTheMinuteMapsOfEveryChannel)
{
    // 48 bytes of headers plus 60 bytes per channel: 48 + 2 * 60 = 168.
    EXPECT_EQ(CRttFile::SegmentsOffset(2), 168);
    const CRttFile t = TwoChannelTable();
    QByteArray bytes = t.ToBytes();
    // Each segment is 24 bytes, written straight after the last minute map.
    ASSERT_EQ(bytes.size(), 168 + 2 * 24);
    EXPECT_EQ(quint8(bytes[44]), 2) << "channel count";
    EXPECT_EQ(quint8(bytes[48]), REC_KIND_NORMAL) << "channel 0, minute 0";
    // Channel 1's map starts 60 bytes after channel 0's, at 48 + 60.
    EXPECT_EQ(quint8(bytes[48 + 60 + 59]), REC_KIND_EVENT | REC_KIND_GSENSOR) << "channel 1, minute 59";
    EXPECT_EQ(bytes.mid(168, 24), t.segments[0].ToBytes());

    // Ten bytes are less than one 24-byte segment.
    bytes += QByteArray(10, 'z'); // a partial segment is ignored
    CRttFile back;
    ASSERT_TRUE(back.Parse(bytes)) << qPrintable(back.Error());
    EXPECT_EQ(back.fileHeader, t.fileHeader);
    EXPECT_EQ(back.minuteMaps, t.minuteMaps);
    EXPECT_EQ(back.segments, t.segments);
}

TEST(HourTable, DamagedTablesAreRefusedWithAReason)
{
    QByteArray tooManyMaps = TwoChannelTable().ToBytes();
    // 255 channels would need 48 + 255 * 60 = 15348 bytes, more than the table holds, so Parse
    // must refuse them before reading maps.
    tooManyMaps[44] = char(255);
    QByteArray badMagic = TwoChannelTable().ToBytes();
    badMagic[36] = 0;
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "shorter than its headers"},
        {"headers cut", TwoChannelTable().ToBytes().left(47), "shorter than its headers"},
        {"more maps than bytes", tooManyMaps, "255 channels"},
        {"header magic", badMagic, "magic"},
        {"a data file", DataFileHeader().ToBytes() + DataHeader().ToBytes(), "magic"},
    };
    for (const auto& c : cases) {
        CRttFile t;
        EXPECT_FALSE(t.Parse(c.bytes)) << c.what;
        EXPECT_TRUE(t.Error().contains(QLatin1String(c.reason))) << c.what << ": " << qPrintable(t.Error());
        // A refused Parse leaves no maps or segments behind.
        EXPECT_TRUE(t.minuteMaps.empty() && t.segments.empty());
    }
}

} // namespace
