#pragma once
// The initialise-card command of the main frame: the removable card chosen in the folder
// browser is prepared for the recorder by the older card flow (six configuration files, five
// folders, the setting.ini beside the program as default) with the older format dialog. The
// loaded media are closed before the choice and again before the format. Messages carry the
// Setting caption. Interface thread only.

#include "common/cardprep/CCardInitFlow.h"

#include <QString>
#include <functional>

class QWidget;
namespace sdcard {
class IFormatSystem;
}

class CCardInitCommand {
public:
    struct Context {
        const platform::IVolumeInfo* volumes = nullptr;
        sdcard::IFormatSystem* formats = nullptr;
        QString programFolder;  // setting.ini and setup.exe beside the program
        QString backupBase;     // a folder of the program's own for the card's files
        std::function<void()> closeMedia;
        std::function<void(const QString& text, const QString& caption)> showMessage;
        std::function<void(const QString&)> trace;
    };

    CCardInitCommand(Context context, QWidget* owner);

    // Command 212.
    void Run();

private:
    class Host;

    Context m_context;
    QWidget* m_owner;
};
