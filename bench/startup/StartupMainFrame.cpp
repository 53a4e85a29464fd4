// The program's own start (as main.cpp) up to the first paint of the main window.
#include "FirstPaint.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/frame/CMainFrame.h"

#include <QApplication>

int main(int argc, char** argv)
{
    CRoadlensApp::PrepareBrowserEngine();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setApplicationDisplayName(QStringLiteral("Roadlens"));

    CRoadlensApp app;
    StartupOptions options;
    options.createMainFrame = [](CRoadlensApp& a) {
        std::unique_ptr<IMainFrame> frame = CMainFrame::Create(a);
        ReportFirstPaint(frame->Window());
        return frame;
    };
    if (!app.InitInstance(options))
        return app.ExitInstance();
    return QApplication::exec();
}
