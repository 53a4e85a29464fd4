#pragma once
// The still and video export dialogs behind the frame's commands 188 and 187.

class CListWindows;
class COpenMedia;
class CPlaybackHandler;
class CRoadlensApp;
class IFrameIndexHost;
class QWidget;
struct FrameDialogs;

// Fills the saveJpg and saveAvi slots of `dialogs`: the dialogs run over `window` on what
// `playback` plays, the video export walking on through the recording list panel's lists and
// loading through `indexHost`. All outlive the slots.
void InstallExportDialogs(FrameDialogs& dialogs, QWidget& window, CRoadlensApp& app, const COpenMedia& media,
                          CPlaybackHandler& playback, CListWindows& lists, IFrameIndexHost& indexHost);
