// Entry point of the window tests: a private home and a GUI application, then each test class,
// or with "--only NAME" first the one class of that name (the remaining arguments go to Qt Test).
#include "support/TestEnv.h"
#include "support/PulseServer.h"

#include <QApplication>
#include <cstring>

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

    const struct {
        const char* name;
        int (*run)(int, char**);
    } classes[] = {{"PasswordPrompt", &RunPasswordPromptTests}, {"Startup", &RunStartupTests},
                   {"Frame", &RunFrameTests},                   {"MainFrame", &RunMainFrameTests},
                   {"ToolMenu", &RunToolMenuTests},             {"Commands", &RunCommandTests},
                   {"ViewerDialogs", &RunViewerDialogTests},    {"MediaSources", &RunMediaSourcesTests}};
    const char* only = nullptr;
    if (argc >= 3 && std::strcmp(argv[1], "--only") == 0) {
        only = argv[2];
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    int failed = 0, ran = 0;
    for (const auto& c : classes)
        if (!only || std::strcmp(only, c.name) == 0) {
            failed += c.run(argc, argv) != 0;
            ++ran;
        }
    return ran ? failed : 1;
}
