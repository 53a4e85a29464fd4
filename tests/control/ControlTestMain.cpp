// Entry point of the control tests: a private home and a widget application on the offscreen
// platform; runs every registered test class.
#include "ControlTestSupport.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QTest>
#include <memory>

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int failed = 0;
    for (const auto& make : controltest::Registry()) {
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
