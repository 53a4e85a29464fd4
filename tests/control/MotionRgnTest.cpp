// Roadlens's motion-grid editor: the pane's picture of the channel under the grid (or black),
// the hand cursor over the cells, the mouse and text rules it shares with the configuration
// tool's, its buttons, and a screenshot.
#include "ControlTestSupport.h"
#include "common/core/Language.h"
#include "common/MotionGrid.h"
#include "platform/Folders.h"
#include "roadlens/control/CDlgMotionSetting.h"
#include "roadlens/control/CQVMotionRgn.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace controltest;

namespace {

// Pane pictures as a test sets them: a picture for camera 1 only.
class FakePanes : public IPanePictureSource {
public:
    QImage picture;
    QImage Picture(int camera) const override { return camera == 1 ? picture : QImage(); }
    bool IsMirrored(int) const override { return false; }
};

QPoint Centre(int row, int column)
{
    return MotionCellRect({720, 480}, row, column).center();
}

// Left half green, right half blue.
QImage PanePicture()
{
    QImage image(352, 240, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 200));
    QPainter p(&image);
    p.fillRect(0, 0, 176, 240, QColor(0, 160, 0));
    return image;
}

} // namespace

class MotionRgnTest : public QObject {
    Q_OBJECT
private slots:
    void PanePictureOrBlack()
    {
        FakePanes panes;
        panes.picture = PanePicture();
        MotionGridRows rows{};
        rows[0] = 0x0001;
        for (int channel : {1, 0, 7}) {  // a pane with a picture, one without, no such pane
            CDlgMotionSetting dlg(channel, EncodeMotionGrid(rows), &panes);
            dlg.show();
            const QImage shot = Render(dlg.Grid());
            if (channel == 1) {
                QCOMPARE(shot.pixelColor(100, 400), QColor(0, 160, 0));
                QCOMPARE(shot.pixelColor(620, 400), QColor(0, 0, 200));  // stretched over the grid
            } else {
                QCOMPARE(shot.pixelColor(360, 240), QColor(Qt::black));
            }
            const QImage cell = shot.copy(MotionCellRect({720, 480}, 0, 0));
            QVERIFY(HasColour(cell, QColor(255, 128, 64)));
            QVERIFY(HasColour(cell, channel == 1 ? QColor(0, 160, 0) : QColor(Qt::black)));
        }
        CDlgMotionSetting noPanes(0, QString(), nullptr);
        noPanes.show();
        QCOMPARE(Render(noPanes.Grid()).pixelColor(360, 240), QColor(Qt::black));
    }

    void MouseAndCursor()
    {
        CDlgMotionSetting dlg(0, QString(), nullptr);
        dlg.show();
        QWidget* grid = dlg.Grid();
        QCOMPARE(grid->cursor().shape(), Qt::ArrowCursor);
        Press(grid, Centre(3, 0));
        QCOMPARE(dlg.Rows()[3], 0);
        QVERIFY(grid->cursor().shape() != Qt::ArrowCursor);  // the hand
        for (int c = 0; c < 15; ++c)
            Drag(grid, Centre(3, c));
        Release(grid, Centre(3, 14));
        QCOMPARE(dlg.Rows()[3], 0x7FFF);
        Release(grid, Centre(3, 7), Qt::RightButton);
        QCOMPARE(dlg.Rows()[3], 0x7F7F);
        dlg.OkButton()->click();
        QCOMPARE(DecodeMotionGrid(dlg.GridText())[3], 0x7F7F);
    }

    // No image choice: OK, Cancel, Select All and Unselect All only, placed as in the tool's.
    void ButtonsAndKeys()
    {
        CDlgMotionSetting dlg(4, QStringLiteral("00000007"), nullptr);
        dlg.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("SETGRID - ch 5"));
        QCOMPARE(dlg.size(), QSize(720, 544));
        QCOMPARE(dlg.findChildren<QPushButton*>().size(), 4);
        QCOMPARE(dlg.SelectAllButton()->geometry(), QRect(392, 514, 75, 28));
        QCOMPARE(dlg.CancelButton()->text(), QStringLiteral("CANCEL"));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
            QTest::keyClick(&dlg, key);
        QVERIFY(dlg.isVisible());
        dlg.SelectAllButton()->click();
        dlg.CancelButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.GridText(), QStringLiteral("00000007"));
    }

    void Screenshot()
    {
        FakePanes panes;
        panes.picture = PanePicture();
        MotionGridRows rows{};
        for (int r = 2; r < 9; ++r)
            rows[r] = 0x01F8;
        const QString before = ActiveLanguageFile();
        SetActiveLanguageFile(QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini")));
        CDlgMotionSetting dlg(1, EncodeMotionGrid(rows), &panes);
        dlg.show();
        SaveArtifact(dlg.grab().toImage(), QStringLiteral("roadlens-motion-setting.png"));
        SetActiveLanguageFile(before);
    }
};

RL_REGISTER_QTEST(MotionRgnTest)
#include "MotionRgnTest.moc"
