// Feeds arbitrary bytes to the frame index reader: as bytes in memory, and as the .mdx of a
// recording whose data file is whole, through every load.
#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/store/CIndexFile.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/RecordingLayout.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A small valid data file beside the fuzzed index, written once.
QString DataPath()
{
    // Static, so the temporary directory and the data file in it outlive every run; only the
    // fuzzed index beside it is rewritten each time.
    static QTemporaryDir dir;
    // Runs once per process and writes eight records whose type cycles 1 to 4 and whose second
    // advances every fourth record, so record 5 has type 2, second start+1 and 500 ms; each type-1
    // record is the one marked as a key picture.
    static const QString data = [] {
        const QString path = dir.filePath(QStringLiteral("0000000001_20240510_120000_001.mdt"));
        QV_FileHeader fh;
        fh.magic = DATA_FILE_MAGIC;
        QV_DataHeader dh;
        dh.magic = DATA_HEADER_MAGIC;
        dh.channelCount = 1;
        CDataFileWriter w;
        w.Create(path, QString(), fh, dh);
        for (int i = 0; i < 8; ++i) {
            QV_FrameHeader h;
            h.magic = FRAME_HEADER_MAGIC;
            h.type = quint8(1 + i % 4);
            h.seconds = 1715342400 + quint32(i / 4);
            h.milliseconds = quint16(i * 100);
            h.pictureKind = i % 4 == 0 ? FRAME_KIND_I : FRAME_KIND_P;
            w.WriteRecord(h, QByteArray(40, char(i)));
        }
        w.Close();
        return path;
    }();
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    CIndexFile index;
    // The bytes are parsed in memory first, with no data file involved, and the result is not
    // looked at.
    index.Parse(bytes);

    const QString dataPath = DataPath();
    // Swaps the last three letters, so ..._001.mdt becomes ..._001.mdx beside the data file.
    const QString indexPath = dataPath.left(dataPath.size() - 3) + QStringLiteral("mdx");
    QFile f(indexPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return 0;
    f.close();
    CInfoFrameIdx idx;
    // Modes 0 and 1 each set one of LoadIndex's two flags, mode 2 sets neither, and mode 3 takes
    // the export load; Reset clears what the previous load left.
    for (int mode = 0; mode < 4; ++mode) {
        idx.Reset();
        const int loaded = mode == 3 ? idx.LoadIndexForExport(dataPath, FrameIndexOptions{})
                                     : idx.LoadIndex(dataPath, mode == 0 ? 1 : 0, mode == 1 ? 1 : 0, FrameIndexOptions{});
        if (!loaded)
            continue;
        idx.ResetCursors(2);
        idx.ResetCursors(1);
        // Searches and payload reads at the times and offsets the fuzzed index names.
        const qint64 t = idx.StartTime() + 700;
        SYSTEMTIME when{};
        idx.SeekToTime(t, when);
        idx.SeekAudio(0, when);
        // i starts at -1 so each search and read also gets an index before the first, the cap of
        // 64 bounds the work a huge count would cause, and i & 1 alternates the last argument of
        // the key frame search.
        for (int i = -1; i < std::min(idx.Count(), 64); ++i) {
            idx.FindNextKeyFrame(i, 0, t, i & 1);
            idx.FindPrevVideo(i + 1, 0);
            idx.FindPrevVideoNear(0, i + 1, t);
            idx.FindNextAudio(0, i);
            idx.ReadVideoFrame(i, 0);
            idx.ReadAudioPayload(0, i);
        }
        idx.FindExternalAtTime(t / 1000);
        idx.ReadExternalRecord(-1);
        quint8 block[256];
        idx.ReadAudioFrame(0, block, sizeof block);
        idx.SetAudioSeekFlag(1);
        idx.CollectAudioFrames(0, t);
        // Called a second time so it runs on the state the first call and the seek flag left.
        idx.CollectAudioFrames(0, t);
    }
    return 0;
}
