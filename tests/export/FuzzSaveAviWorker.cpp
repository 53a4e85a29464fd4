// The video export's worker over a damaged recording: the input is the data file, indexed as the
// export indexes it, then cut by an amount its last byte gives; the whole recording is exported
// with sound to an output that only counts. The worker must end with a result, never crash or
// read past the file. (The encoder is left out: each run stays cheap.)
#include "roadlens/export/SaveAviThreadProc.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "support/FuzzRecording.h"

#include <QFile>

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
    int DecodeVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record) override
    {
        return WriteVideoFrame(data, size, record);
    }
    int WriteAudioFrameAt(std::int64_t, const std::uint8_t* data, int size) override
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
    const QString path = fuzzrecording::Write(data, size);
    CInfoFrameIdx probe;
    if (path.isEmpty() || probe.LoadIndexForExport(path, FrameIndexOptions{}) != 1)
        return 0;
    SaveAviJob job;
    job.recordingPath = path;
    job.folder = fuzzrecording::Folder().path();
    job.name = QStringLiteral("clip");
    job.startSecond = probe.StartTime() / 1000;
    job.endSecond = probe.EndTime() / 1000 + 1;
    job.audio = true;
    job.overlayMask = 0x1FFF;
    fuzzrecording::Cut(path, data, size);
    CountingOutput output;
    NoSink sink;
    std::atomic<bool> stop{false};
    const SaveAviOutcome outcome = SaveAviThreadProc(job, output, stop, sink);
    if (!outcome.path.isEmpty())
        QFile::remove(outcome.path);
    return 0;
}
