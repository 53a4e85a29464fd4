#include "ExportDialogs.h"

#include "CMainFrame.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/export/CDlgSaveAVI.h"
#include "roadlens/export/CDlgSaveJPG.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/RecordingLookup.h"

void InstallExportDialogs(CMainFrame& frame, CRoadlensApp& app)
{
    FrameDialogs& dialogs = frame.Commands().Dialogs();
    dialogs.saveAvi = [&frame, &app](const SYSTEMTIME& start) {
        CPanelSearch* search = frame.SearchPanel();
        if (!search)
            return;
        const CInfoFrameIdx& playing = search->Manager().Index();
        CDlgSaveAVI::Context context;
        context.settings = &app.settings;
        context.recordingPath = playing.GetFilePath();
        context.lastVideo = MsToSystemTime(playing.EndTime());
        context.options = CMgrLocalSearch::IndexOptions(&app.settings);
        context.host = &frame;
        const CDlgSDList* panel = frame.RecordingListPanel();
        const IRecordingLists* lists = panel ? &panel->Model() : nullptr;
        context.nextRecording = [lists](const QString& path) { return FindNextRecordingFile(lists, path); };
        context.overlay = MovieOverlaySettings::From(app.settings, app.fonts, frame.Media().UseBackupMask());
        CDlgSaveAVI dialog(std::move(context), start, &frame);
        dialog.exec();
    };
    dialogs.saveJpg = [&frame, &app] {
        CPanelSearch* search = frame.SearchPanel();
        CPanelPane* panes = frame.PanePanel();
        if (!search || !panes)
            return;
        const CInfoFrameIdx& playing = search->Manager().Index();
        CDlgSaveJPG::Context context;
        context.settings = &app.settings;
        context.panes = panes;
        if (panes->Pane(0))
            context.entry = panes->Pane(0)->CurrentRecord();
        context.shownTime = search->Playback().Position();
        context.overlay = SnapshotOverlayContext::From(app.settings, SnapshotOverlayContext::ItemFont(app.fonts),
                                                       frame.Media().UseBackupMask(), playing.GetVehicleId(),
                                                       playing.GetUserId());
        CDlgSaveJPG dialog(std::move(context), &frame);
        dialog.exec();
    };
}
