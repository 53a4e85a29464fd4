/*
 * Each export slot is a lambda holding references to the frame's parts, so it gathers its context
 * only when the command runs. That context is the search panel's index and current record, the
 * settings, the fonts and the mask choice. The dialog then runs modally over the main window. Both
 * commands do nothing while the playback handler has no search panel, and the still export also
 * needs the pane panel.
 */
#include "ExportDialogs.h"

#include "CListWindows.h"
#include "COpenMedia.h"
#include "CPlaybackHandler.h"
#include "FrameDialogs.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/export/CDlgSaveAVI.h"
#include "roadlens/export/CDlgSaveJPG.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/RecordingLookup.h"

void InstallExportDialogs(FrameDialogs& dialogs, QWidget& window, CRoadlensApp& app, const COpenMedia& media,
                          CPlaybackHandler& playback, CListWindows& lists, IFrameIndexHost& indexHost)
{
    dialogs.saveAvi = [&window, &app, &media, &playback, &lists, &indexHost](const SYSTEMTIME& start) {
        CPanelSearch* search = playback.SearchPanel();
        if (!search)
            return;
        const CInfoFrameIdx& playing = search->Manager().Index();
        CDlgSaveAVI::Context context;
        context.settings = &app.settings;
        context.recordingPath = playing.GetFilePath();
        context.lastVideo = MsToSystemTime(playing.EndTime());
        context.shown = PicturePlace::Of(playing.GetFilePath(), search->Manager().CurrentRecord().header);
        context.options = CMgrLocalSearch::IndexOptions(&app.settings);
        context.host = &indexHost;
        const CDlgSDList* panel = lists.Panel();
        // The list panel may be absent, and the following-file lookup is then handed null lists.
        const IRecordingLists* lists = panel ? &panel->Model() : nullptr;
        context.following = [lists](const QString& path) { return FindFollowingRecordingFiles(lists, path); };
        // The player's index is emptied only when its card goes.
        context.playingClosed = [&playing] {
            QV_FrameIdx first;
            // One entry is asked for from position 0. A count of zero means the index holds
            // nothing, which is taken as the playing recording having been closed.
            return playing.EntriesAt(0, 1, &first) == 0;
        };
        context.overlay = MovieOverlaySettings::From(app.settings, app.fonts, media.UseBackupMask());
        CDlgSaveAVI dialog(std::move(context), start, &window);
        dialog.exec();
    };
    dialogs.saveJpg = [&window, &app, &media, &playback] {
        CPanelSearch* search = playback.SearchPanel();
        CPanelPane* panes = playback.PanePanel();
        if (!search || !panes)
            return;
        const CInfoFrameIdx& playing = search->Manager().Index();
        CDlgSaveJPG::Context context;
        context.settings = &app.settings;
        context.panes = panes;
        // Without pane 0 the entry keeps its default value.
        if (panes->Pane(0))
            context.entry = panes->Pane(0)->CurrentRecord();
        // The shown time is the search playback's position at the moment the command runs.
        context.shownTime = search->Playback().Position();
        context.overlay = SnapshotOverlayContext::From(app.settings, SnapshotOverlayContext::ItemFont(app.fonts),
                                                       media.UseBackupMask(), playing.GetVehicleId(),
                                                       playing.GetUserId());
        CDlgSaveJPG dialog(std::move(context), &window);
        dialog.exec();
    };
}
