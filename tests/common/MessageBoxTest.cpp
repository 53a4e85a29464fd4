// The message boxes of both programs: a name shows as it is named, never as markup, and a name
// longer than a line wraps inside the box, which stays on the screen.
#include "common/MessageBoxTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void namesShowAsTheyAreInsideTheBox()
    {
        const QString tagged = QStringLiteral("<b>trip</b> card");
        const QString longName(169, QLatin1Char('k'));
        for (const QString& name : {tagged, longName}) {
            const QString text = QStringLiteral("The card /media/%1 can be removed now.").arg(name);
            // As the programs show a box: made, readied and run by the shared helper; looked at
            // while it stands.
            Qt::TextFormat format = Qt::AutoText;
            QString shown;
            QStringList tooWide;
            bool inside = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                    format = label->textFormat();
                    shown = label->text();
                    const QFontMetrics fm(label->font());
                    for (const QString& line : shown.split(QLatin1Char('\n')))
                        if (fm.horizontalAdvance(line) > label->width())
                            tooWide << line;
                    inside = box->rect().contains(label->geometry())
                             && box->frameGeometry().width() <= box->screen()->availableGeometry().width();
                }
                box->accept();
            });
            ShowMessageBox(nullptr, QStringLiteral("Remove card"), text);
            QCOMPARE(format, Qt::PlainText);
            // Every character is there, tags included; only line breaks were added.
            QVERIFY(QString(shown).remove(QLatin1Char('\n')).contains(name));
            QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QLatin1Char('\n'))));
            QVERIFY(inside);
        }
    }
};

int RunMessageBoxTests(int argc, char** argv)
{
    MessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MessageBoxTest.moc"
