#pragma once
// The backup dialog and the backup browser behind the frame's commands 165 and 166.

class CListWindows;
class CPlaybackHandler;
class CRoadlensApp;
class IFrameIndexHost;
class QWidget;
struct FrameDialogs;
namespace platform { class IVolumeInfo; }

// Fills the backup and backupView slots of `dialogs`: the dialogs run over `window`; the
// backup writes what `playback` plays, loading through `indexHost` and walking on through the
// recording list panel's lists; the browser hands its backups to that panel. `volumes` null:
// the system's. All outlive the slots.
void InstallBackupDialogs(FrameDialogs& dialogs, QWidget& window, CRoadlensApp& app, CPlaybackHandler& playback,
                          CListWindows& lists, IFrameIndexHost& indexHost, const platform::IVolumeInfo* volumes);
