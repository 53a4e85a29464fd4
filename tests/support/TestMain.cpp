// GoogleTest entry point shared by the headless tests: a private home and a core application,
// so Qt's folder and text services work as in the program.
#include "TestEnv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
