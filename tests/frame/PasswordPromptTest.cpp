// The four-digit password prompt: which entries it takes, what it says to the others.
#include "common/CDlgPassword.h"
#include "common/Language.h"
#include "platform/Folders.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The prompt with its messages caught.
class Prompt : public CDlgPassword {
public:
    using CDlgPassword::CDlgPassword;
    QStringList messages;

protected:
    void ShowMessage(const QString& text) override { messages << text; }
};

} // namespace

class PasswordPromptTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entries_data();
    void entries();
    void escapeCancels();
};

void PasswordPromptTest::initTestCase()
{
    QString english;
    SelectLanguageFile(english, 0, LangTable::Roadlens, platform::ProgramFolder());
}

void PasswordPromptTest::entries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("message");  // empty: accepted

    const QString invalid = QStringLiteral("The password must be a number from 1000 to 9999.");
    const QString wrong = QStringLiteral("The password is not correct.");
    QTest::newRow("the expected number") << QStringLiteral("4821") << 4821 << QString();
    QTest::newRow("lowest bound") << QStringLiteral("1000") << 1000 << QString();
    QTest::newRow("highest bound") << QStringLiteral("9999") << 9999 << QString();
    QTest::newRow("another number") << QStringLiteral("4822") << 4821 << wrong;
    QTest::newRow("leading zero reads below 1000") << QStringLiteral("0482") << 482 << invalid;
    QTest::newRow("empty") << QString() << 4821 << invalid;
    QTest::newRow("five digits") << QStringLiteral("48210") << 4821 << invalid;
    QTest::newRow("letters are not typed") << QStringLiteral("48a21") << 4821 << QString();
    QTest::newRow("very long") << QStringLiteral("99999999999999999999") << 4821 << invalid;
}

void PasswordPromptTest::entries()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QFETCH(QString, message);

    Prompt prompt([expected](int n) { return n == expected; });
    prompt.show();
    QTest::keyClicks(prompt.Field(), typed);
    QTest::mouseClick(prompt.OkButton(), Qt::LeftButton);

    if (message.isEmpty()) {
        QCOMPARE(prompt.result(), int(QDialog::Accepted));
        QVERIFY(!prompt.isVisible());
        QVERIFY(prompt.messages.isEmpty());
        return;
    }
    QCOMPARE(prompt.messages, QStringList{message});
    QVERIFY(prompt.isVisible());
    QVERIFY(prompt.Field()->text().isEmpty());
    QVERIFY(prompt.Field()->hasFocus() || !prompt.isActiveWindow());

    // Another try with the right number goes through.
    QTest::keyClicks(prompt.Field(), QString::number(expected));
    QTest::keyClick(prompt.Field(), Qt::Key_Return);
    QCOMPARE(prompt.result(), expected >= 1000 ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void PasswordPromptTest::escapeCancels()
{
    Prompt prompt([](int) { return true; });
    prompt.show();
    QTest::keyClicks(prompt.Field(), QStringLiteral("1234"));
    QTest::keyClick(prompt.Field(), Qt::Key_Escape);
    QCOMPARE(prompt.result(), int(QDialog::Rejected));
    QVERIFY(prompt.messages.isEmpty());
}

int RunPasswordPromptTests(int argc, char** argv)
{
    PasswordPromptTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PasswordPromptTest.moc"
