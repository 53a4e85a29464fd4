// Entry point of the shared windows' tests: a private home and a GUI application, then each
// test class.
#include "support/TestEnv.h"

#include <QApplication>

int RunFolderBrowserTests(int argc, char** argv);
int RunMessageBoxTests(int argc, char** argv);

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int failed = 0;
    for (int (*run)(int, char**) : {RunFolderBrowserTests, RunMessageBoxTests})
        failed += run(argc, argv) != 0;
    return failed;
}
