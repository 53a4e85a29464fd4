// Entry point of the window tests: a private home and a GUI application, then each test class.
#include "support/TestEnv.h"
#include "codec/PulseServer.h"

#include <QApplication>

int RunPasswordPromptTests(int argc, char** argv);
int RunStartupTests(int argc, char** argv);
int RunFrameTests(int argc, char** argv);
int RunToolMenuTests(int argc, char** argv);
int RunCommandTests(int argc, char** argv);
int RunMainFrameTests(int argc, char** argv);
int RunViewerDialogTests(int argc, char** argv);
int RunMediaSourcesTests(int argc, char** argv);

namespace {
QString g_pulseWhy;
bool g_pulseUp = false;
} // namespace

// The null sink every test of this run plays to, started before any sound is touched (the
// sound libraries settle on the server they first met); empty when it runs, else why not.
QString PulseProblem()
{
    return g_pulseUp ? QString() : g_pulseWhy;
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    PulseServer pulse;
    g_pulseUp = pulse.Start(g_pulseWhy);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setApplicationDisplayName(QStringLiteral("Roadlens"));
    // Tests close the main window and go on.
    QApplication::setQuitOnLastWindowClosed(false);

    int failed = 0;
    for (auto run : {&RunPasswordPromptTests, &RunStartupTests, &RunFrameTests, &RunMainFrameTests, &RunToolMenuTests,
                     &RunCommandTests, &RunViewerDialogTests, &RunMediaSourcesTests})
        failed += run(argc, argv) != 0;
    return failed;
}
