// The pages no choice of the program shows, as windows: the network-service page with its
// range checks and image count, the e-mail alert account and receivers pages with their checks
// and the receiver switch, and the legacy event page with its trigger block, its motion-grid
// hook and its alarm-function rule; each against its layout table, each keeping Enter and
// Escape from the main dialog, each kept as a picture with the test results.
#include "common/core/Language.h"
#include "common/card/config/CLegacyEventPageModel.h"
#include "common/card/config/CMailAccountPageModel.h"
#include "common/card/config/CMailUsersPageModel.h"
#include "common/card/config/CNetServicePageModel.h"
#include "common/card/config/CRecordPageModel.h"
#include "configurator/pages/CDlgSetHWDma.h"
#include "configurator/pages/CDlgSetHWEvt.h"
#include "configurator/pages/CDlgSetHWKur.h"
#include "configurator/pages/CDlgSetHWUsr.h"
#include "configurator/pages/CQVEdit.h"
#include "configurator/pages/IPageHost.h"
#include "PageProbe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace pageprobe;

namespace {

// r(x, y, w, h) for the layout tables.
QString R(int x, int y, int w, int h)
{
    // The layout tables are compared as text, so each rectangle is written in the same form that
    // the probe reports.
    return RectText({x, y, w, h});
}

QStringList NetServiceLayout()
{
    QStringList r = {R(15, 15, 590, 370), R(30, 40, 110, 21), R(175, 38, 250, 21), R(30, 70, 110, 21),
                     R(30, 100, 140, 21), R(175, 98, 110, 21), R(290, 100, 110, 21), R(30, 130, 560, 85),
                     R(45, 152, 140, 21), R(543, 172, 40, 21)};
    // The four fields of the row at y 68 stand 100 pixels apart, from x 175 to 475.
    for (int x : {175, 275, 375, 475})
        r << R(x, 68, 100, 21);
    // There are twenty positions 25 pixels apart, each with a 21-pixel cell and a 13-pixel box;
    // the last one, i = 19, sits at x 518 with its box at 522.
    for (int i = 0; i < 20; ++i)
        r << R(43 + 25 * i, 173, 21, 21) << R(47 + 25 * i, 190, 13, 13);
    // Five captions stand 30 pixels apart, from y 230 to 350; the fields beside them follow, and
    // the retry field used below is the one at 175,348.
    for (int y : {230, 260, 290, 320, 350})
        r << R(30, y, 140, 21);
    r << R(175, 228, 110, 21) << R(290, 230, 110, 21) << R(175, 256, 110, 21) << R(175, 288, 110, 21)
      << R(290, 290, 110, 21) << R(175, 318, 110, 21) << R(290, 320, 110, 21) << R(175, 348, 110, 21)
      << R(290, 350, 110, 21);
    return Sorted(r);
}

QStringList MailAccountLayout()
{
    QStringList r = {R(15, 15, 560, 300), R(320, 250, 110, 21)};
    // Nine captions from y 40 to 280, 30 apart; the e-mail field at 200,38 and the six-digit field
    // at 200,248 tested below are among the fields that follow.
    for (int i = 0; i < 9; ++i)
        r << R(30, 40 + 30 * i, 165, 21);
    r << R(200, 38, 250, 21) << R(200, 68, 250, 21) << R(200, 98, 250, 21) << R(200, 126, 110, 21)
      << R(200, 158, 250, 21) << R(200, 186, 110, 21) << R(200, 218, 250, 21) << R(200, 248, 110, 21)
      << R(200, 276, 250, 21);
    return Sorted(r);
}

// The receivers' event grid: row y and which of the columns 253, 353, 453 have a box.
struct GridRow {
    int y;
    bool notify, mail, sms;
};
// Eleven rows: four 21 pixels apart from y 340, then 424, 445 and 466, then five 18 apart from 484
// to 538; the first four have no box in column 253, and row 424 has only that one.
const GridRow kGrid[] = {
    {340, false, true, true}, {361, false, true, true}, {382, false, true, true}, {403, false, true, true},
    {424, true, false, false}, {445, true, true, true},  {466, true, true, true},  {484, true, true, true},
    {502, true, true, true},  {520, true, true, true},  {538, true, true, true},
};

QStringList MailUsersLayout()
{
    QStringList r = {R(15, 15, 590, 560),  R(30, 40, 165, 21),   R(30, 70, 165, 21),   R(30, 100, 165, 21),
                     R(30, 130, 165, 21),  R(320, 102, 110, 21), R(200, 36, 110, 21),  R(200, 68, 250, 21),
                     R(200, 98, 110, 21),  R(200, 128, 110, 21), R(30, 155, 280, 21),  R(30, 185, 560, 105),
                     R(45, 210, 300, 21),  R(45, 235, 300, 21),  R(45, 260, 300, 21),  R(30, 300, 560, 260),
                     R(210, 315, 100, 21), R(310, 315, 100, 21), R(410, 315, 100, 21)};
    // Each grid row adds its caption, 165 pixels wide at x 45, plus one box for each column
    // flagged in that row.
    for (const GridRow& g : kGrid) {
        r << R(45, g.y, 165, 21);
        if (g.notify)
            r << R(253, g.y, 13, 13);
        if (g.mail)
            r << R(353, g.y, 13, 13);
        if (g.sms)
            r << R(453, g.y, 13, 13);
    }
    return Sorted(r);
}

// Only the trigger block: the header, the group, four rows with their record boxes, and the
// speed fields and unit labels of the two GPS rows.
QStringList LegacyEventLayout()
{
    QStringList r = {R(320, 30, 65, 17), R(15, 15, 590, 140)};
    for (int row = 0; row < 4; ++row) {
        // The rows are 24 pixels apart (y 50, 74, 98, 122), and each record box sits one pixel
        // lower than its row.
        const int y = 50 + 24 * row;
        r << R(30, y, 180, 21) << R(345, y + 1, 13, 13);
        // Only rows 2 and 3 have the speed field, two pixels higher than the row, and the unit
        // label to the right of it.
        if (row >= 2)
            r << R(215, y - 2, 33, 19) << R(250, y, 81, 17);
    }
    return Sorted(r);
}

void Leave(QLineEdit* field, QWidget* next)
{
    // Focus goes to the field first, so the move to next always takes focus away from it and runs
    // its leave check, even if the field did not hold focus before.
    field->setFocus();
    next->setFocus();
}

} // namespace

