#pragma once
// What the analysis window's parts reach outside themselves: the analysis data, the settings,
// the main frame (commands and WM_USER_EDA_LOAD go there), the program folder with the skin
// package, the daily-report print dialog they hide, and where their message boxes go.

#include "platform/MessageWindow.h"

#include <QString>
#include <functional>

class CEDAData;
class CInfoSetting;
class QWidget;

struct EdaWindowContext {
    CEDAData* data = nullptr;
    CInfoSetting* settings = nullptr;
    platform::HWND frame = 0;
    QString programFolder;
    std::function<QWidget*()> printDaily;            // may be empty or give null
    std::function<void(const QString&)> showMessage; // empty: a message box

    void HidePrintDaily() const;
    void ShowMessage(const QString& text, QWidget* parent) const;
};
