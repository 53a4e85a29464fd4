#include "BackupViewDialog.h"

#include "CListWindows.h"
#include "CMainFrame.h"
#include "platform/Folders.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/media/backup/CDlgBackupView.h"

void InstallBackupView(CMainFrame& frame, CRoadlensApp& app, const platform::IVolumeInfo* volumes)
{
    // OK hands the checked backups to the recording list panel, which opens the first.
    frame.Commands().Dialogs().backupView = [&frame, &app, volumes] {
        CDlgBackupView::Context context;
        context.settings = &app.settings;
        context.panel = frame.RecordingListPanel();
        context.showPanel = [&frame] { frame.ListWindows().ShowPanel(frame); };
        context.documents = platform::DocumentsFolder();
        context.volumes = volumes;
        CDlgBackupView dialog(std::move(context), &frame);
        return dialog.exec() == QDialog::Accepted;
    };
}