class ServicePagesTest : public QObject {
    Q_OBJECT
private slots:
    void netServiceRanges_data();
    void netServiceRanges();
    void netServiceImageCount();
    void mailAccountChecks_data();
    void mailAccountChecks();
    void receiversKeepEachUser();
    void receiverFields_data();
    void receiverFields();
    void legacyPage();
    void layoutsAndKeys();
};

void ServicePagesTest::netServiceRanges_data()
{
    QTest::addColumn<int>("y");         // the field's row
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("failsAt");   // typed characters when the message came; 0: none
    QTest::addColumn<bool>("onLeave");  // a message when the field is left with what stayed
    // 60 passes and 61 fails at its second digit; the field is then emptied, and leaving it empty
    // fails once more.
    QTest::newRow("interval 61") << 98 << "61" << 2 << true; // emptied, then empty fails on leaving
    QTest::newRow("interval 60") << 98 << "60" << 0 << false;
    QTest::newRow("interval empty") << 98 << "" << 0 << true;
    // 1201 fails as its fourth digit is typed; 99 is accepted while typing but fails on leaving;
    // 100 and 1200 pass both times.
    QTest::newRow("retry 1201") << 348 << "1201" << 4 << true;
    QTest::newRow("retry 99") << 348 << "99" << 0 << true;
    QTest::newRow("retry 100") << 348 << "100" << 0 << false;
    QTest::newRow("retry 1200") << 348 << "1200" << 0 << false;
}

