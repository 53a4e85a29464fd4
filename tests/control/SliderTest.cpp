// The custom-drawn slider: a press jumps under the pointer, a drag follows it, the navigation
// keys move it; each is posted to the parent. Other keys are swallowed.
#include "ControlTestSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/control/CMacSliderCtrl.h"

#include <QSignalSpy>
#include <QTest>

using namespace controltest;
using platform::WM_USER_SLIDER_DRAG;
using platform::WM_USER_SLIDER_JUMP;
using platform::WM_USER_SLIDER_KEY;

namespace {

const QColor kFace(210, 210, 210);

// A slider whose channel is 100 pixels wide, range 0..59, as the search panel sets it up.
CMacSliderCtrl* FileSlider(QWidget* parent)
{
    auto* slider = new CMacSliderCtrl(parent);
    slider->setGeometry(10, 10, 116, 20);
    slider->setRange(0, 59);
    slider->setValue(0);
    slider->SetFaceColour(kFace);
    return slider;
}

// A message that reached the parent before the event loop ran: sent where it should be posted.
const Message kArrivedEarly{0xFFFFFFFF, 0, 0};

// The messages posted to the panel since the last call, taken off its log.
std::vector<Message> Posted(MessageParent& panel)
{
    if (!panel.log.empty())
        return {kArrivedEarly};
    DeliverPosted();
    std::vector<Message> log;
    log.swap(panel.log);
    return log;
}

} // namespace

class SliderTest : public QObject {
    Q_OBJECT
private slots:
    void PressJumpsAndDragFollows()
    {
        MessageParent panel;
        CMacSliderCtrl* slider = FileSlider(&panel);
        QCOMPARE(slider->ChannelRect().width(), 100);
        QSignalSpy released(slider, &QAbstractSlider::sliderReleased);
        const Message jump{WM_USER_SLIDER_JUMP, 0, 0}, drag{WM_USER_SLIDER_DRAG, 0, 0};

        Press(slider, {slider->ChannelRect().left() + 50, 10});
        QCOMPARE(slider->value(), 29);
        QCOMPARE(Posted(panel), std::vector<Message>{jump});
        QVERIFY(slider->isSliderDown());

        const struct {
            int x, value;
        } drags[] = {
            {slider->ChannelRect().left() + 100, 59},
            {400, 59},  // posted although nothing moved
            {-30, 0},   // left of the control: clamped to the minimum
            {slider->ChannelRect().left() + 25, 14},
        };
        for (const auto& d : drags) {
            Drag(slider, {d.x, 10});
            QCOMPARE(slider->value(), d.value);
            QCOMPARE(Posted(panel), std::vector<Message>{drag});
        }

        Release(slider, {30, 10});
        QCOMPARE(released.count(), 1);
        QVERIFY(!slider->isSliderDown());
        Hover(slider, {90, 10});  // no button held
        QCOMPARE(slider->value(), 14);
        QCOMPARE(Posted(panel), std::vector<Message>{});
    }

    void NavigationKeysMoveOthersAreSwallowed()
    {
        MessageParent panel;
        CMacSliderCtrl* slider = FileSlider(&panel);
        slider->setValue(10);
        const Message key{WM_USER_SLIDER_KEY, 0, 0};

        const struct {
            Qt::Key key;
            int value;
            bool told;
        } keys[] = {
            {Qt::Key_Right, 11, true},
            {Qt::Key_Left, 10, true},
            {Qt::Key_End, 59, true},
            {Qt::Key_Home, 0, true},
            {Qt::Key_Home, 0, true},  // told even when already there
            {Qt::Key_A, 0, false},
            {Qt::Key_Space, 0, false},
            {Qt::Key_Return, 0, false},
        };
        for (const auto& k : keys) {
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &press);
            QCOMPARE(slider->value(), k.value);
            QVERIFY(press.isAccepted());  // swallowed: the parent never sees it
            QCOMPARE(Posted(panel), k.told ? std::vector<Message>{key} : std::vector<Message>{});
        }
    }

    void NoChannelNoJump()
    {
        MessageParent panel;
        CMacSliderCtrl* slider = FileSlider(&panel);
        slider->setGeometry(0, 0, 10, 20);
        slider->setValue(20);
        Press(slider, {5, 10});
        Drag(slider, {8, 10});
        QCOMPARE(slider->value(), 20);
        QCOMPARE(Posted(panel), std::vector<Message>{});
        Release(slider, {8, 10});
    }

    void DarkSchemeAndLightThumb()
    {
        MessageParent panel;
        CMacSliderCtrl* slider = FileSlider(&panel);
        slider->setValue(30);
        const QRect channel = slider->ChannelRect();
        const QRect thumb = slider->ThumbRect();
        const QImage idle = Render(slider);
        QCOMPARE(idle.pixelColor(1, 1), QColor(100, 100, 110));
        QCOMPARE(idle.pixelColor(channel.left() + 2, channel.center().y()), QColor(40, 40, 50));
        QCOMPARE(idle.pixelColor(thumb.center()), kFace);
        // Bevel: light top-left corner, darkest bottom-right, darker right edge.
        const QRect inset(thumb.left(), thumb.top() + 1, thumb.width(), thumb.height() - 1);
        QCOMPARE(idle.pixelColor(inset.bottomRight()), QColor(108, 108, 108));
        QCOMPARE(idle.pixelColor(inset.right(), inset.center().y()), QColor(159, 159, 159));

        Press(slider, thumb.center());
        const QImage held = Render(slider);
        QCOMPARE(held.pixelColor(slider->ThumbRect().center()), QColor(159, 159, 159));
        Release(slider, thumb.center());
    }
};

RL_REGISTER_QTEST(SliderTest)
#include "SliderTest.moc"
