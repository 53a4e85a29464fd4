// The four-digit password prompt and the viewer password setting: which entries they take,
// what they say to the others.
#include "ShellFixture.h"
#include "common/CDlgPassword.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"
#include "roadlens/frame/CDlgSetPassword.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The prompt with its messages caught.
class Prompt : public CDlgPassword {
public:
    using CDlgPassword::CDlgPassword;
    // Each text the prompt would have shown, in the order it came, so a row can compare the whole
    // list against the one message it expects.
    QStringList messages;

protected:
    // Records the text and shows nothing, so a rejected entry leaves the dialog open with only
    // this list changed.
    void ShowMessage(const QString& text) override { messages << text; }
};

// The password setting with its messages caught.
class Setting : public CDlgSetPassword {
public:
    using CDlgSetPassword::CDlgSetPassword;
    QStringList messages;

protected:
    void ShowMessage(const QString& text) override { messages << text; }
};

} // namespace

// Qt Test runs each private slot as a test; entries runs once per row that entries_data adds, with
// the row's values read through QFETCH.
class PasswordPromptTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entries_data();
    void entries();
    void escapeCancels();
    void setPasswordIsAskedAtTheNextStart();

private:
    // The rows of the entries table that run the password setting.
    void SetPassword();
};

// Runs once before any test and selects a language file for the Roadlens table from the program
// folder; the English message texts in the rows depend on it.
void PasswordPromptTest::initTestCase()
{
    QString english;
    SelectLanguageFile(english, 0, LangTable::Roadlens, platform::ProgramFolder());
}

// Prompt rows leave old and confirm empty and put new in field, which entries never reads; field
// and after are checked only for set rows.
void PasswordPromptTest::entries_data()
{
    // The prompt expects `expected`; the setting starts from the viewer password `expected`
    // (0: none), is given `old`, `typed` and `confirm`, and leaves the password `after`.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<QString>("field");    // the field emptied and focused after a rejection
    QTest::addColumn<int>("after");

    const QString invalid = QStringLiteral("The password must be a number from 1000 to 9999.");
    const QString wrong = QStringLiteral("The password is not correct.");
    QTest::newRow("prompt: the expected number") << "prompt" << "" << QStringLiteral("4821") << "" << 4821 << QString() << "new" << 0;
    QTest::newRow("prompt: lowest bound") << "prompt" << "" << QStringLiteral("1000") << "" << 1000 << QString() << "new" << 0;
    QTest::newRow("prompt: highest bound") << "prompt" << "" << QStringLiteral("9999") << "" << 9999 << QString() << "new" << 0;
    QTest::newRow("prompt: another number") << "prompt" << "" << QStringLiteral("4822") << "" << 4821 << wrong << "new" << 0;
    // The expected number is 482 here too, so the second try in entries types 482, is refused
    // again and the dialog is never accepted.
    QTest::newRow("prompt: leading zero reads below 1000") << "prompt" << "" << QStringLiteral("0482") << "" << 482 << invalid << "new" << 0;
    QTest::newRow("prompt: empty") << "prompt" << "" << QString() << "" << 4821 << invalid << "new" << 0;
    QTest::newRow("prompt: five digits") << "prompt" << "" << QStringLiteral("48210") << "" << 4821 << invalid << "new" << 0;
    // Only the digits reach the field, giving 4821, which the prompt accepts with no message.
    QTest::newRow("prompt: letters are not typed") << "prompt" << "" << QStringLiteral("48a21") << "" << 4821 << QString() << "new" << 0;
    const QString outOfRange = QStringLiteral("Each password must be a number from 1000 to 9999.");
    const QString mismatch = QStringLiteral("The new password and its confirmation differ.");
    const QString none;
    QTest::newRow("set: no password, the same number twice")
        << "set" << "" << "2468" << "2468" << 0 << none << "" << 2468;
    // The stored 4821 stays, and the old field is the one emptied and focused.
    QTest::newRow("set: a wrong old password") << "set" << "4822" << "2468" << "2468" << 4821 << invalid << "old" << 4821;
    QTest::newRow("set: an old password out of range")
        << "set" << "0482" << "2468" << "2468" << 4821 << outOfRange << "old" << 4821;
    // Empty new and confirm fields with the right old password leave no password, so after is 0.
    QTest::newRow("set: both new fields empty remove it") << "set" << "4821" << "" << "" << 4821 << none << "" << 0;
    QTest::newRow("set: a new one without confirmation")
        << "set" << "4821" << "2468" << "" << 4821 << outOfRange << "confirm" << 4821;
    QTest::newRow("set: a new one out of range")
        << "set" << "4821" << "999" << "999" << 4821 << outOfRange << "new" << 4821;
    QTest::newRow("set: a mismatch") << "set" << "4821" << "2468" << "2469" << 4821 << mismatch << "confirm" << 4821;
    // Each field keeps its first four digits: 24689 becomes 2468 and 24687 becomes 2468, they
    // match, and 2468 is stored.
    QTest::newRow("set: the fields take four digits")
        << "set" << "4821" << "24689" << "24687" << 4821 << none << "" << 2468;
    // Twenty nines must give the invalid message rather than being accepted or wrapping into the
    // range.
    QTest::newRow("prompt: very long") << "prompt" << "" << QStringLiteral("99999999999999999999") << "" << 4821 << invalid << "new" << 0;
}

