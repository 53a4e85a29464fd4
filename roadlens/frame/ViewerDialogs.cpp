/*
 * Wires the viewer's dialog slots and builds the settings dialog's host. The host is a set of
 * lambdas, each holding references to one frame part. Through them the dialog closes data, sets
 * the audio gain and redraws the views. It also rereads list lines, toggles a tool button, lists
 * the windows to retext and reads the window layout. The viewer settings slot copies the parts
 * struct and builds a fresh host each time it runs.
 */
#include "ViewerDialogs.h"

#include "CAnalysisWindows.h"
#include "CDlgSetPrivacy.h"
#include "CDlgViewerSetting.h"
#include "CListWindows.h"
#include "COpenMedia.h"
#include "CPanelToolMenu.h"
#include "CPlaybackHandler.h"
#include "CSideWindows.h"
#include "FrameDialogs.h"
#include "roadlens/app/FramePlacement.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/pane/CPanelPane.h"

#include <QApplication>

namespace {

template <typename Window>
platform::HWND HandleOf(const Window* window)
{
    // A null window gives handle 0. The qualified call reaches CMessageWindow's Handle even if the
    // window type declares another Handle.
    return window ? window->platform::CMessageWindow::Handle() : 0;
}

} // namespace

CDlgViewerSetting::Host ViewerSettingHost(const ViewerDialogParts& parts)
{
    // The steps of OK and the language change's receivers in their order are the dialog's;
    // here is only where each reaches.
    CPlaybackHandler& playback = parts.playback;
    CSideWindows& side = parts.sideWindows;
    CListWindows& lists = parts.lists;
    CPanelToolMenu& menu = parts.toolMenu;
    FrameDialogs& dialogs = parts.dialogs;
    QWidget& window = parts.window;
    CDlgViewerSetting::Host host;
    host.closeData = [&playback] { playback.CloseData(); };
    host.setAudioGain = [&playback](float gain) { playback.G711().SetGain(gain); };
    host.repaintGsensor = [&side] {
        if (CDlgGsensor* gsensor = side.Gsensor(); gsensor && gsensor->isVisible())
            gsensor->Redraw();
    };
    CAnalysisWindows& analysis = parts.analysis;
    host.redrawViews = [&playback, &lists, &analysis] {
        // Every pane of the pane panel, channel 0 up to kPaneCount, is asked to redraw, and
        // missing panes are skipped.
        if (CPanelPane* panes = playback.PanePanel())
            for (int channel = 0; channel < CPanelPane::kPaneCount; ++channel)
                if (CPaneVideo* pane = panes->Pane(channel))
                    pane->RequestRedraw();
        if (CDlgSDList* panel = lists.Panel())
            panel->RefreshTexts();
        analysis.Redraw(); // the unit of the analysis windows' scales and summaries
    };
    host.readListLines = [&lists, &window](int displayTime, int dateFormat) {
        CDlgSDList* panel = lists.Panel();
        // Rereading reports over the active modal widget when there is one, and otherwise over the
        // main window.
        QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &window;
        // With no list panel there is nothing to reread, which counts as success; otherwise only
        // LinesRead::Read does.
        return !panel || panel->ReadLines({displayTime, dateFormat}, over) == CDlgSDList::LinesRead::Read;
    };
    host.enableDefaultFrame = [&menu](bool on) {
        if (CQVButton* button = menu.Button(CPanelToolMenu::ID_DEFAULTFRAME))
            button->setEnabled(on);
    };
    host.reloadTextReceivers = [&menu, &side, &lists, &dialogs] {
        const auto& eventSearch = dialogs.eventSearchWindow;
        // The event search window's handle comes from its slot and is 0 while the slot is unset.
        // Absent windows also give 0.
        return std::vector<platform::HWND>{
            HandleOf(&menu),        HandleOf(side.Map()),
            HandleOf(side.Gsensor()), eventSearch ? eventSearch() : 0,
            HandleOf(side.External()), HandleOf(lists.Panel()),
        };
    };
    host.currentLayout = [&window, &side] {
        CInfoSetting::WindowLayout layout;
        layout.app = RECT::FromQRect(window.geometry());
        // Map and G-sensor rectangles come from WindowFrameRect, and absent windows leave the
        // layout's defaults.
        if (const CDlgInfo* map = side.Map()) {
            layout.mapVisible = map->isVisible();
            layout.map = RECT::FromQRect(WindowFrameRect(map));
        }
        if (const CDlgGsensor* gsensor = side.Gsensor()) {
            layout.gsensorVisible = gsensor->isVisible();
            layout.gsensor = RECT::FromQRect(WindowFrameRect(gsensor));
        }
        return layout;
    };
    return host;
}

void ConnectViewerDialogs(const ViewerDialogParts& parts)
{
    QWidget& window = parts.window;
    CRoadlensApp& app = parts.app;
    CPlaybackHandler& playback = parts.playback;
    COpenMedia& media = parts.media;
    // parts is captured by value, so the lambda keeps the references the struct holds rather than
    // the local aliases above.
    parts.dialogs.viewerSetting = [parts] {
        CDlgViewerSetting dialog(parts.app.settings, ViewerSettingHost(parts), &parts.window);
        dialog.exec();
    };
    parts.dialogs.privacy = [&window, &app, &playback] {
        CDlgSetPrivacy dialog(app.settings, playback.PanePanel(), app.fonts.Get(FontFace::Dotum, 14, true), &window);
        dialog.exec();
    };
    parts.dialogs.about = [&app, &media] {
        // The loaded root is stored in the app right before OnAppAbout, so each opening sees the
        // current one.
        app.mediaRoot = media.loadedRoot;
        app.OnAppAbout();
    };
}
