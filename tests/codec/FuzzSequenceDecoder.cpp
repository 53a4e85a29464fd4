// Feeds arbitrary bytes, cut into a few H.264 pictures at their start codes, to the sequence
// decoder as a recording of one channel: forward play, backward steps, seeks, on the caller's
// thread and on the worker, across a change of event phase and of picture size. The first byte
// picks those variants; the rest is searched for pictures (a whole data file is a good seed).
#include "roadlens/store/CDataFileWriter.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/codec/CSequenceDecoder.h"
#include "roadlens/store/FrameIndexOptions.h"
#include "roadlens/store/RecordingLayout.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// A few pictures: each one decoded costs several ms under the sanitizers.
constexpr int kMaxPictures = 4;

struct Picture {
    QByteArrayView bytes;
    bool key = false;
};

// A picture starts at an access unit delimiter, a sequence parameter set or the first slice
// (first_mb_in_slice 0) after the current picture's slice.
std::vector<Picture> Split(const uint8_t* d, size_t n)
{
    std::vector<Picture> out;
    size_t begin = 0;
    bool open = false, slice = false, key = false;
    const auto close = [&](size_t end) {
        if (open)
            out.push_back({QByteArrayView(reinterpret_cast<const char*>(d) + begin, qsizetype(end - begin)), key});
    };
    for (size_t i = 0; i + 4 < n && out.size() < size_t(kMaxPictures); ++i) {
        if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1)
            continue;
        const int type = d[i + 3] & 0x1F;
        const bool isSlice = (type == 1 || type == 5) && (d[i + 4] & 0x80);
        const size_t at = i > 0 && d[i - 1] == 0 ? i - 1 : i;
        if ((type == 7 || type == 9 || isSlice) && (!open || slice)) {
            close(at);
            begin = at;
            open = true;
            slice = key = false;
        }
        if (type == 1 || type == 5)
            slice = true;
        if (type == 5)
            key = true;
    }
    if (out.size() < size_t(kMaxPictures))
        close(n);
    return out;
}

QTemporaryDir* g_dir = nullptr;

struct Player {
    explicit Player(CInfoFrameIdx& idx, CSequenceDecoder::Options options) : idx(idx), decoder(0, options)
    {
        decoder.SetReadyCallback([this] {
            std::lock_guard lock(m);
            ready = true;
            wake.notify_all();
        });
        decoder.SetIndex(&idx);
    }
    void Show(int entry, bool seek)
    {
        QByteArray payload;
        if (!idx.ReadPayloadCopy(entry, payload))
            return;
        const QV_FrameIdx& e = idx.Entries()[size_t(entry)];
        auto o = seek ? decoder.Seek(payload, e) : decoder.Decode(payload, e);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (o == CSequenceDecoder::Outcome::Pending && std::chrono::steady_clock::now() < deadline) {
            std::unique_lock lock(m);
            wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return ready; });
            ready = false;
            lock.unlock();
            o = decoder.TakeReady();
        }
    }
    CInfoFrameIdx& idx;
    std::mutex m;
    std::condition_variable wake;
    bool ready = false;
    CSequenceDecoder decoder; // last: joined before the rest goes
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Rebuilt indexes go to a temporary folder of this process only: making an index clears it.
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/rl-fuzz-decoder-XXXXXX"));
    const QString temp = g_dir->filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    qputenv("TMPDIR", QFile::encodeName(temp));
    // Each input opens codecs; starting their slice threads would cost more than the decoding.
    av_cpu_force_count(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const std::vector<Picture> pictures = Split(data + 1, size - 1);
    if (pictures.empty())
        return 0;

    const QString dataPath = g_dir->filePath(QStringLiteral("0000000001_20240510_120000_001.mdt"));
    const QString indexPath = g_dir->filePath(QStringLiteral("0000000001_20240510_120000_001.mdx"));
    QFile::remove(dataPath);
    QFile::remove(indexPath);
    {
        QV_FileHeader fh;
        fh.magic = DATA_FILE_MAGIC;
        QV_DataHeader dh;
        dh.magic = DATA_HEADER_MAGIC;
        dh.channelCount = 1;
        CDataFileWriter w;
        if (!w.Create(dataPath, indexPath, fh, dh))
            return 0;
        for (int i = 0; i < int(pictures.size()); ++i) {
            QV_FrameHeader h;
            h.magic = FRAME_HEADER_MAGIC;
            h.type = FRAME_VIDEO;
            h.seconds = 1715342400 + quint32(i / 4);
            h.milliseconds = quint16(i % 4 * 250);
            h.pictureKind = pictures[size_t(i)].key ? FRAME_KIND_I : FRAME_KIND_P;
            const bool small = (mode & 4) && i >= int(pictures.size()) / 2;
            h.width = small ? 176 : 352;
            h.height = small ? 120 : 240;
            h.eventPhase = (mode & 2) && i >= int(pictures.size()) / 2 ? 1 : 0;
            w.WriteRecord(h, pictures[size_t(i)].bytes);
        }
        if (!w.Close())
            return 0;
    }

    CInfoFrameIdx idx;
    if (!idx.LoadIndex(dataPath, 1, 0, FrameIndexOptions{}))
        return 0;
    std::vector<int> video;
    for (int i = 0; i < idx.Count(); ++i)
        if (idx.Entries()[size_t(i)].header.type == FRAME_VIDEO)
            video.push_back(i);
    if (video.empty())
        return 0;

    CSequenceDecoder::Options options;
    if (mode & 1)
        options.syncDecodeMs = 0; // every out-of-order decode on the worker
    if (mode & 8)
        options.cacheBudget = 300000; // about two pictures
    Player player(idx, options);
    const int n = int(video.size());
    for (int i = 0; i < n; ++i)
        player.Show(video[size_t(i)], false);
    for (int i = n - 2; i >= 0; --i)
        player.Show(video[size_t(i)], false);
    player.Show(video[size_t(n / 2)], true);
    for (int i = n / 2 + 1; i < n; ++i)
        player.Show(video[size_t(i)], false);
    player.decoder.Clear();
    player.Show(video[size_t(n - 1)], true);
    player.Show(video[0], false);
    player.decoder.SetIndex(nullptr);
    return 0;
}
