#pragma once
// The backup browser behind the frame's command 166.

class CMainFrame;
class CRoadlensApp;
namespace platform { class IVolumeInfo; }

// Fills the frame's backupView slot; `volumes` null: the system's.
void InstallBackupView(CMainFrame& frame, CRoadlensApp& app, const platform::IVolumeInfo* volumes);
