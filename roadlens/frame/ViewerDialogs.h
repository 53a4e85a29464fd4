#pragma once
// The viewer's own dialogs behind the frame's commands: viewer settings, privacy regions and
// the About box.

#include "CDlgViewerSetting.h"

class CMainFrame;
class CRoadlensApp;

// What the viewer settings reach of the frame.
CDlgViewerSetting::Host ViewerSettingHost(CMainFrame& frame);

// Fills the frame's viewerSetting, privacy and about slots.
void ConnectViewerDialogs(CMainFrame& frame, CRoadlensApp& app);
