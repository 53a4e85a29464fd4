#pragma once
// Backups made by the real writer from a generated recording of 40 seconds whose clock runs at
// UTC+2, below a backup folder whose path holds "txt" and ".mdt" in its folder names:
//
//   <root>/keep.mdt txt/backups txt/
//     Accident/  0000000000_20240514_090000_001@Late@Copy.txt   a copy of A named for 09:00:00
//                A  ..._085732_001@V-1@Anna.txt       08:57:32-08:57:35  memo "First"   mask n = 1
//                B  ..._085732_001~00001@V-1@Anna.txt 08:57:32-08:57:34  memo "Second"  mask n = 2
//                C  ..._085740_001@V-2@Ben.txt        08:57:40-08:57:42  memo "Third"   mask n = 3
//     City/      D  ..._085750_001@V-3@Cleo.txt       08:57:50-08:57:52  memo "Fourth"  mask n = 4
//
// Mask n: camera 1's cells of rows 12..28, columns 8n-6..8n+1. Rows of Accident in name order: the late copy, A, B, C. The late copy's files are A's, so its
// header times are A's.
#include "roadlens/media/backup/BackupSets.h"
#include "roadlens/media/backup/CBackupWriter.h"
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/app/QV_PrivacyMask.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/log.h>
}

namespace backupfixture {

class NoProgress : public IBackupProgress {
public:
    void CategoryCreated(const QString&) override {}
    void CopyingChanged(bool) override {}
    void SetProgressRange(int) override {}
    void SetProgressPos(int) override {}
};

struct Backups {
    testenv::ScratchDir dir;
    cardgen::CardManifest manifest;
    QString root;     // the backup folder
    QStringList memos; // A, B, C, D
    QString error;

    QString Accident() const { return QDir(root).filePath(QStringLiteral("Accident")); }
    QString City() const { return QDir(root).filePath(QStringLiteral("City")); }

    bool Make()
    {
        cardgen::Scenario s;
        s.seed = 30;
        s.start = SYSTEMTIME{2024, 5, 0, 14, 8, 57, 30, 0};
        s.utcOffsetMinutes = 120;
        s.durationSeconds = 40;
        s.width = 352;
        s.height = 240;
        s.fps = 2;
        s.gop = 2;
        s.gpsRate = 1;
        s.channels = 1;
        s.eventCount = 0;
        s.picture = cardgen::PictureSource::Drive; // a scene, so the mosaic shows
        s.layout = cardgen::Layout::Flat;
        av_log_set_level(AV_LOG_ERROR);
        if (!cardgen::GenerateCard(s, dir.File(QStringLiteral("card")), &error, &manifest))
            return false;
        root = dir.File(QStringLiteral("keep.mdt txt/backups txt"));
        if (!QDir().mkpath(root)) {
            error = "mkpath " + root;
            return false;
        }
        QStringList paths;
        for (const cardgen::ManifestRecording& r : manifest.recordings)
            paths << r.dataPath;
        CInfoFrameIdx playing;
        if (playing.LoadIndex(paths[0], 1, 0, FrameIndexOptions{}) != 1) {
            error = playing.Error();
            return false;
        }
        struct One { const char* category; int from, to; const char* vehicle; const char* driver; const char* title; };
        const One ones[] = {{"Accident", 32, 35, "V-1", "Anna", "First"},
                            {"Accident", 32, 34, "V-1", "Anna", "Second"},
                            {"Accident", 40, 42, "V-2", "Ben", "Third"},
                            {"City", 50, 52, "V-3", "Cleo", "Fourth"}};
        NoProgress progress;
        int n = 0;
        for (const One& one : ones) {
            CBackupWriter writer(progress, [paths](const QString& path) {
                const qsizetype i = paths.indexOf(path);
                return i >= 0 ? paths.mid(i + 1) : QStringList();
            }, nullptr, [](const QString&) {});
            BackupRequest r;
            r.backupFolder = root;
            r.category = QString::fromLatin1(one.category);
            r.vehicle = QString::fromLatin1(one.vehicle);
            r.driver = QString::fromLatin1(one.driver);
            r.memoTitle = QString::fromLatin1(one.title);
            r.memo = QStringLiteral("line one\nline two");
            r.rangeStart = SYSTEMTIME{2024, 5, 0, 14, 8, 57, uint16_t(one.from), 0};
            r.rangeEnd = SYSTEMTIME{2024, 5, 0, 14, 8, 57, uint16_t(one.to), 999};
            r.following = paths.mid(1);
            // A block of cells that moves right from backup to backup.
            QV_PrivacyMask mask;
            ++n;
            for (int row = 12; row < 29; ++row)
                for (int col = 8 * n - 6; col < 8 * n + 2; ++col)
                    mask.SetMasked(row, col, true);
            if (!mask.ToTable(r.mask, 0)) {
                error = "mask";
                return false;
            }
            if (writer.Run(r, playing) != BACKUP_RESULT_DONE || writer.Files().size() != 4) {
                error = writer.Error();
                return false;
            }
            memos << writer.Files()[2];
        }
        // The late copy: A's four files under a name that sorts first and carries a later time.
        const QString late = QStringLiteral("0000000000_20240514_090000_001");
        const QStringList a = BackupSetFiles(Set(0));
        const QStringList to = {late + ".mdt", late + ".mdx", late + "@Late@Copy.txt", late + "@Late@Copy.ini"};
        for (int i = 0; i < 4; ++i)
            if (!QFile::copy(a[i], QDir(Accident()).filePath(to[i]))) {
                error = "copy " + a[i];
                return false;
            }
        return true;
    }

    // The set of memo k (0..3) with its paths, as the listing finds it.
    BackupSet Set(int k) const
    {
        BackupSet set;
        set.memoPath = memos[k];
        const QString title = ParseBackupMemoName(QFileInfo(memos[k]).fileName()).title;
        set.dataPath = QFileInfo(memos[k]).dir().filePath(title + ".mdt");
        return set;
    }
};

} // namespace backupfixture
