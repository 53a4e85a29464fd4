#pragma once
// Where the frame's commands reach the windows and dialogs that other parts of the program
// build: each is one slot, filled in by the part that builds that window. An empty slot does
// nothing; the command has then done only what comes before its dialog.

#include "common/core/WinTypes.h"
#include "platform/MessageWindow.h"
#include "roadlens/media/search/SearchRange.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// What the print title dialog hands on to the print preview.
struct PrintRequest {
    std::array<QString, 3> texts;
    uint16_t cameraMask = 0;
    std::array<uint32_t, 4> options{};
};

struct FrameDialogs {
    std::function<void()> loadCard;         // card chooser and load (206)
    std::function<void()> loadFiles;        // open-file dialog and load (178)
    std::function<void()> removeDrive;      // eject chooser (202)
    std::function<void()> eventSearch;      // show and activate the event search window (190)
    std::function<void()> initSearchRange;  // the event search window follows a new source
    // The same, with the range worked out before (a card's load reads it with its walk).
    std::function<void(const SearchRange&)> applySearchRange;
    // Close data: hide the event search window when shown, clear its results, reset its conditions.
    std::function<void()> closeEventSearch;
    // The local-search manager closed the recording: the event search results go.
    std::function<void()> clearEventSearchResults;
    std::function<void()> showRecordingList;
    std::function<void()> saveJpg;          // still export (188)
    std::function<void(const SYSTEMTIME& start)> saveAvi;  // video export from the position (187)
    // Print (57607): the title dialog, nothing when it was not ended with OK; then the preview.
    std::function<std::optional<PrintRequest>()> printTitle;
    std::function<void(const PrintRequest&)> printPreview;
    std::function<void()> privacy;          // privacy regions (192)
    std::function<void()> backup;           // backup of a time range (165)
    std::function<bool()> backupView;       // backup browser (166); true when it ended with OK
    std::function<void()> viewerSetting;    // viewer settings (WM_USER_VIEWER_SETTING)
    std::function<void()> about;            // About box, showing the application's recorder version
    // The event search window's handle, told of a language change; 0 while there is none.
    std::function<platform::HWND()> eventSearchWindow;
    std::function<void()> zoomGraph;        // show the zoom graph and give it the focus (32786)
    std::function<void()> printDaily;       // the daily report of the current drive (32787)
    std::function<void()> initCard;         // the card to prepare and the older card flow (212)
};
