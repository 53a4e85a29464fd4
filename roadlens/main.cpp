#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/CommandLine.h"
#include "common/ProgramIcon.h"
#include "common/core/TraceLog.h"
#include "roadlens/codec/CCodecModule.h"
#include "common/core/MainWindowTrace.h"
#include "roadlens/frame/CMainFrame.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    // Before anything can make a web view.
    CRoadlensApp::PrepareBrowserEngine();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setApplicationDisplayName(QStringLiteral("Roadlens"));
    // The desktop entry, so the desktop shows the window with its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("roadlens"));
    // Every window's icon, the main frame's first.
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("roadlens")));
    TraceWhenMainWindowShown("CMainFrame");

    CCodecModule::SetTraceHook([](const char* line) { TraceLog(LogLocation(__LINE__, "CCodecH264"), "%s", line); });

    CRoadlensApp app;
    StartupOptions options;
    options.arguments = QApplication::arguments().mid(1);
    // A recording named on the command line shows its first picture only once the codec is
    // there: its load starts now, beside the making of the window, which waits a little for the
    // loader's lock where it loads plugins. Without one, the window's first paint comes first.
    // The first picture is decoded behind the load, on the load thread, by the decoder the pane
    // then gets: what a first decode costs more than a later one is paid beside the making too.
    if (const QString named = ParseCommandLine(options.arguments, QDir::currentPath()).recordingPath; !named.isEmpty())
        CCodecModule::WarmUp(named);
    options.createMainFrame = &CMainFrame::Create;
    if (!app.InitInstance(options))
        return app.ExitInstance();
    // The codec loads beside the first paint; the first decoder waits for it. Not earlier
    // without a recording: the plugins and threads the start makes would wait for the loader's
    // lock. A second call does nothing.
    CCodecModule::StartLoading();
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
