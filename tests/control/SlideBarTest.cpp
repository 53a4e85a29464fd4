// The volume slide bar with the search panel's settings: thumb positions, and the press, move
// and end messages with the position at each moment.
#include "ControlTestSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/control/CQVSlideBar.h"

#include <QTest>

using namespace controltest;
using platform::WM_USER_SLIDE_END;
using platform::WM_USER_SLIDE_MOVE;
using platform::WM_USER_SLIDE_PRESS;

namespace {

class CountingSlideBar : public CQVSlideBar {
public:
    using CQVSlideBar::CQVSlideBar;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CQVSlideBar::paintEvent(event);
    }
};

// As the search panel sets it up.
void SetUpVolume(CQVSlideBar& bar)
{
    bar.setGeometry(50, 64, 60, 20);
    bar.backgroundColour = QColor(100, 100, 110);
    bar.LoadBackBitmap();
    bar.LoadThumbBitmap();
    bar.minimum = 0;
    bar.maximum = 100;
    bar.trackX = 0;
    bar.trackY = 3;
    bar.trackWidth = 60;
    bar.trackHeight = 13;
    bar.leftMargin = 3;
    bar.rightMargin = 3;
    bar.SetPos(50);
}

} // namespace

class SlideBarTest : public QObject {
    Q_OBJECT
private slots:
    void ThumbPositionsAndSetPos()
    {
        MessageParent panel;
        auto* bar = new CountingSlideBar(&panel);
        SetUpVolume(*bar);
        QCOMPARE(bar->ThumbSize(), QSize(7, 20));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        const struct {
            int set, pos, centre;
        } cases[] = {{0, 0, 6}, {100, 100, 53}, {50, 50, 29}, {150, 100, 53}, {-20, 0, 6}};
        for (const auto& c : cases) {
            bar->SetPos(c.set);
            QCOMPARE(bar->GetPos(), c.pos);
            QCOMPARE(bar->ThumbCentre(), c.centre);
        }
        DeliverPosted();
        const int paints = bar->paints;
        bar->SetPos(0);  // the current value: no repaint
        DeliverPosted();
        QCOMPARE(bar->paints, paints);
        QVERIFY(panel.log.empty());  // the owner's changes are not reported
    }

    void PressAwayFromTheThumbJumps()
    {
        MessageParent panel;
        auto* bar = new CQVSlideBar(&panel);
        SetUpVolume(*bar);
        const auto self = Address(bar);

        Press(bar, {9, 10});  // 20 pixels left of the thumb at 29
        QCOMPARE(bar->GetPos(), 6);
        QCOMPARE(panel.log, (std::vector<Message>{{WM_USER_SLIDE_PRESS, self, 6}}));
        DeliverPosted();
        QCOMPARE(panel.log, (std::vector<Message>{{WM_USER_SLIDE_PRESS, self, 6}, {WM_USER_SLIDE_MOVE, self, 6}}));
        Release(bar, {9, 10});
        QCOMPARE(panel.log.back(), (Message{WM_USER_SLIDE_END, self, 6}));
        QVERIFY(!bar->IsDragging());
    }

    void PressOnTheThumbGrabsItThenDragFollows()
    {
        MessageParent panel;
        auto* bar = new CQVSlideBar(&panel);
        SetUpVolume(*bar);
        const auto self = Address(bar);

        Press(bar, {31, 10});  // 2 pixels right of the centre: grabbed, nothing moves
        DeliverPosted();
        QCOMPARE(panel.log, (std::vector<Message>{{WM_USER_SLIDE_PRESS, self, 50}}));
        QVERIFY(bar->IsDragging());

        const struct {
            int x;
            int pos;
            bool moved;
        } drags[] = {
            {31, 50, false},  // the thumb stays where it is
            {41, 70, true},   // the grab offset is kept: centre 39
            {41, 70, true},   // centre 39 is not the centre of 70 (38): posted again
            {300, 100, true}, // past the end: end of the travel and of the range
            {320, 100, true}, // the clamp stops one pixel past the centre of 100
            {-50, 0, true},
        };
        for (const auto& d : drags) {
            panel.log.clear();
            Drag(bar, {d.x, 10});
            QCOMPARE(bar->GetPos(), d.pos);
            QVERIFY(panel.log.empty());
            DeliverPosted();
            if (d.moved)
                QCOMPARE(panel.log, (std::vector<Message>{{WM_USER_SLIDE_MOVE, self, d.pos}}));
            else
                QVERIFY(panel.log.empty());
        }
        QCOMPARE(bar->ThumbCentre(), 6);
        Release(bar, {-50, 10});
        QCOMPARE(panel.log.back(), (Message{WM_USER_SLIDE_END, self, 0}));

        // Moves after the release do nothing.
        panel.log.clear();
        Drag(bar, {40, 10});
        DeliverPosted();
        QVERIFY(panel.log.empty());
        QCOMPARE(bar->GetPos(), 0);
    }

    void DisabledBarTellsNothing()
    {
        MessageParent panel;
        auto* bar = new CQVSlideBar(&panel);
        SetUpVolume(*bar);
        Press(bar, {31, 10});
        bar->setEnabled(false);  // disabled during a drag ends it
        QVERIFY(!bar->IsDragging());
        panel.log.clear();
        Drag(bar, {50, 10});
        Release(bar, {50, 10});
        Press(bar, {10, 10});
        Release(bar, {10, 10});
        DeliverPosted();
        QVERIFY(panel.log.empty());
        QCOMPARE(bar->GetPos(), 50);
    }

    void EmptyRangeIsHarmless()
    {
        MessageParent panel;
        auto* bar = new CQVSlideBar(&panel);  // range and track not set
        bar->LoadThumbBitmap();
        bar->setGeometry(0, 0, 60, 20);
        Press(bar, {40, 10});
        Drag(bar, {50, 10});
        Release(bar, {50, 10});
        DeliverPosted();
        QCOMPARE(bar->GetPos(), 0);
        QVERIFY(!Render(bar).isNull());
    }
};

RL_REGISTER_QTEST(SlideBarTest)
#include "SlideBarTest.moc"
