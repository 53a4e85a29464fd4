#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Riviruzozore"));
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Riviruzozore"));
    dialog.resize(800, 600);
    dialog.show();
    return app.exec();
}
