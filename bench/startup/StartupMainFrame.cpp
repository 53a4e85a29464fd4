// The program's own start (as main.cpp) up to the first paint of the main window; given a
// recording, up to the first paint of a pane that shows one of its pictures. The codec starts
// loading where main.cpp starts it.
#include "FirstPaint.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/CommandLine.h"
#include "roadlens/codec/CCodecModule.h"
#include "roadlens/frame/CMainFrame.h"
#include "roadlens/playback/pane/CPaneVideo.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    CRoadlensApp::PrepareBrowserEngine();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setApplicationDisplayName(QStringLiteral("Roadlens"));

    CRoadlensApp app;
    StartupOptions options;
    options.arguments = QApplication::arguments().mid(1);
    const bool recording = !options.arguments.isEmpty();
    if (const QString named = ParseCommandLine(options.arguments, QDir::currentPath()).recordingPath; !named.isEmpty())
        CCodecModule::WarmUp(named);
    options.createMainFrame = [recording](CRoadlensApp& a) {
        std::unique_ptr<IMainFrame> frame = CMainFrame::Create(a);
        if (recording)
            ReportFirstPaint(frame->Window(), "picture", [](QWidget* w) {
                auto* pane = qobject_cast<CPaneVideo*>(w);
                return pane && pane->PictureDrawn();
            });
        else
            ReportFirstPaint(frame->Window());
        return frame;
    };
    if (!app.InitInstance(options))
        return app.ExitInstance();
    CCodecModule::StartLoading();
    return QApplication::exec();
}
