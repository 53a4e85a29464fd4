#pragma once
// The viewer's own dialogs behind the frame's commands: viewer settings, privacy regions and
// the About box.

#include "CDlgViewerSetting.h"

class CAnalysisWindows;
class CListWindows;
class COpenMedia;
class CPanelToolMenu;
class CPlaybackHandler;
class CRoadlensApp;
class CSideWindows;
class QWidget;
struct FrameDialogs;

// The handler objects the viewer's dialogs reach; all outlive the slots.
struct ViewerDialogParts {
    QWidget& window;  // the main window: the dialogs' parent, the layout's main rectangle
    CRoadlensApp& app;
    COpenMedia& media;
    FrameDialogs& dialogs;
    CPlaybackHandler& playback;
    CSideWindows& sideWindows;
    CListWindows& lists;
    CPanelToolMenu& toolMenu;
    CAnalysisWindows& analysis;
};

// What the viewer settings reach of the program.
CDlgViewerSetting::Host ViewerSettingHost(const ViewerDialogParts& parts);

// Fills the viewerSetting, privacy and about slots of `parts.dialogs`.
void ConnectViewerDialogs(const ViewerDialogParts& parts);
