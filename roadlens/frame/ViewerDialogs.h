#pragma once
// The viewer's own dialogs behind the frame's commands: viewer settings, privacy regions and
// the About box.

class CMainFrame;
class CRoadlensApp;

// Fills the frame's viewerSetting, privacy and about slots.
void ConnectViewerDialogs(CMainFrame& frame, CRoadlensApp& app);
