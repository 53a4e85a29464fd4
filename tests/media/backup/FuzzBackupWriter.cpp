// The backup writer over a damaged recording: the input is the data file, indexed as the player
// indexes it; then the file is cut by an amount the input's last byte gives, as a card pulled
// mid-copy would leave it, and the whole recording is backed up. The run must end with a
// result, leave a whole backup or none, and never read or write outside its files.
#include "roadlens/media/backup/CBackupWriter.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "common/core/TimeBase.h"
#include "support/FuzzRecording.h"

#include <QFile>

namespace {

class NoProgress : public IBackupProgress {
public:
    void CategoryCreated(const QString&) override {}
    void CopyingChanged(bool) override {}
    void SetProgressRange(int) override {}
    void SetProgressPos(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzrecording::Write(data, size);
    CInfoFrameIdx playing;
    if (path.isEmpty() || playing.LoadIndex(path, 1, 0, FrameIndexOptions{}) != 1)
        return 0;
    fuzzrecording::Cut(path, data, size);

    NoProgress progress;
    CBackupWriter writer(progress, {}, nullptr, [](const QString&) {});
    BackupRequest request;
    request.backupFolder = fuzzrecording::Folder().path();
    request.category = QStringLiteral("backups");
    request.vehicle = QStringLiteral("V");
    request.driver = QStringLiteral("D");
    request.rangeStart = MsToSystemTime(playing.StartTime());
    request.rangeEnd = MsToSystemTime(playing.EndTime());
    writer.SetBlockSize(4096);
    writer.Run(request, playing);
    for (const QString& file : writer.Files())
        QFile::remove(file);
    return 0;
}
