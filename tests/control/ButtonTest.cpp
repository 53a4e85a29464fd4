// The skinned push button: the frame each state shows, stretched over the whole button, and
// its caption from the [Button] texts.
#include "ControlTestSupport.h"
#include "roadlens/control/CQVButton.h"

#include <QSignalSpy>
#include <QTest>

using namespace controltest;

namespace {

// Colours of the four frames, in the order the strip holds them. Frame 0 is normal, 1 is pressed,
// 2 is hover and 3 is disabled, and the steps below check these indices.
const QColor kNormal(40, 44, 52), kPressed(20, 24, 30), kHover(60, 90, 110), kDisabled(90, 90, 96);

} // namespace

class ButtonTest : public QObject {
    Q_OBJECT
private slots:
    // The steps run in order on one button, so each expects the state the step before it left.
    // After each step the test checks the frame index and that the render has no pixel of another
    // colour than that frame's.
    void FrameFollowsTheState()
    {
        QWidget panel;
        CQVButton button(&panel);
        // 9-pixel frames and two spare columns that must never show.
        button.SetBitmap(SolidStrip({kNormal, kPressed, kHover, kDisabled}, 9, 6, 2));
        // The frame size leaves out the two spare columns: four frames of 9 take 36 pixels of the
        // strip, and 2 more follow them.
        QCOMPARE(button.FrameSize(), QSize(9, 6));
        // The button is far larger than a 9 by 6 frame. A render in one colour therefore shows
        // that the frame is stretched over all of it.
        button.setGeometry(0, 0, 40, 20);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);

        // In this table, selected shows the hover frame even with no cursor. Leaving does not drop
        // it, and disabled wins over selected. A disabled button ignores the cursor, so after
        // re-enabling it shows normal.
        const struct {
            const char* what;
            std::function<void()> act;
            int frame;
            QColor colour;
        } steps[] = {
            {"new", [] {}, 0, kNormal},
            {"cursor enters", [&] { Enter(&button); }, 2, kHover},
            {"pressed", [&] { Press(&button, {5, 5}); }, 1, kPressed},
            {"released", [&] { Release(&button, {5, 5}); }, 2, kHover},
            {"cursor leaves", [&] { Leave(&button); }, 0, kNormal},
            {"selected", [&] { button.SetSelected(true); }, 2, kHover},
            {"selected, cursor in and out", [&] { Enter(&button); Leave(&button); }, 2, kHover},
            {"disabled while selected", [&] { button.setEnabled(false); }, 3, kDisabled},
            {"enabled, not selected", [&] { button.setEnabled(true); button.SetSelected(false); }, 0, kNormal},
            {"disabled, cursor enters", [&] { button.setEnabled(false); Enter(&button); button.setEnabled(true); }, 0,
             kNormal},
        };
        for (const auto& s : steps) {
            s.act();
            QVERIFY2(button.CurrentFrame() == s.frame, s.what);
            const QImage image = Render(&button);
            // The frame covers the whole button.
            QVERIFY2(InkBox(image, s.colour).isEmpty(), s.what);
        }
        // Only the press and release at (5, 5) make a click. None of the other steps emits
        // clicked.
        QCOMPARE(clicked.count(), 1);
    }

    void CaptionFromTheButtonTexts()
    {
        // The caption comes from the [Button] section of this language text, looked up by the
        // button's text as the key.
        ScopedLanguage language(QStringLiteral("[Button]\nPLAYALL=Play all\n"));
        QWidget panel;
        CQVButton button(&panel);
        // The pressed frame is also kNormal. The background stays the same while pressed, so only
        // the caption can move the ink box.
        button.SetBitmap(SolidStrip({kNormal, kNormal, kHover, kDisabled}, 60, 22));
        button.setGeometry(0, 0, 120, 30);

        button.setText(QStringLiteral("PLAYALL"));
        QCOMPARE(button.Caption(), QStringLiteral("Play all"));
        button.setText(QStringLiteral("NOSUCHKEY"));
        // A key with no entry falls back to the key itself as the caption.
        QCOMPARE(button.Caption(), QStringLiteral("NOSUCHKEY"));
        button.setText(QString());
        // With no text, nothing is drawn over the frame.
        QVERIFY(InkBox(Render(&button), kNormal).isEmpty());  // the frame alone

        // The caption sits centred and sinks one pixel right and down while pressed.
        button.setText(QStringLiteral("PLAYALL"));
        // The ink box against kNormal is the bounding box of the caption's pixels.
        const QRect up = InkBox(Render(&button), kNormal);
        QVERIFY(!up.isEmpty());
        // The caption's centre lies within one pixel of 60, half the 120-pixel width.
        QVERIFY(qAbs(up.center().x() - 60) <= 1);
        QVERIFY(up.bottom() < 30);
        Press(&button, {5, 5});
        // While pressed, the same box is moved by (1, 1).
        QCOMPARE(InkBox(Render(&button), kNormal), up.translated(1, 1));
        Release(&button, {5, 5});
    }

    void SubTextStaysAndGreysWhenDisabled()
    {
        QWidget panel;
        CQVButton button(&panel);
        const QColor disabledFace(200, 200, 200);
        // The pressed frame matches the normal one, so a pressed render can only differ in its
        // text. The disabled frame is a light face, so grey text stands apart from it.
        button.SetBitmap(SolidStrip({kNormal, kNormal, kNormal, disabledFace}, 72, 22));
        button.setGeometry(0, 0, 72, 22);
        button.SetSubText(QStringLiteral("x 16"));

        const QImage normal = Render(&button);
        const QRect box = InkBox(normal, kNormal);
        // The sub-text's centre sits near x 27, left of the button's middle at 36. Its bottom
        // stays above row 18 of 22.
        QVERIFY(qAbs(box.center().x() - 27) <= 1);
        QVERIFY(box.bottom() < 18);
        QVERIFY(HasColour(normal, Qt::white));

        Press(&button, {5, 5});
        // Unlike the caption, the sub-text does not move while pressed.
        QCOMPARE(InkBox(Render(&button), kNormal), box);  // the overlay does not sink
        Release(&button, {5, 5});

        button.setEnabled(false);
        const QImage disabled = Render(&button);
        // Disabled, the sub-text turns dark grey and no white is left.
        QVERIFY(HasColour(disabled, QColor(58, 58, 58)));
        QVERIFY(!HasColour(disabled, Qt::white));
    }
};

RL_REGISTER_QTEST(ButtonTest)
#include "ButtonTest.moc"
