// The reference: a Qt window of the main window's size, shown as soon as the application
// object exists.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 600);
    ReportFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
