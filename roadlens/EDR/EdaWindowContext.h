#pragma once
// What the analysis window's parts reach outside themselves: the analysis data, the settings,
// the main frame (commands and WM_USER_EDA_LOAD go there), the skin package (the program's,
// or read from the program folder), the daily-report print dialog they hide, and where their
// message boxes go.

#include "platform/MessageWindow.h"

#include <QString>
#include <functional>

class CEDAData;
class CInfoSetting;
class CSkinFile;
class QWidget;

struct EdaWindowContext {
    CEDAData* data = nullptr;
    CInfoSetting* settings = nullptr;
    platform::HWND frame = 0;
    QString programFolder;
    std::function<QWidget*()> printDaily;            // may be empty or give null
    std::function<void(const QString&)> showMessage; // empty: a message box
    const CSkinFile* skin = nullptr;                 // the program's, opened; null: programFolder's

    void HidePrintDaily() const;
    void ShowMessage(const QString& text, QWidget* parent) const;
};
