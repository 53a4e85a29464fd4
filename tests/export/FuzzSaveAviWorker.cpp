// The video export's worker over a damaged recording: the input is the data file, indexed as the
// export indexes it, then cut by an amount its last byte gives; the whole recording is exported
// with sound to an output that only counts. The worker must end with a result, never crash or
// read past the file. (The encoder is left out: each run stays cheap.)
#include "roadlens/export/SaveAviThreadProc.h"
#include "roadlens/store/CInfoFrameIdx.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct CountingOutput : IMovieOutput {
    int Open(const QString& fileName, int, int, int, int) override
    {
        QFile f(fileName);
        return f.open(QIODevice::WriteOnly) && f.write("m", 1) == 1 ? 1 : 0;
    }
    void SetOverlayText(std::uint32_t, const QString&, const QString&) override {}
    int WriteVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader&) override
    {
        volatile std::uint8_t touch = size > 0 && data ? data[size - 1] : 0;
        (void)touch;
        return 1;
    }
    int WriteAudioFrame(const std::uint8_t* data, int size) override
    {
        volatile std::uint8_t touch = size > 0 && data ? data[size - 1] : 0;
        (void)touch;
        return 1;
    }
    int FlushVideo() override { return 1; }
    int Close() override { return 1; }
};

struct NoSink : ISaveAviSink {
    void Begin(int) override {}
    void Progress(int, int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0000000001_20240510_120000_001.mdt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    f.close();
    CInfoFrameIdx probe;
    if (probe.LoadIndexForExport(path, FrameIndexOptions{}) != 1)
        return 0;
    SaveAviJob job;
    job.recordingPath = path;
    job.folder = dir.path();
    job.name = QStringLiteral("clip");
    job.startSecond = probe.StartTime() / 1000;
    job.endSecond = probe.EndTime() / 1000 + 1;
    job.audio = true;
    job.overlayMask = 0x1FFF;
    if (size > 0 && data[size - 1] % 4 == 0)
        QFile::resize(path, qint64(size) - qint64(data[size - 1]) * 16);
    CountingOutput output;
    NoSink sink;
    std::atomic<bool> stop{false};
    const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, sink);
    if (!outcome.path.isEmpty())
        QFile::remove(outcome.path);
    return 0;
}
