// The filtered edit field: typed and pasted text per filter mode, control keys and backspace.
#include "configurator/pages/CQVEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

namespace {

// Types each character as a key press carrying it as text, as a keyboard layout would deliver
// it (QTest::keyClicks takes Latin-1 only).
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // The key code is unknown on purpose, so the field can judge the press only by the
        // character it carries; every character typed in these rows is a single UTF-16 unit, so
        // one event per QChar is one event per character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

} // namespace

class QVEditTest : public QObject {
    Q_OBJECT
private slots:
    void typedText_data();
    void typedText();
    void pastedTextFilteredSetTextNot();
    void controlKeys();
};

void QVEditTest::typedText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // One string with letters, digits, a space, punctuation, a Latin-1 letter and a symbol outside
    // Latin-1, so that each mode keeps its own subset of it.
    const QString mixed = QStringLiteral("aZ 09*#-./:_+@é€");
    QTest::newRow("0 all") << 0 << mixed << mixed;
    QTest::newRow("1 dial") << 1 << mixed << QStringLiteral("09*#");
    QTest::newRow("2 host") << 2 << mixed << QStringLiteral("aZ09-./:_é");
    // Mode 2 keeps letters and digits from other scripts too, and still drops the space.
    QTest::newRow("2 non-latin") << 2 << QStringLiteral("Ωж한٣ 1") << QStringLiteral("Ωж한٣1");
    QTest::newRow("3 digits") << 3 << mixed << QStringLiteral("09");
    QTest::newRow("4 phone") << 4 << mixed << QStringLiteral("09+");
    QTest::newRow("5 account") << 5 << mixed << QStringLiteral("aZ09-.:_é");
    QTest::newRow("6 alnum") << 6 << mixed << QStringLiteral("aZ09é");
    QTest::newRow("7 ascii") << 7 << mixed << QStringLiteral("aZ 09*#-./:_+@");
    QTest::newRow("8 no space") << 8 << mixed << QStringLiteral("aZ09*#-./:_+@é€");
    QTest::newRow("9 signed") << 9 << mixed << QStringLiteral("09-");
    // A mode number outside 0 to 9 keeps everything, as mode 0 does.
    QTest::newRow("other value") << 42 << mixed << mixed;
}

void QVEditTest::typedText()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CQVEdit edit;
    edit.filterMode = mode;
    Type(&edit, typed);
    QCOMPARE(edit.text(), kept);
    // Backspace passes in every mode.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Every kept string is non-empty, so the backspace always has a last character to remove.
    QCOMPARE(edit.text(), kept.left(kept.size() - 1));
}

void QVEditTest::pastedTextFilteredSetTextNot()
{
    CQVEdit edit;
    edit.filterMode = 8;
    // setText skips the filter, so the space survives mode 8 and the paste below lands after it.
    edit.setText(QStringLiteral("a b")); // the page's own text stands
    QCOMPARE(edit.text(), QStringLiteral("a b"));
    QApplication::clipboard()->setText(QStringLiteral(" x y "));
    // The cursor goes to the end with no selection, so the paste appends instead of replacing.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V reaches the field in mode 8, and the pasted text is filtered: " x y " loses its three
    // spaces and only "xy" is appended.
    QCOMPARE(edit.text(), QStringLiteral("a bxy"));

    CQVEdit digits;
    digits.filterMode = 4;
    QApplication::clipboard()->setText(QStringLiteral("+82 (10) 555-1234"));
    // Shift+Insert is the second paste path; mode 4 keeps the digits and the plus, so "+82 (10)
    // 555-1234" becomes "+82105551234".
    QTest::keyClick(&digits, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(digits.text(), QStringLiteral("+82105551234"));
    // The static filter used directly: mode 7 drops the "é" and the tab and keeps the space and
    // the tilde.
    QCOMPARE(CQVEdit::Filter(7, QStringLiteral("ok é\t~")), QStringLiteral("ok ~"));
}

void QVEditTest::controlKeys()
{
    // In modes 1 to 7 and 9 a control-key combination never reaches the field; 0 and 8 pass it.
    struct Case { int mode; bool passes; };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{7, false}, Case{9, false}, Case{0, true}, Case{8, true}}) {
        CQVEdit edit;
        edit.filterMode = c.mode;
        edit.setText(QStringLiteral("123"));
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier); // select all when it passes
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // When Ctrl+A passes, all three digits are selected and the backspace clears them;
        // otherwise the backspace only removes the "3".
        QCOMPARE(edit.text(), c.passes ? QString() : QStringLiteral("12"));
        // Tab, carriage return, escape and code 1 follow the same rule as the key combination for
        // each mode.
        for (char16_t code : {u'\t', u'\r', char16_t(27), char16_t(1)})
            QCOMPARE(CQVEdit::Accepts(c.mode, QChar(code)), c.passes);
        QVERIFY(CQVEdit::Accepts(c.mode, QChar(u'\b')));
    }
}

QTEST_MAIN(QVEditTest)
#include "QVEditTest.moc"