// The row values are fetched before the split, because SetPassword reads the same row through its
// own QFETCH calls.
void PasswordPromptTest::entries()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QFETCH(QString, message);
    QFETCH(QString, dialog);
    if (dialog == QLatin1String("set"))
        return SetPassword();

    // The prompt is given a check that accepts only the row's expected number.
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
    // Focus is reported only for the active window, so the focus check is skipped when the test
    // window is not active.
    QVERIFY(prompt.Field()->hasFocus() || !prompt.isActiveWindow());

    // Another try with the right number goes through.
    QTest::keyClicks(prompt.Field(), QString::number(expected));
    QTest::keyClick(prompt.Field(), Qt::Key_Return);
    // QDialog's result is Rejected until the dialog is accepted, so the 482 row, still out of
    // range, ends Rejected.
    QCOMPARE(prompt.result(), expected >= 1000 ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void PasswordPromptTest::SetPassword()
{
    QFETCH(QString, old);
    QFETCH(QString, typed);
    QFETCH(QString, confirm);
    QFETCH(int, expected);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(int, after);
    // Each run gets fresh files, so no password is carried over from an earlier row.
    testenv::ScratchDir dir;
    CInfoSetting settings({dir.File(QStringLiteral("program")), dir.File(QStringLiteral("Documents")),
                           dir.File(QStringLiteral("appdata"))});
    // An expected value of 0 means the setting starts with no password saved.
    if (expected != 0)
        QVERIFY(settings.SaveViewerPassword(expected));

    Setting setting(settings);
    setting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setting));
    // The old field is shown only when a password already exists.
    QCOMPARE(setting.OldField()->isVisible(), expected != 0);
    QTest::keyClicks(setting.OldField(), old);
    QTest::keyClicks(setting.NewField(), typed);
    QTest::keyClicks(setting.ConfirmField(), confirm);
    QTest::mouseClick(setting.OkButton(), Qt::LeftButton);

    // Checked for rejected rows too, which shows that a rejection leaves the saved password
    // unchanged.
    QCOMPARE(settings.HasViewerPassword(), after != 0);
    if (after != 0)
        QVERIFY(settings.CheckViewerPassword(after));
    if (message.isEmpty()) {
        QCOMPARE(setting.result(), int(QDialog::Accepted));
        QVERIFY(setting.messages.isEmpty());
        return;
    }
    QCOMPARE(setting.messages, QStringList{message});
    QVERIFY(setting.isVisible());
    // Maps the row's field name to the edit that the rejection should have emptied and focused.
    QLineEdit* rejected = field == QLatin1String("old")   ? setting.OldField()
                          : field == QLatin1String("new") ? setting.NewField()
                                                          : setting.ConfirmField();
    QVERIFY(rejected->text().isEmpty());
    QCOMPARE(setting.focusWidget(), rejected);
    // Enter and Esc leave it open.
    QTest::keyClick(rejected, Qt::Key_Return);
    QTest::keyClick(rejected, Qt::Key_Escape);
    QVERIFY(setting.isVisible());
}

// Stored only as a hash, and asked for when the program starts again.
void PasswordPromptTest::setPasswordIsAskedAtTheNextStart()
{
    Shell shell;
    Setting setting(shell.App().settings);
    setting.show();
    QTest::keyClicks(setting.NewField(), QStringLiteral("2468"));
    QTest::keyClicks(setting.ConfirmField(), QStringLiteral("2468"));
    QTest::mouseClick(setting.OkButton(), Qt::LeftButton);
    QCOMPARE(setting.result(), int(QDialog::Accepted));
    // The user file must have been written, and the four digits must not appear in it as plain
    // text.
    const QByteArray file = testenv::ReadAll(shell.UserFile());
    QVERIFY(!file.isEmpty());
    QVERIFY(!file.contains("2468"));

    StartupOptions options = shell.Options();
    bool asked = false;
    // Stands in for the startup prompt and returns true only if the saved check rejects 2469 and
    // accepts 2468, so Start succeeds only with the password just set.
    options.askPassword = [&](QWidget*, const std::function<bool(int)>& accepts) {
        asked = true;
        return !accepts(2469) && accepts(2468);
    };
    // Start must call askPassword, which proves that a saved password is asked for at startup.
    QVERIFY(shell.Start(options));
    QVERIFY(asked);
    shell.Frame()->close();
}

void PasswordPromptTest::escapeCancels()
{
    // The check accepts any number, so only Escape can explain a Rejected result here, and it must
    // show no message.
    Prompt prompt([](int) { return true; });
    prompt.show();
    QTest::keyClicks(prompt.Field(), QStringLiteral("1234"));
    QTest::keyClick(prompt.Field(), Qt::Key_Escape);
    QCOMPARE(prompt.result(), int(QDialog::Rejected));
    QVERIFY(prompt.messages.isEmpty());
}

// Runs every slot of the test object and returns QTest::qExec's result, which is zero only when
// all tests pass.
int RunPasswordPromptTests(int argc, char** argv)
{
    PasswordPromptTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PasswordPromptTest.moc"
