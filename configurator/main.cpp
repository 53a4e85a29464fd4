#include "configurator/shell/CConfiguratorApp.h"
#include "common/ProgramIcon.h"
#include "common/core/MainWindowTrace.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    // The arguments Roadlens passes (language, 0, card root) have no effect: the language comes
    // from App.ini and the card is chosen inside the tool.
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Riviruzozore"));
    // The desktop entry, so the desktop shows the window with its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("riviruzozore"));
    // Every window's icon, the main dialog's first.
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("riviruzozore")));
    TraceWhenMainWindowShown("CConfiguratorDlg");
    CConfiguratorApp app(platform::ProgramFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return app.InitInstance();
}
