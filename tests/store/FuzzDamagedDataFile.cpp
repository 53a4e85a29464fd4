// A recording's data file damaged under its whole, valid index, as a failing card leaves one:
// bytes overwritten or zeroed, stretches of another place copied in, bytes put in or taken out
// (every record after them off its indexed place), the file cut. The input is a list of such
// damages to a fixed recording (two cameras, sound, positions, tachograph records, a header block
// of a resumed recording in the middle); its index stays as written. Every load reads it, then
// the searches and payload reads run over what they hold.
#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/FuzzInputFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

struct Recording {
    QString data;
    QByteArray bytes; // the data file as written, which its index describes
};

// Written once: the data file and its index; the index is never touched again.
const Recording& Reference()
{
    static QTemporaryDir dir;
    static const Recording r = [] {
        Recording out;
        out.data = dir.filePath(QStringLiteral("0000000001_20240510_120000_001.mdt"));
        QV_FileHeader fh;
        fh.magic = DATA_FILE_MAGIC;
        fh.startSeconds = 1715342400;
        fh.SetExtension("mdt");
        QV_DataHeader dh;
        dh.magic = DATA_HEADER_MAGIC;
        dh.channelCount = 2;
        dh.SetChannelFrameRate(0, 10);
        CDataFileWriter w;
        w.Create(out.data, dir.filePath(QStringLiteral("0000000001_20240510_120000_001.mdx")), fh, dh);
        for (int i = 0; i < 60; ++i) {
            if (i == 30)
                w.WriteHeaderBlock(fh, dh);
            const qint64 ms = 1715342400000 + i * 100;
            auto put = [&](quint8 type, quint8 channel, int size) {
                QV_FrameHeader h;
                h.magic = FRAME_HEADER_MAGIC;
                h.deviceType = 3;
                h.type = type;
                h.channel = channel;
                h.seconds = quint32(ms / 1000);
                h.milliseconds = quint16(ms % 1000);
                h.utcOffsetMinutes = 120;
                h.eventFlags = i == 25 ? EVENT_SHOCK : 0;
                if (type == FRAME_VIDEO) {
                    h.pictureKind = i % 10 == 0 ? FRAME_KIND_I : FRAME_KIND_P;
                    h.width = 352;
                    h.height = 240;
                }
                if (type == FRAME_EXTERNAL)
                    h.externalType = EXTERNAL_TYPE_B;
                w.WriteRecord(h, QByteArray(size, char(i * 7 + type)));
            };
            put(FRAME_VIDEO, 0, 60 + (i * 37) % 200);
            put(FRAME_VIDEO, 1, 40 + (i * 53) % 120);
            put(FRAME_AUDIO, 0, 800);
            if (i % 5 == 0)
                put(FRAME_GPS, 0, 0);
            if (i % 10 == 0)
                put(FRAME_EXTERNAL, 0, 40);
        }
        w.Close();
        QFile f(out.data);
        if (f.open(QIODevice::ReadOnly))
            out.bytes = f.readAll();
        return out;
    }();
    return r;
}

// The damages the input gives, four bytes each (and the bytes an overwrite takes): kind, a place
// in the file (16 bits over its length), a length.
QByteArray Damaged(QByteArray file, const uint8_t* data, size_t size)
{
    size_t i = 0;
    auto next = [&]() -> int { return i < size ? data[i++] : 0; };
    auto place = [&] {
        const int low = next();
        const int high = next();
        return qsizetype(qint64(low | high << 8) * file.size() / 65536);
    };
    for (int steps = 0; i + 4 <= size && steps < 32 && !file.isEmpty(); ++steps) {
        const int kind = next() % 6;
        const qsizetype at = place();
        const int n = next();
        switch (kind) {
        case 0: // overwritten with bytes of the input
            for (int k = 0; k < n && at + k < file.size(); ++k)
                file[at + k] = char(next());
            break;
        case 1: { // zeroed, as a block a card never wrote
            const qsizetype length = std::min<qsizetype>(n * 16, file.size() - at);
            file.replace(at, length, QByteArray(length, '\0'));
            break;
        }
        case 2: // cut
            file.truncate(at);
            break;
        case 3: { // a stretch of another place copied in (old bytes, a cross-linked cluster)
            const qsizetype from = place();
            const qsizetype length = std::min({qsizetype(n) * 16, file.size() - at, file.size() - from});
            file.replace(at, length, file.mid(from, length));
            break;
        }
        case 4: // bytes put in: what follows is no longer where the index says
            file.insert(at, QByteArray(n + 1, char(next())));
            break;
        case 5: // bytes taken out
            file.remove(at, n + 1);
            break;
        }
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Recording& r = Reference();
    const QByteArray file = Damaged(r.bytes, data, size);
    if (!fuzzfile::Write(r.data, reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())))
        return 0;

    CInfoFrameIdx idx;
    for (int mode = 0; mode < 4; ++mode) {
        idx.Reset();
        const int loaded = mode == 3 ? idx.LoadIndexForExport(r.data, FrameIndexOptions{})
                                     : idx.LoadIndex(r.data, mode == 0 ? 1 : 0, mode == 1 ? 1 : 0, FrameIndexOptions{});
        idx.DataFileChanged();
        if (!loaded)
            continue;
        idx.ResetCursors(2);
        idx.ResetCursors(1);
        const qint64 t = idx.StartTime() + 2500;
        SYSTEMTIME when{};
        idx.SeekToTime(t, when);
        idx.SeekAudio(0, when);
        QByteArray copy;
        for (int i = -1; i < std::min(idx.Count(), 400); ++i) {
            idx.FindNextKeyFrame(i, 0, t, i & 1);
            idx.FindPrevVideo(i + 1, 0);
            idx.FindNextAudio(0, i);
            idx.ReadVideoFrame(i, 0);
            idx.ReadVideoFrame(i, 1);
            idx.ReadAudioPayload(0, i);
            idx.ReadPayloadCopy(i, copy);
        }
        idx.FindExternalAtTime(t / 1000);
        idx.ReadExternalRecord(-1);
        quint8 block[256];
        idx.ReadAudioFrame(0, block, sizeof block);
        idx.SetAudioSeekFlag(1);
        idx.CollectAudioFrames(0, t);
    }
    return 0;
}