void ServicePagesTest::netServiceRanges()
{
    QFETCH(int, y);
    QFETCH(QString, typed);
    QFETCH(int, failsAt);
    QFETCH(bool, onLeave);
    CNetServicePageModel model;
    Host host;
    auto* page = new CDlgSetHWKur(model, &host);
    ShownPage shown(page);
    // The focus checks below need an active window.
    QVERIFY(shown.Active());
    auto* field = At<QLineEdit>(*page, {175, y, 110, 21});
    auto* url = At<QLineEdit>(*page, {175, 38, 250, 21});
    QVERIFY(field && url);
    field->setFocus();
    for (int i = 0; i < typed.size(); ++i) {
        // Only digits are typed here, so the Latin-1 key click carries each one as it is.
        QTest::keyClick(field, typed[i].toLatin1());
        // The count is zero until the failing character is typed and one from then on; with "1201"
        // and failsAt 4 it stays 0 after one, two and three digits and becomes 1 after the fourth,
        // while a failsAt of 0 keeps it at 0.
        QCOMPARE(host.messages.size(), i + 1 >= failsAt && failsAt ? 1 : 0);
    }
    if (failsAt) {
        QCOMPARE(host.messages.first(), QStringLiteral("INVALIDVALUE"));
        QVERIFY(field->text().isEmpty());
        QVERIFY(field->hasFocus());
    }
    // Cleared, so that only the message from leaving is counted next.
    host.messages.clear();
    Leave(field, url);
    QCOMPARE(host.messages.size(), onLeave ? 1 : 0);
    QCOMPARE(field->hasFocus(), onLeave); // a failed field keeps the focus
    QVERIFY(onLeave ? field->text().isEmpty() : field->text() == typed);
    // While the main dialog closes, leaving stays quiet.
    host.messages.clear();
    // The closing flag is set on the host, and the same leave then gives no message and lets the
    // focus move to the address field.
    host.closing = true;
    Leave(field, url);
    QVERIFY(host.messages.isEmpty());
    QVERIFY(url->hasFocus());
}

void ServicePagesTest::netServiceImageCount()
{
    CNetServicePageModel model;
    Host host;
    CDlgSetHWKur page(model, &host);
    QLabel* count = nullptr;
    // The count label is found by its place among all the labels on the page, not by its text.
    for (QLabel* l : page.findChildren<QLabel*>())
        if (pageprobe::PlaceOf(l) == QRect(45, 152, 140, 21))
            count = l;
    QVERIFY(count);
    // Position i is labelled i - 9.
    const auto box = [&page](int offset) { return At<QAbstractButton>(page, {47 + 25 * (offset + 9), 190, 13, 13}); };
    for (int offset : {1, 2, -3})
        box(offset)->click();
    QCOMPARE(count->text(), QStringLiteral("IMAGECOUNT : 3"));
    // Clicking offset 2 a second time unchecks it, so the count falls from three to two.
    box(2)->click();
    QCOMPARE(count->text(), QStringLiteral("IMAGECOUNT : 2"));
}

void ServicePagesTest::mailAccountChecks_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<QString>("message"); // empty: passes
    QTest::newRow("a@b") << 38 << "a@b" << false << "";
    // An address fails when nothing stands before or after the "@", or when it has no "@" at all;
    // "a@@" still passes.
    QTest::newRow("@a") << 38 << "@a" << false << "DMAINVALIDEMAIL";
    QTest::newRow("a@") << 38 << "a@" << false << "DMAINVALIDEMAIL";
    QTest::newRow("no @") << 38 << "ab" << false << "DMAINVALIDEMAIL";
    QTest::newRow("a@@") << 38 << "a@@" << false << "";
    // The closing flag silences the e-mail check, but row "99999 closing" shows that it does not
    // silence the six-digit check.
    QTest::newRow("@a closing") << 38 << "@a" << true << "";
    QTest::newRow("100000") << 248 << "100000" << false << "";
    QTest::newRow("999999") << 248 << "999999" << false << "";
    QTest::newRow("99999") << 248 << "99999" << false << "DMAINVALIDPASSWORD";
    // The six-digit field also refuses a value with a leading zero.
    QTest::newRow("012345") << 248 << "012345" << false << "DMAINVALIDPASSWORD";
    QTest::newRow("99999 closing") << 248 << "99999" << true << "DMAINVALIDPASSWORD";
    QTest::newRow("seventh digit") << 248 << "1234567" << false << "";
}

