// The drop-down list: order of the items, the popup's size and place, and a choice that counts
// only when made inside the popup.
#include "ControlTestSupport.h"
#include "roadlens/control/CQVDropButton.h"
#include "roadlens/control/ControlSupport.h"

#include "platform/UserMessages.h"

#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

using namespace controltest;
using platform::WM_USER_DROPLIST_SELECT;

namespace {

// The control ID the button is created with; it comes back as the wParam of every selection
// message the tests expect in the log.
constexpr int kId = 1261;

// Members are destroyed in reverse order, so the button goes before the parent it was created in.
// Row i of the list reads 2000 + i.
struct DropFixture {
    MessageParent parent;
    CQVDropButton button;
    QFont font = ControlFont(18, true);

    explicit DropFixture(int items)
    {
        parent.move(100, 100);
        parent.show();
        button.Create(&font, QStringLiteral("Options"), &parent, kId, QColor(200, 200, 200), QColor(112, 112, 112),
                      QRect(48, 30, 85, 23));
        for (int i = 0; i < items; ++i)
            button.List().AddString(QStringLiteral("%1").arg(2000 + i));
    }

    // Returns a point in the viewport's coordinates, which is where Press and Release deliver
    // their events.
    QPoint ItemCentre(int row) { return button.List().visualItemRect(button.List().item(row)).center(); }

    // A click on an item with the pointer where the click happens.
    void ClickItem(int row)
    {
        QWidget* viewport = button.List().viewport();
        // The pointer is moved as well as the events sent, because the later cases show that the
        // list decides whether a choice counts from where the pointer is.
        QCursor::setPos(viewport->mapToGlobal(ItemCentre(row)));
        Press(viewport, ItemCentre(row));
        Release(viewport, ItemCentre(row));
    }

    void KeyDown()
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // The key goes to the list itself, not to its viewport.
        QCoreApplication::sendEvent(&button.List(), &key);
    }
};

} // namespace

class DropListTest : public QObject {
    Q_OBJECT
private slots:
    void ItemsInOrderAndFreshCaption()
    {
        DropFixture f(0);
        QCOMPARE(f.button.text(), QStringLiteral("Options"));
        // Each return value is the row where the item lands: "beta" at 0, "Alpha" before it at 0,
        // "alpha" at 1 after "Alpha", "BETA" at 3 after "beta". Case is ignored in the order, and
        // an item equal to one already there goes after it.
        QCOMPARE(f.button.List().AddString(QStringLiteral("beta")), 0);
        QCOMPARE(f.button.List().AddString(QStringLiteral("Alpha")), 0);
        QCOMPARE(f.button.List().AddString(QStringLiteral("alpha")), 1);
        QCOMPARE(f.button.List().AddString(QStringLiteral("BETA")), 3);
        QStringList texts;
        for (int i = 0; i < f.button.List().count(); ++i)
            texts << f.button.List().item(i)->text();
        QCOMPARE(texts, (QStringList{"Alpha", "alpha", "beta", "BETA"}));
        QCOMPARE(f.button.text(), QStringLiteral("Options"));  // until the first choice
    }

    void PopupHeightFollowsTheItems()
    {
        // An expected height of -1 stands for 2 * itemHeight + 1. With 50 items the popup stops at
        // 101 pixels and the list needs a scroll bar.
        for (const auto& [items, expected] : {std::pair{2, -1}, std::pair{50, 101}}) {
            DropFixture f(items);
            const int itemHeight = f.button.List().ItemHeight();
            QCOMPARE(itemHeight, QFontMetrics(f.font).height());
            Press(&f.button, {10, 10});
            QVERIFY(f.button.Popup().isVisible());
            const QRect popup = f.button.Popup().geometry();
            QCOMPARE(popup.height(), expected < 0 ? 2 * itemHeight + 1 : expected);
            const QRect button(f.button.mapToGlobal(QPoint(0, 0)), f.button.size());
            QCOMPARE(popup.left(), button.left());
            // QRect::bottom is top + height - 1, so the popup's top row lies on the button's last
            // row.
            QCOMPARE(popup.top(), button.bottom());
            QCOMPARE(popup.width(), button.width());
            QCOMPARE(f.button.List().verticalScrollBar()->maximum() > 0, items == 50);
            // A press on the button while open closes the popup.
            Press(&f.button, {10, 10});
            QVERIFY(!f.button.Popup().isVisible());
        }
    }

