#pragma once
// The print command's dialogs: the report title dialog, then the print preview of camera 1's
// current picture on the program's printer.

class CMainFrame;
class CInfoSetting;
class CProgramPrinter;
class QFont;

// Fills the frame's print slots. A request carries the title and comment as texts 0 and 1 and
// the viewer's and the backup's mask choices as options 0 and 1.
void ConnectPrintDialogs(CMainFrame& frame, const CInfoSetting& settings, const QFont& interfaceFont,
                         CProgramPrinter& printer);