void ServicePagesTest::mailAccountChecks()
{
    QFETCH(int, y);
    QFETCH(QString, typed);
    QFETCH(bool, closing);
    QFETCH(QString, message);
    CMailAccountPageModel model;
    Host host;
    host.closing = closing;
    auto* page = new CDlgSetHWDma(model, &host);
    ShownPage shown(page);
    QVERIFY(shown.Active());
    // Only the e-mail row is 250 pixels wide; the six-digit field is 110.
    auto* field = At<QLineEdit>(*page, {200, y, y == 38 ? 250 : 110, 21});
    auto* other = At<QLineEdit>(*page, {200, 68, 250, 21});
    QVERIFY(field && other);
    field->setFocus();
    QTest::keyClicks(field, typed);
    Leave(field, other);
    QCOMPARE(host.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // A refused value empties the field and keeps the focus in it; a passing one leaves both
    // alone.
    QCOMPARE(field->text().isEmpty(), !message.isEmpty());
    QCOMPARE(field->hasFocus(), !message.isEmpty());
    if (message.isEmpty())
        QCOMPARE(field->text(), typed.left(y == 38 ? 64 : 6));
}

void ServicePagesTest::receiversKeepEachUser()
{
    CMailUsersPageModel model;
    Host host;
    auto* page = new CDlgSetHWUsr(model, &host);
    ShownPage shown(page);
    QVERIFY(shown.Active());
    auto* user = At<QComboBox>(*page, {200, 36, 110, 21});
    auto* email = At<QLineEdit>(*page, {200, 68, 250, 21});
    auto* sms = At<QLineEdit>(*page, {200, 128, 110, 21});
    auto* password = At<QLineEdit>(*page, {200, 98, 110, 21});
    auto* gsensor = At<QAbstractButton>(*page, {253, 424, 13, 13});
    auto* alarm5 = At<QAbstractButton>(*page, {453, 538, 13, 13});
    auto* daily = At<QAbstractButton>(*page, {30, 155, 280, 21});
    QVERIFY(user && email && sms && password && gsensor && alarm5 && daily);
    QCOMPARE(user->count(), 5);
    // An index of -1 means no user is selected yet.
    QCOMPARE(user->currentIndex(), -1); // no selection until one is chosen
    QCOMPARE(user->itemText(1), QStringLiteral("DMAUSER2"));

    // Types the address, number and password, then checks either the two grid boxes or the daily
    // box, so the two users end up with different states.
    const auto fill = [&](const QString& mail, const QString& number, const QString& pw, bool boxes) {
        email->setFocus();
        QTest::keyClicks(email, mail);
        QTest::keyClicks(sms, number);
        QTest::keyClicks(password, pw);
        if (boxes) {
            gsensor->click();
            alarm5->click();
        } else {
            daily->click();
        }
    };
    fill(QStringLiteral("one@x"), QStringLiteral("+111"), QStringLiteral("1111"), true);
    // Switching to the second user blanks the fields and clears the boxes, so each user holds
    // values of its own.
    user->setCurrentIndex(1);
    QVERIFY(email->text().isEmpty() && sms->text().isEmpty() && password->text().isEmpty());
    QVERIFY(!gsensor->isChecked() && !alarm5->isChecked() && !daily->isChecked());
    fill(QStringLiteral("two@y"), QStringLiteral("+222"), QStringLiteral("2222"), false);
    // Going back to the first user brings back its typed text and boxes, and the second user keeps
    // its own.
    user->setCurrentIndex(0);
    QCOMPARE(email->text(), QStringLiteral("one@x"));
    QCOMPARE(sms->text(), QStringLiteral("+111"));
    QCOMPARE(password->text(), QStringLiteral("1111"));
    QVERIFY(gsensor->isChecked() && alarm5->isChecked() && !daily->isChecked());
    user->setCurrentIndex(1);
    QCOMPARE(email->text(), QStringLiteral("two@y"));
    QVERIFY(!gsensor->isChecked() && daily->isChecked());
    // Both users' values pass the checks, so no message appears while focus moves between the
    // fields.
    QVERIFY(host.messages.isEmpty());
}

void ServicePagesTest::receiverFields_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // what the field holds after typing
    QTest::addColumn<QString>("message"); // on leaving it; empty: none
    QTest::newRow("password 1000") << 98 << "1000" << "1000" << "";
    QTest::newRow("password 9999") << 98 << "9999" << "9999" << "";
    // The password must have four digits, 1000 to 9999; a fifth typed digit is dropped while
    // typing.
    QTest::newRow("password 999") << 98 << "999" << "999" << "DMAUSERINVALIDPASSWORD";
    QTest::newRow("password 0123") << 98 << "0123" << "0123" << "DMAUSERINVALIDPASSWORD";
    QTest::newRow("password fifth digit") << 98 << "12345" << "1234" << "";
    QTest::newRow("e-mail @a") << 68 << "@a" << "@a" << "DMAINVALIDEMAIL";
    // While typing, the e-mail field drops the space, and the number field keeps only the plus and
    // the digits.
    QTest::newRow("e-mail space") << 68 << "a b@c" << "ab@c" << "";
    QTest::newRow("sms filter") << 128 << "+49 a-1" << "+491" << "";
}

