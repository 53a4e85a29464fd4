#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Roadlens"));
    window.resize(1024, 600);
    window.show();
    return app.exec();
}
