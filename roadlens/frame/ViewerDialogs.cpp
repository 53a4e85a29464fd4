#include "ViewerDialogs.h"

#include "CDlgSetPrivacy.h"
#include "CDlgViewerSetting.h"
#include "CMainFrame.h"
#include "CPanelToolMenu.h"
#include "roadlens/app/FramePlacement.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/pane/CPanelPane.h"

namespace {

template <typename Window>
platform::HWND HandleOf(const Window* window)
{
    return window ? window->platform::CMessageWindow::Handle() : 0;
}

} // namespace

CDlgViewerSetting::Host ViewerSettingHost(CMainFrame& frame)
{
    CDlgViewerSetting::Host host;
    host.closeData = [&frame] { frame.OnCloseData(); };
    host.setAudioGain = [&frame](float gain) { frame.Playback().G711().SetGain(gain); };
    host.repaintGsensor = [&frame] {
        if (CDlgGsensor* gsensor = frame.GsensorWindow(); gsensor && gsensor->isVisible())
            gsensor->update();
    };
    host.redrawViews = [&frame] {
        if (CPanelPane* panes = frame.PanePanel())
            for (int channel = 0; channel < CPanelPane::kPaneCount; ++channel)
                if (CPaneVideo* pane = panes->Pane(channel))
                    pane->RequestRedraw();
        if (CDlgSDList* lists = frame.RecordingListPanel())
            lists->RefreshTexts();
    };
    host.enableDefaultFrame = [&frame](bool on) {
        if (CPanelToolMenu* menu = frame.ToolMenu())
            if (CQVButton* button = menu->Button(CPanelToolMenu::ID_DEFAULTFRAME))
                button->setEnabled(on);
    };
    host.reloadTextReceivers = [&frame] {
        const auto& eventSearch = frame.Commands().Dialogs().eventSearchWindow;
        return std::vector<platform::HWND>{
            HandleOf(frame.ToolMenu()),     HandleOf(frame.MapWindow()),
            HandleOf(frame.GsensorWindow()), eventSearch ? eventSearch() : 0,
            HandleOf(frame.ExternalWindow()), HandleOf(frame.RecordingListPanel()),
        };
    };
    host.currentLayout = [&frame] {
        CInfoSetting::WindowLayout layout;
        layout.app = RECT::FromQRect(frame.geometry());
        if (const CDlgInfo* map = frame.MapWindow()) {
            layout.mapVisible = map->isVisible();
            layout.map = RECT::FromQRect(WindowFrameRect(map));
        }
        if (const CDlgGsensor* gsensor = frame.GsensorWindow()) {
            layout.gsensorVisible = gsensor->isVisible();
            layout.gsensor = RECT::FromQRect(WindowFrameRect(gsensor));
        }
        return layout;
    };
    return host;
}

void ConnectViewerDialogs(CMainFrame& frame, CRoadlensApp& app)
{
    FrameDialogs& dialogs = frame.Commands().Dialogs();
    dialogs.viewerSetting = [&frame, &app] {
        CDlgViewerSetting dialog(app.settings, ViewerSettingHost(frame), &frame);
        dialog.exec();
    };
    dialogs.privacy = [&frame, &app] {
        CDlgSetPrivacy dialog(app.settings, frame.PanePanel(), app.fonts.Get(FontFace::Dotum, 14, true), &frame);
        dialog.exec();
    };
    dialogs.about = [&frame, &app] {
        app.mediaRoot = frame.Media().loadedRoot;
        app.OnAppAbout();
    };
}
