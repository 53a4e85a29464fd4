#pragma once
// The print command's dialogs: the report title dialog, then the print preview of camera 1's
// current picture on the program's printer.

class CInfoSetting;
class COpenMedia;
class CPlaybackHandler;
class CProgramPrinter;
class QFont;
class QWidget;
struct FrameDialogs;

// Fills the print slots of `dialogs`: the dialogs run over `window` and print camera 1's picture
// of `playback`'s panes. A request carries the title and comment as texts 0 and 1 and the
// viewer's and the backup's mask choices as options 0 and 1. All outlive the slots.
void ConnectPrintDialogs(FrameDialogs& dialogs, QWidget& window, const COpenMedia& media,
                         const CPlaybackHandler& playback, const CInfoSetting& settings, const QFont& interfaceFont,
                         CProgramPrinter& printer);
