/*
 * Puts two lambdas into the frame's dialog slots. Each builds its dialog's context from the
 * captured objects when the command runs and shows the dialog modally over the window. Because the
 * objects are captured by reference, they must outlive the slots.
 */
#include "BackupViewDialog.h"

#include "CListWindows.h"
#include "CPlaybackHandler.h"
#include "FrameDialogs.h"
#include "platform/Folders.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/media/backup/CDlgBackup.h"
#include "roadlens/media/backup/CDlgBackupView.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/store/RecordingLookup.h"

void InstallBackupDialogs(FrameDialogs& dialogs, QWidget& window, CRoadlensApp& app, CPlaybackHandler& playback,
                          CListWindows& lists, IFrameIndexHost& indexHost, const platform::IVolumeInfo* volumes)
{
    // Backup of a time range of the playing recording; its writer walks on through the list shown.
    dialogs.backup = [&window, &app, &playback, &lists, &indexHost, volumes] {
        // The recording, position and place are read at each call, so the backup follows what
        // plays at that moment.
        CPanelSearch* search = playback.SearchPanel();
        CDlgBackup::Context context;
        context.playing = &search->Manager().Index();
        context.position = search->Playback().Position();
        context.shown = PicturePlace::Of(context.playing->GetFilePath(), search->Manager().CurrentRecord().header);
        context.settings = &app.settings;
        // The panel's model is taken at call time; the writer asks it for the recordings that
        // follow a given path.
        context.following = [panel = &lists.Panel()->Model()](const QString& path) {
            return FindFollowingRecordingFiles(panel, path);
        };
        context.host = &indexHost;
        context.volumes = volumes;
        CDlgBackup dialog(std::move(context), &window);
        dialog.exec();
    };
    // OK hands the checked backups to the recording list panel, which opens the first.
    dialogs.backupView = [&window, &app, &lists, volumes] {
        CDlgBackupView::Context context;
        context.settings = &app.settings;
        context.panel = lists.Panel();
        context.showPanel = [&window, &lists] { lists.ShowPanel(window); };
        context.documents = platform::DocumentsFolder();
        context.volumes = volumes;
        CDlgBackupView dialog(std::move(context), &window);
        // True only when the browser ends with OK.
        return dialog.exec() == QDialog::Accepted;
    };
}
