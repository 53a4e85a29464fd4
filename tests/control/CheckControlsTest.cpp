// The check box that toggles itself and tells its parent, and the check button whose owner
// keeps the state.
#include "ControlTestSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVCheckButton.h"

#include <QSignalSpy>
#include <QTest>

using namespace controltest;

namespace {

// The check box strip is {kOn, kOff, kGrey}, so checked is frame 0, unchecked 1 and disabled 2.
// The check button strip is {off, off hot, on, on hot}, frames 0 to 3.
const QColor kOn(70, 170, 220), kOff(44, 46, 54), kGrey(120, 120, 126), kOnHot(110, 200, 244), kOffHot(60, 64, 72);

// Counts its paints, so the test can tell whether a repaint came before the parent handled the
// click message.
class CountingCheckBox : public CQVCheckBox {
public:
    using CQVCheckBox::CQVCheckBox;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CQVCheckBox::paintEvent(event);
    }
};

} // namespace

class CheckControlsTest : public QObject {
    Q_OBJECT
private slots:
    void CheckBoxTogglesOnPressAndTellsItsParentFirst()
    {
        MessageParent panel;
        // The panel owns the box through its Qt parent and deletes it.
        auto* box = new CountingCheckBox(&panel);
        box->SetBitmap(SolidStrip({kOn, kOff, kGrey}, 30, 20));
        box->setGeometry(21, 63, 30, 20);
        panel.show();
        // Waiting for the window to be shown lets paint events actually run.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        DeliverPosted();

        QVERIFY(box->GetCheck());  // a new box is checked
        QCOMPARE(box->CurrentFrame(), 0);
        QVERIFY(InkBox(Render(box), kOn).isEmpty());

        // What the parent sees while it handles the message.
        bool stateSeen = true;
        int paintsSeen = -1;
        // Records the box's state and paint count at the moment the parent handles the message.
        panel.onMessage = [&](platform::UINT, platform::WPARAM, platform::LPARAM) {
            stateSeen = box->GetCheck();
            paintsSeen = box->paints;
        };
        const int paintsBefore = box->paints;
        Press(box, {5, 5});
        // Sent: handled before the press returns, with the new state and before any repaint.
        QCOMPARE(panel.log.size(), size_t(1));
        // The message carries the box's address and the new state, here 0 for unchecked.
        QCOMPARE(panel.log[0], (Message{platform::WM_USER_CHECKBOX_CLICK, Address<CQVCheckBox>(box), 0}));
        QCOMPARE(stateSeen, false);
        // No paint had run when the parent saw the message. The repaint comes only once posted
        // events are delivered.
        QCOMPARE(paintsSeen, paintsBefore);
        DeliverPosted();
        QVERIFY(box->paints > paintsBefore);
        QCOMPARE(box->CurrentFrame(), 1);
        QVERIFY(InkBox(Render(box), kOff).isEmpty());

        // Released outside: no second toggle. The next press checks it again.
        Release(box, {100, 100});
        // A release outside adds nothing. The box toggles on the press alone, so the next press
        // sends the new state 1.
        QCOMPARE(panel.log.size(), size_t(1));
        Press(box, {5, 5});
        Release(box, {5, 5});
        QCOMPARE(panel.log.back(), (Message{platform::WM_USER_CHECKBOX_CLICK, Address<CQVCheckBox>(box), 1}));
        QVERIFY(box->GetCheck());

        // Disabled: its own frame, and presses do not reach it.
        box->setEnabled(false);
        QCOMPARE(box->CurrentFrame(), 2);
        QVERIFY(InkBox(Render(box), kGrey).isEmpty());
        Press(box, {5, 5});
        // Disabled, the press adds no message and the state stays checked.
        QCOMPARE(panel.log.size(), size_t(2));
        QVERIFY(box->GetCheck());
    }

    void CheckBoxCaption()
    {
        ScopedLanguage language(QStringLiteral("[Button]\nSOUND=Sound\n"));
        QWidget panel;
        CQVCheckBox box(&panel);
        box.SetBitmap(SolidStrip({kOff, kOff, kOff}, 60, 20));
        box.setGeometry(0, 0, 80, 20);
        // With no text, the render is the frame alone.
        QVERIFY(InkBox(Render(&box), kOff).isEmpty());  // no text: the frame alone
        box.setText(QStringLiteral("SOUND"));
        QCOMPARE(box.Caption(), QStringLiteral("Sound"));
        // A checked caption is drawn in white. After the press unchecks it, the caption is grey
        // (180, 180, 180) and no white remains.
        QVERIFY(HasColour(Render(&box), Qt::white));  // checked: white
        Press(&box, {5, 5});
        const QImage unchecked = Render(&box);
        QVERIFY(!HasColour(unchecked, Qt::white));
        QVERIFY(HasColour(unchecked, QColor(180, 180, 180)));
    }

    void CheckButtonShowsTheOwnersState()
    {
        QWidget panel;
        CQVCheckButton button(&panel);
        button.SetBitmap(SolidStrip({kOff, kOffHot, kOn, kOnHot}, 15, 15));
        button.setGeometry(0, 0, 15, 15);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);

        // The frame works out as checked times 2 plus hot. Checked without the cursor is 2,
        // checked with it is 3. While disabled the hot part is dropped.
        const struct {
            const char* what;
            std::function<void()> act;
            int frame;
            QColor colour;
        } steps[] = {
            {"new", [] {}, 0, kOff},
            {"cursor enters", [&] { Enter(&button); }, 1, kOffHot},
            {"owner checks it", [&] { button.SetCheck(true); }, 3, kOnHot},
            {"cursor leaves", [&] { Leave(&button); }, 2, kOn},
            // A click the owner ignores changes nothing but the hover frame.
            {"clicked", [&] { Enter(&button); Press(&button, {3, 3}); Release(&button, {3, 3}); }, 3, kOnHot},
            {"cursor leaves again", [&] { Leave(&button); }, 2, kOn},
            {"disabled", [&] { button.setEnabled(false); }, 2, kOn},
            {"disabled, cursor enters", [&] { Enter(&button); }, 2, kOn},
        };
        for (const auto& s : steps) {
            s.act();
            QVERIFY2(button.CurrentFrame() == s.frame, s.what);
            QVERIFY2(InkBox(Render(&button), s.colour).isEmpty(), s.what);
        }
        // Only the one press and release make a click, and the check is still the one the owner
        // set.
        QCOMPARE(clicked.count(), 1);
        QVERIFY(button.GetCheck());
    }
};

RL_REGISTER_QTEST(CheckControlsTest)
#include "CheckControlsTest.moc"