void ServicePagesTest::receiverFields()
{
    QFETCH(int, y);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    CMailUsersPageModel model;
    Host host;
    auto* page = new CDlgSetHWUsr(model, &host);
    ShownPage window(page);
    QVERIFY(window.Active());
    auto* field = At<QLineEdit>(*page, {200, y, y == 68 ? 250 : 110, 21});
    // For the e-mail row the leave target is the number field; for the other rows it is the e-mail
    // field.
    auto* other = At<QLineEdit>(*page, {200, y == 68 ? 128 : 68, y == 68 ? 110 : 250, 21});
    QVERIFY(field && other);
    field->setFocus();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
    Leave(field, other);
    QCOMPARE(host.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(field->text().isEmpty(), !message.isEmpty());
    // The closing flag silences both checks.
    if (!message.isEmpty()) {
        host.messages.clear();
        host.closing = true;
        // The field was emptied by the refusal, so typing again puts back exactly what is shown.
        QTest::keyClicks(field, typed);
        Leave(field, other);
        QVERIFY(host.messages.isEmpty());
        QCOMPARE(field->text(), shown);
    }
}

void ServicePagesTest::legacyPage()
{
    CRecordPageModel record(0);
    // The legacy model is built over the record model, whose switch box fields the page changes
    // further down.
    CLegacyEventPageModel model(record);
    CDlgSetHWEvt page(model);
    QCOMPARE(VisibleRects(page), LegacyEventLayout());
    QCOMPARE(page.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).at(0)->text(), QStringLiteral("RECORD"));

    // The motion-grid buttons raise the hook with their channel; another command raises nothing.
    QSignalSpy spy(&page, &CDlgSetHWEvt::motionGridRequested);
    page.MotionGridButton(1)->click();
    page.MotionGridButton(0)->click();
    // Calls with the tab control or with null emit nothing, so the two emitted signals come from
    // the two button clicks, in click order.
    page.OnMotionGrid(page.TabControl());
    page.OnMotionGrid(nullptr);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
    page.SetGridText(1, QStringLiteral("00ff"));
    QCOMPARE(page.GridText(1), QStringLiteral("00ff"));
    QCOMPARE(page.GridText(0), QString());
    // Channel 0 was never set and 8 is out of range; both give an empty string.
    QCOMPARE(page.GridText(8), QString());

    // An alarm-function list changed without any at its third item: the Record page's legacy
    // switch box is cleared and disabled.
    record.legacySdEventRecord.checked = true;
    record.legacySwitch.checked = true;
    // Three items with data 0, 1 and 2 are added to the first alarm-function list; Refresh then
    // brings them into its combo box.
    for (int i = 0; i < 3; ++i)
        model.alarmFunction[0].Add(QString::number(i), i);
    page.Refresh();
    // ControlOf gives the widget bound to that model field.
    auto* list = qobject_cast<QComboBox*>(page.ControlOf(&model.alarmFunction[0]));
    QVERIFY(list);
    // Choosing item 1 clears and disables the Record page's switch box, and choosing item 2
    // enables it again.
    list->setCurrentIndex(1);
    QVERIFY(!record.legacySwitch.checked && !record.legacySwitch.enabled);
    list->setCurrentIndex(2);
    QVERIFY(record.legacySwitch.enabled);
    QCOMPARE(VisibleRects(page), LegacyEventLayout()); // the list stays unplaced
}

