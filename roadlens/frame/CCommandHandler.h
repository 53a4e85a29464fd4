#pragma once
// The main frame's commands, keys and pane messages: the tool menu's commands, the keyboard
// table of the main window (transport, jumps, maximise, picture steps), the viewer-settings and
// pane-swap messages. Commands that open a window or dialog built elsewhere do what has to come
// first (stop playback, end a screen recording, check the backup's entries, close the data
// around the backup browser) and then reach it through its slot of FrameDialogs. Keeps no state
// between calls. Interface thread only.

#include "CPanelToolMenu.h"
#include "FrameDialogs.h"
#include "platform/MessageWindow.h"

#include <functional>

class COpenMedia;
class CPanelPane;
class CPanelSearch;
class CPlaybackHandler;
class CRecordingLists;
class CRoadlensApp;
class CSideWindows;
class QWidget;

class CCommandHandler {
public:
    enum Command {
        ID_LOADSD = 206, ID_LOADFILE = 178, ID_CLOSEDATA = 175, ID_REMOVEDRIVE = 202, ID_VIEWINFORMATION = 177,
        ID_MAPWINDOW = 176, ID_EVENTSEARCH = 190, ID_PRIVACYSET = 192, ID_SAVEJPG = 188, ID_SAVEAVI = 187,
        ID_PRINTIMAGE = 57607, ID_BACKUP = 165, ID_BACKUPVIEW = 166,
        // Keys.
        ID_PLAY_BACKWARD = 143, ID_NEXT_FRAME = 144, ID_FORWARD_60 = 145, ID_FORWARD_30 = 146, ID_FORWARD_5 = 147,
        ID_PLAY = 148, ID_PREV_FRAME = 149, ID_BACKWARD_60 = 150, ID_BACKWARD_30 = 151, ID_BACKWARD_5 = 152,
        ID_PLAY_STOP = 153, ID_SCREEN_ESC = 154, ID_MAXIMIZE = 155,
        ID_BRIGHTNESS_UP = 32801, ID_BRIGHTNESS_DOWN = 32802, ID_CONTRAST_UP = 32803, ID_CONTRAST_DOWN = 32804,
        ID_ZOOMGRAPH = 32786,
        ID_PRINTDAILY = 32787,
        ID_INITSD = 212,
    };

    CCommandHandler(CRoadlensApp& app, COpenMedia& media, CPlaybackHandler& playback, CSideWindows& sideWindows);

    // The keyboard table as shortcuts of `frame` that act while it is the active window; each
    // sends its command to `frameHandle`. The tool menu shows the maximise or restore button.
    // The recording lists are reset before the backup browser.
    void Create(QWidget& frame, platform::HWND frameHandle, CPanelToolMenu* toolMenu, CRecordingLists* lists);

    // What the tool menu's buttons reach: the commands here and their slots (the default
    // layout is the frame's own).
    CPanelToolMenu::Host ToolMenuHost();

    FrameDialogs& Dialogs() { return m_dialogs; }
    // Where the trace lines go (the trace log by default).
    void SetTrace(std::function<void(const QString&)> trace) { m_trace = std::move(trace); }

    // WM_COMMAND; 0 in every case.
    platform::LRESULT OnCommand(int id);
    // WM_USER_VIEWER_SETTING.
    platform::LRESULT OnViewerSetting();
    // WM_USER_SWAP_PANE: source channel x 100 + target channel.
    platform::LRESULT OnSwapPane(platform::WPARAM channels);

    // Command 175: closes everything loaded (CPlaybackHandler::CloseData).
    void CloseData();
    // The G-sensor window, then the map window (the viewer settings' layout interlock).
    void ShowSideWindows();
    void OnAccelMaximize();
    // The About box shows the loaded card's firmware text (empty without a card).
    void OnAbout();

private:
    CPanelSearch* Search() const;
    CPanelPane* Panes() const;
    void Stop();
    void OnKeyboardPlayback(int id);
    void OnPicture(int id);
    void OnSaveAvi();
    void OnPrintImage();
    void OnBackup();
    void OnBackupView();
    void Run(const std::function<void()>& dialog) const;

    CRoadlensApp& m_app;
    COpenMedia& m_media;
    CPlaybackHandler& m_playback;
    CSideWindows& m_sideWindows;
    QWidget* m_frame = nullptr;
    CPanelToolMenu* m_toolMenu = nullptr;
    CRecordingLists* m_lists = nullptr;
    FrameDialogs m_dialogs;
    std::function<void(const QString&)> m_trace;
};
