#pragma once
// The still and video export dialogs behind the frame's commands 188 and 187.

class CMainFrame;
class CRoadlensApp;

// Fills the frame's saveJpg and saveAvi slots.
void InstallExportDialogs(CMainFrame& frame, CRoadlensApp& app);
