#include "roadlens/app/CRoadlensApp.h"
#include "common/core/TraceLog.h"
#include "roadlens/codec/CCodecModule.h"
#include "common/core/MainWindowTrace.h"
#include "roadlens/frame/CMainFrame.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before anything can make a web view.
    CRoadlensApp::PrepareBrowserEngine();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setApplicationDisplayName(QStringLiteral("Roadlens"));
    // The desktop entry, so the desktop shows the window with its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("roadlens"));
    TraceWhenMainWindowShown("CMainFrame");

    CCodecModule::SetTraceHook([](const char* line) { TraceLog(LogLocation(__LINE__, "CCodecH264"), "%s", line); });

    CRoadlensApp app;
    StartupOptions options;
    options.arguments = QApplication::arguments().mid(1);
    options.createMainFrame = &CMainFrame::Create;
    if (!app.InitInstance(options))
        return app.ExitInstance();
    // The codec loads beside the first paint and the opening of a recording given on the
    // command line; the first picture waits for it. Not earlier: the plugins the start loads
    // (platform, image formats, printing, sound) would wait for the loader's lock.
    CCodecModule::StartLoading();
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
