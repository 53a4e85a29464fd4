// The speed menu: the row a click chooses, the message it posts, hiding, the framed row, and
// the speed button that shows and hides it.
#include "ControlTestSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CBmpCtrl.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVImageList.h"

#include <QApplication>
#include <QTest>

using namespace controltest;

namespace {

const QColor kFrame(105, 210, 255);

// 8 rows of 20 and 5 spare pixels below them, each row its own grey.
CBmpCtrl RowImage()
{
    CBmpCtrl image;
    image.bitmap = QImage(72, 165, QImage::Format_RGB32);
    image.bitmap.fill(QColor(10, 10, 10));
    for (int row = 0; row < 8; ++row)
        for (int y = row * 20; y < row * 20 + 20; ++y)
            for (int x = 0; x < 72; ++x)
                image.bitmap.setPixelColor(x, y, QColor(30 + row * 10, 30 + row * 10, 40 + row * 10));
    image.width = 72;
    image.height = 165;
    return image;
}

} // namespace

class SpeedMenuTest : public QObject {
    Q_OBJECT
private slots:
    void ClickPostsTheRowAndHides()
    {
        QWidget frame;
        MessageParent searchPanel;
        const CBmpCtrl image = RowImage();
        CQVImageList menu(&frame);
        menu.SetImage(&image, 8);
        menu.SetNotifyWindow(searchPanel.Handle());
        QVERIFY(!menu.isVisible());

        const struct {
            QPoint at;
            Qt::MouseButton button;
            int row;  // posted row, -1 for nothing
            bool hides;
        } cases[] = {
            {{30, 20}, Qt::LeftButton, 1, true},
            {{30, 19}, Qt::LeftButton, 0, true},
            {{71, 159}, Qt::LeftButton, 7, true},
            {{30, 162}, Qt::LeftButton, -1, true},  // below the last row: only hides
            {{30, 50}, Qt::RightButton, -1, false},
        };
        for (const auto& c : cases) {
            if (!menu.isVisible())
                QVERIFY(menu.ShowOrHide(QPoint(400, 300)));
            QCOMPARE(menu.geometry(), QRect(400, 300, 72, 165));
            searchPanel.log.clear();
            Press(&menu, c.at, c.button);
            Release(&menu, c.at, c.button);
            QCOMPARE(menu.isVisible(), !c.hides);
            QVERIFY(searchPanel.log.empty());  // posted, not sent
            DeliverPosted();
            if (c.row < 0) {
                QVERIFY(searchPanel.log.empty());
            } else {
                QCOMPARE(searchPanel.log.size(), size_t(1));
                QCOMPARE(searchPanel.log[0], (Message{platform::WM_USER_PLAY_SPEED, platform::WPARAM(c.row), 0}));
            }
        }
    }

    void FramesTheRowUnderTheCursor()
    {
        const CBmpCtrl image = RowImage();
        CQVImageList menu;
        menu.SetImage(&image, 8);
        menu.ShowOrHide(QPoint(0, 0));
        QCOMPARE(menu.HighlightedRow(), -1);
        QVERIFY(!HasColour(Render(&menu), kFrame));

        Hover(&menu, {30, 45});
        QCOMPARE(menu.HighlightedRow(), 2);
        const QImage framed = Render(&menu);
        // A two-pixel frame inside the row's rectangle (one pixel taller than the row).
        QCOMPARE(framed.pixelColor(1, 41), kFrame);
        QCOMPARE(framed.pixelColor(2, 42), kFrame);
        QCOMPARE(framed.pixelColor(3, 43), QColor(50, 50, 60));
        QCOMPARE(framed.pixelColor(70, 59), kFrame);
        QCOMPARE(framed.pixelColor(0, 40), QColor(50, 50, 60));

        Hover(&menu, {30, 40});  // on a boundary: the upper row
        QCOMPARE(menu.HighlightedRow(), 1);

        // Leaving the window keeps the last row framed.
        Leave(&menu);
        QCOMPARE(menu.HighlightedRow(), 1);

        // Below every row: row 1 is framed until the next hover check ends the hover.
        Hover(&menu, {30, 163});
        QCOMPARE(menu.HighlightedRow(), 1);
        QTRY_COMPARE(menu.HighlightedRow(), -1);
    }

    void SpeedButtonShowsAndHidesWithoutChoosing()
    {
        QWidget frame;
        MessageParent searchPanel;
        const CBmpCtrl image = RowImage();
        CQVImageList menu(&frame);
        menu.SetImage(&image, 8);
        menu.SetNotifyWindow(searchPanel.Handle());
        CQVButton speed(&searchPanel);
        speed.setGeometry(131, 62, 72, 22);
        connect(&speed, &QAbstractButton::clicked, &menu,
                [&] { menu.ShowOrHide(speed.mapToGlobal(QPoint(0, speed.height())) + QPoint(131, -206)); });
        searchPanel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&searchPanel));

        QTest::mouseClick(&speed, Qt::LeftButton);
        QVERIFY(menu.isVisible());

        // Another window becoming active leaves the menu where it is.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        DeliverPosted();
        QVERIFY(menu.isVisible());

        QTest::mouseClick(&speed, Qt::LeftButton);
        QVERIFY(!menu.isVisible());
        DeliverPosted();
        QVERIFY(searchPanel.log.empty());
    }
};

RL_REGISTER_QTEST(SpeedMenuTest)
#include "SpeedMenuTest.moc"
