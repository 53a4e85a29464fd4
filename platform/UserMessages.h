#pragma once
// The numbers of the program's own window messages (and the few standard ones it uses).
// Several numbers serve two receivers that never meet (the map views and the SD-card format
// dialog, for one); a message means what its receiver makes of it.

#include "MessageWindow.h"

namespace platform {

// Standard message numbers, kept for the places that post commands or close windows.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_DEVICECHANGE = 0x0219;

constexpr UINT WM_USER = 0x0400;

// Pane-type popup -> tool menu and main frame: layout index.
constexpr UINT WM_USER_SET_LAYOUT = WM_USER + 100;
// Video pane -> itself (sent): picture kind, 0 resets the pane.
constexpr UINT WM_USER_FRAME_DECODED = WM_USER + 101;
// Recording lists -> main frame: address of the path text, mask flag.
constexpr UINT WM_USER_OPEN_RECORDING = WM_USER + 102;
// Local search manager -> information bar, external data window, map windows; also the
// analysis windows' information panels.
constexpr UINT WM_USER_INFO_UPDATE = WM_USER + 105;
// Minute bar of the record-time table -> main frame (sent).
constexpr UINT WM_USER_TIMEBAR_PLAY = WM_USER + 106;
// Main frame -> tool menu, search panel, pane panel: source mode.
constexpr UINT WM_USER_SOURCE_MODE = WM_USER + 107;
// Local search manager -> G-sensor window (posted): address of the frame time.
constexpr UINT WM_USER_UPDATE_SENSOR = WM_USER + 110;
// Video pane context menu -> main frame: source channel x 100 + target channel.
constexpr UINT WM_USER_SWAP_PANE = WM_USER + 111;
// Tool menu -> main frame (posted): open the viewer settings.
constexpr UINT WM_USER_VIEWER_SETTING = WM_USER + 112;
// Video pane menu -> pane panel: display ratio mode.
constexpr UINT WM_USER_DISPLAY_RATIO = WM_USER + 114;
// Speed menu -> search panel (posted): speed row.
constexpr UINT WM_USER_PLAY_SPEED = WM_USER + 117;
// Device watcher -> main frame: media or drive added or removed.
constexpr UINT WM_USER_SHELL_NOTIFY = WM_USER + 120;
// Analysis grids -> day graph (sent): new cursor pixel.
constexpr UINT WM_USER_GRAPH_CURSOR = WM_USER + 123;
// Drop-down popup -> its button (sent); button -> its parent (posted).
constexpr UINT WM_USER_DROPLIST_SELECT = WM_USER + 132;
// Exporters -> shared progress dialog (sent): percent.
constexpr UINT WM_USER_PROGRESS_POS = WM_USER + 140;
// Custom slider -> its parent (posted).
constexpr UINT WM_USER_SLIDER_KEY = WM_USER + 150;
constexpr UINT WM_USER_SLIDER_JUMP = WM_USER + 151;
constexpr UINT WM_USER_SLIDER_DRAG = WM_USER + 152;
// Month calendars -> their owner (posted).
constexpr UINT WM_USER_CALENDAR_DAY = WM_USER + 200;
constexpr UINT WM_USER_CALENDAR_MONTH = WM_USER + 201;
// Start-up and video pane drops -> main frame (posted): number of queued paths.
constexpr UINT WM_USER_OPEN_FILES = WM_USER + 204;
// Search panel and main frame -> pane panel: still or screen recording start/stop.
constexpr UINT WM_USER_CAPTURE = WM_USER + 205;
// Month calendar -> its owner (posted): kind filter mask.
constexpr UINT WM_USER_CALENDAR_FILTER = WM_USER + 206;
// Record-time bars and calendar dialog -> record-time table (posted): kind, cell index.
constexpr UINT WM_USER_TIMEBAR_HOUR = WM_USER + 210;
constexpr UINT WM_USER_TIMEBAR_MINUTE = WM_USER + 211;
// Main frame -> open windows after a language change.
constexpr UINT WM_USER_RELOAD_TEXT = WM_USER + 300;
// Event search worker -> search progress dialog (posted).
constexpr UINT WM_USER_SEARCH_DONE = WM_USER + 408;
// SD-card format worker -> format dialog.
constexpr UINT WM_USER_FORMAT_DONE = WM_USER + 920;
constexpr UINT WM_USER_FORMAT_RESULT = WM_USER + 921;
constexpr UINT WM_USER_FORMAT_CLOSE = WM_USER + 922;
constexpr UINT WM_USER_FORMAT_WAIT = WM_USER + 923;
// Frame index and analysis loader -> map views.
constexpr UINT WM_USER_MAP_CLEAR_ROUTE = WM_USER + 921;
constexpr UINT WM_USER_MAP_DRAW_ROUTE = WM_USER + 922;
// Backup worker -> backup dialog (sent): result.
constexpr UINT WM_USER_BACKUP_DONE = WM_USER + 923;
// Video export worker -> export dialog (sent): result.
constexpr UINT WM_USER_SAVEAVI_DONE = WM_USER + 950;
// Playback clock -> itself (posted): mode, speed x 10.
constexpr UINT WM_USER_PLAY_END = WM_USER + 961;
// Slide bar -> its parent: the slide bar, position.
constexpr UINT WM_USER_SLIDE_MOVE = WM_USER + 1000;
constexpr UINT WM_USER_SLIDE_END = WM_USER + 1001;
constexpr UINT WM_USER_SLIDE_PRESS = WM_USER + 1002;
// Zoom graph grids -> zoom graph (sent): the record under the mouse.
constexpr UINT WM_USER_ZOOM_READOUT = WM_USER + 1054;
// Check box -> its parent (sent): the check box, new state.
constexpr UINT WM_USER_CHECKBOX_CLICK = WM_USER + 1100;

// Driving analysis loading; numbers of our own choosing.
// Load command -> main frame (sent).
constexpr UINT WM_USER_EDA_LOAD = WM_USER + 3000;
// Loading thread -> loading dialog (posted): row reached; then done.
constexpr UINT WM_USER_EDA_LOAD_STEP = WM_USER + 3001;
constexpr UINT WM_USER_EDA_LOAD_DONE = WM_USER + 3002;
// Analysis data -> main frame (sent) after a reset or a new judgement.
constexpr UINT WM_USER_EDA_CHANGED = WM_USER + 3003;

} // namespace platform
