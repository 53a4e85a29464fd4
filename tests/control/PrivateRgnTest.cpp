// The privacy editor: cells marked and unmarked by the mouse, ClearAll, the picture under the
// grid, and editing over a mirrored picture.
#include "ControlTestSupport.h"
#include "roadlens/control/CQVPrivateRgn.h"
#include "roadlens/control/PrivacyGrid.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

using namespace controltest;

namespace {

// Pane pictures as a test sets them: one picture for camera 0, nothing for the others.
class FakePanes : public IPanePictureSource {
public:
    QImage picture;
    bool mirrored = false;
    QImage Picture(int camera) const override { return camera == 0 ? picture : QImage(); }
    bool IsMirrored(int camera) const override { return camera == 0 && mirrored; }
};

QPoint CellCentre(int row, int column)
{
    return PrivacyCellRect({704, 480}, row, column).center();
}

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

int MarkedCells(const QV_PrivacyMask& mask)
{
    int n = 0;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            n += mask.IsMasked(r, c);
    return n;
}

} // namespace

class PrivateRgnTest : public QObject {
    Q_OBJECT
private slots:
    void MouseMarksAndUnmarks()
    {
        QV_PrivacyMask mask;
        CQVPrivateRgn editor;
        editor.resize(704, 480);
        editor.mask = &mask;

        Press(&editor, CellCentre(2, 5));
        QCOMPARE(MarkedCells(mask), 0);  // nothing on the press itself
        Release(&editor, CellCentre(2, 5));
        QCOMPARE(mask.bytes[8], 0x20);

        // A left drag across row 4 marks every cell passed over.
        Press(&editor, CellCentre(4, 0));
        for (int c = 0; c < 32; ++c)
            Drag(&editor, CellCentre(4, c));
        Release(&editor, CellCentre(4, 31));
        QCOMPARE(mask.RowWord(4), 0xFFFFFFFFu);

        // Back with the right button unmarks them; the left button wins when both are held.
        for (int c = 31; c >= 10; --c)
            Send(&editor, QEvent::MouseMove, CellCentre(4, c), Qt::NoButton, Qt::RightButton);
        QCOMPARE(mask.RowWord(4), 0x3FFu);
        Send(&editor, QEvent::MouseMove, CellCentre(4, 20), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        QVERIFY(mask.IsMasked(4, 20));

        // A right press and release over a marked cell unmarks it.
        Send(&editor, QEvent::MouseButtonPress, CellCentre(2, 5), Qt::RightButton, Qt::RightButton);
        Send(&editor, QEvent::MouseButtonRelease, CellCentre(2, 5), Qt::RightButton, Qt::NoButton);
        QVERIFY(!mask.IsMasked(2, 5));

        // Outside the grid nothing changes.
        const QV_PrivacyMask before = mask;
        editor.resize(710, 490);
        Release(&editor, {705, 10});
        Release(&editor, {10, 485});
        QCOMPARE(mask, before);

        editor.ClearAll();
        QCOMPARE(mask, QV_PrivacyMask{});
    }

    void MirroredPictureEditsTheMirroredColumn()
    {
        FakePanes panes;
        panes.mirrored = true;
        QV_PrivacyMask mask;
        CQVPrivateRgn editor;
        editor.resize(704, 480);
        editor.SetPictureSource(&panes);
        editor.mask = &mask;
        Release(&editor, CellCentre(0, 0));
        QVERIFY(mask.IsMasked(0, 31));
        QVERIFY(!mask.IsMasked(0, 0));
        // Drawn where it was clicked.
        const QImage image = Render(&editor);
        QVERIFY(HasColour(image.copy(PrivacyCellRect({704, 480}, 0, 0)), QColor(255, 128, 64)));
        QVERIFY(!HasColour(image.copy(PrivacyCellRect({704, 480}, 0, 31)), QColor(255, 128, 64)));
        // Another camera is not mirrored: the same click edits column 0.
        editor.camera = 1;
        Release(&editor, CellCentre(1, 0));
        QVERIFY(mask.IsMasked(1, 0));
    }

    void PictureUnderTheGrid()
    {
        FakePanes panes;
        panes.picture = QImage(352, 240, QImage::Format_RGB888);
        panes.picture.fill(QColor(40, 160, 60));
        QV_PrivacyMask mask;
        mask.SetMasked(3, 3, true);
        CQVPrivateRgn editor;
        editor.resize(704, 480);
        editor.mask = &mask;
        editor.SetPictureSource(&panes);

        const QRect marked = PrivacyCellRect({704, 480}, 3, 3);
        for (int camera : {0, 5, 9, -1}) {  // a pane with a picture, one without, no such panes
            editor.camera = camera;
            const QImage image = Render(&editor);
            const QColor ground = camera == 0 ? QColor(40, 160, 60) : QColor(Qt::black);
            QCOMPARE(image.pixelColor(600, 400), ground);
            const QImage cell = image.copy(marked);
            QVERIFY(HasColour(cell, QColor(255, 128, 64)));
            QVERIFY(HasColour(cell, ground));  // the picture shows through the chequer
        }
    }
};

RL_REGISTER_QTEST(PrivateRgnTest)
#include "PrivateRgnTest.moc"
