// Entry point of the window tests: a private home and a GUI application, then each test class.
#include "support/TestEnv.h"

#include <QApplication>

int RunPasswordPromptTests(int argc, char** argv);
int RunStartupTests(int argc, char** argv);
int RunFrameTests(int argc, char** argv);
int RunToolMenuTests(int argc, char** argv);
int RunCommandTests(int argc, char** argv);

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setApplicationDisplayName(QStringLiteral("Roadlens"));
    // Tests close the main window and go on.
    QApplication::setQuitOnLastWindowClosed(false);

    int failed = 0;
    for (auto run : {&RunPasswordPromptTests, &RunStartupTests, &RunFrameTests, &RunToolMenuTests, &RunCommandTests})
        failed += run(argc, argv) != 0;
    return failed;
}