void ServicePagesTest::layoutsAndKeys()
{
    // In English for the pictures.
    SetActiveLanguageFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roadlenslang_en.ini")));
    Host host;
    CNetServicePageModel netService;
    CMailAccountPageModel mailAccount;
    CMailUsersPageModel mailUsers;
    CRecordPageModel record(0);
    CLegacyEventPageModel legacy(record);
    struct Case {
        QWidget* page;
        QStringList layout;
        const char* name;
    } cases[] = {
        {new CDlgSetHWKur(netService, &host), NetServiceLayout(), "netservice-page"},
        {new CDlgSetHWDma(mailAccount, &host), MailAccountLayout(), "mailaccount-page"},
        {new CDlgSetHWUsr(mailUsers, &host), MailUsersLayout(), "mailusers-page"},
        {new CDlgSetHWEvt(legacy), LegacyEventLayout(), "legacyevent-page"},
    };
    for (const Case& c : cases) {
        QCOMPARE(VisibleRects(*c.page), c.layout);
        // Enter and Escape never reach the main dialog, from a field or from the page.
        QDialog main;
        bool ended = false;
        connect(&main, &QDialog::finished, [&ended] { ended = true; });
        c.page->setParent(&main);
        main.show();
        // Return and Escape are sent to each line edit shown on the page, and then Enter and
        // Escape to the page itself.
        for (QLineEdit* f : c.page->findChildren<QLineEdit*>()) {
            if (f->isVisibleTo(c.page)) {
                QTest::keyClick(f, Qt::Key_Return);
                QTest::keyClick(f, Qt::Key_Escape);
            }
        }
        QTest::keyClick(c.page, Qt::Key_Enter);
        QTest::keyClick(c.page, Qt::Key_Escape);
        // The page name appears in the failure message.
        QVERIFY2(!ended && main.isVisible(), c.name);
        SaveArtifact(*c.page, QString::fromLatin1(c.name));
        // The page is unparented and deleted while main, which is local to this iteration, still
        // exists.
        c.page->setParent(nullptr);
        delete c.page;
    }
    // No page gave a message while the keys went through its fields.
    QVERIFY(host.messages.isEmpty());
    // Clears the language file again for the tests that follow.
    SetActiveLanguageFile(QString());
}

QTEST_MAIN(ServicePagesTest)
#include "ServicePagesTest.moc"