    void ChoiceCountsOnlyInsideThePopup()
    {
        DropFixture f(12);
        f.button.SetCurSel(0);
        Press(&f.button, {10, 10});
        f.ClickItem(3);
        QVERIFY(!f.button.Popup().isVisible());
        QCOMPARE(f.button.text(), QStringLiteral("2003"));
        QCOMPARE(f.button.List().SavedIndex(), 3);
        DeliverPosted();
        // The message only arrives after DeliverPosted, so it is posted, not sent. Its lParam is
        // the chosen row.
        QCOMPARE(f.parent.log, (std::vector<Message>{{WM_USER_DROPLIST_SELECT, kId, 3}}));

        // A key pressed with the pointer outside: the change is taken back, nothing is told.
        f.parent.log.clear();
        Press(&f.button, {10, 10});
        // Moves the pointer 200 pixels past the popup's bottom-right corner, so it is outside the
        // popup when the key arrives.
        QCursor::setPos(f.button.Popup().geometry().bottomRight() + QPoint(200, 200));
        f.KeyDown();
        QVERIFY(!f.button.Popup().isVisible());
        QCOMPARE(f.button.List().currentRow(), 3);
        QCOMPARE(f.button.text(), QStringLiteral("2003"));
        DeliverPosted();
        QVERIFY(f.parent.log.empty());

        // The same key with the pointer over the popup chooses the next item.
        Press(&f.button, {10, 10});
        QCursor::setPos(f.button.Popup().geometry().center());
        f.KeyDown();
        DeliverPosted();
        QCOMPARE(f.parent.log, (std::vector<Message>{{WM_USER_DROPLIST_SELECT, kId, 4}}));
    }

    void CancelledChoiceReturnsToTheUsersLastChoice()
    {
        DropFixture f(12);
        Press(&f.button, {10, 10});
        f.ClickItem(2);
        // SetCurSel changes the caption but leaves SavedIndex at the user's row 2. That row is the
        // one a cancelled key returns to.
        f.button.SetCurSel(7);  // the program's choice is shown but not saved
        QCOMPARE(f.button.text(), QStringLiteral("2007"));
        QCOMPARE(f.button.List().SavedIndex(), 2);
        Press(&f.button, {10, 10});
        // A point far off the popup.
        QCursor::setPos(QPoint(5000, 5000));
        f.KeyDown();
        QCOMPARE(f.button.List().currentRow(), 2);

        // A click on the item that is already current is a choice too.
        DeliverPosted();
        f.parent.log.clear();
        Press(&f.button, {10, 10});
        f.ClickItem(2);
        DeliverPosted();
        QCOMPARE(f.parent.log, (std::vector<Message>{{WM_USER_DROPLIST_SELECT, kId, 2}}));
    }

    void CaptionStaysWhenTheOwnerSaysSo()
    {
        DropFixture f(5);
        // With updateText off, the caption stays, but the selection message is still sent once.
        f.button.updateText = false;
        Press(&f.button, {10, 10});
        f.ClickItem(1);
        QCOMPARE(f.button.text(), QStringLiteral("Options"));
        DeliverPosted();
        QCOMPARE(f.parent.log.size(), size_t(1));
    }

    void HoverWhileClosed()
    {
        DropFixture f(3);
        QVERIFY(!f.button.IsHot());
        Enter(&f.button);
        QVERIFY(f.button.IsHot());
        Press(&f.button, {10, 10});  // opening ends the hover
        QVERIFY(!f.button.IsHot());
        Enter(&f.button);            // no hover while open
        QVERIFY(!f.button.IsHot());
        // The popup is hidden directly, so Leave is tested while the list is closed.
        f.button.Popup().hide();
        Leave(&f.button);
        QVERIFY(!f.button.IsHot());
    }
};

// Registers the class during static initialisation, so the shared main runs it along with the
// others.
RL_REGISTER_QTEST(DropListTest)
#include "DropListTest.moc"
