// The configuration tool's motion-grid editor: its layout, the grid text in and out, the
// mouse rules on the grid, the keys that must not close it, the channel's background image
// and Select Image, and a screenshot.
#include "common/CMotionRgnBase.h"
#include "common/core/Language.h"
#include "common/MotionGrid.h"
#include "configurator/pages/CDlgMotionSetting.h"
#include "configurator/pages/CQVMotionRgn.h"
#include "platform/Folders.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using testenv::WhenModal;

namespace {

const QColor kOrange(255, 128, 64);

QPoint Centre(int row, int column)
{
    return MotionCellRect({720, 480}, row, column).center();
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A drag along `cells` with one button held: pressed at the first, released at the last.
void DragOver(QWidget* w, Qt::MouseButton button, const std::vector<QPoint>& points)
{
    Mouse(w, QEvent::MouseButtonPress, points.front(), button, button);
    for (QPoint at : points)
        Mouse(w, QEvent::MouseMove, at, Qt::NoButton, button);
    Mouse(w, QEvent::MouseButtonRelease, points.back(), button, Qt::NoButton);
}

// Left half one colour, right half another: shows the picture stretched.
QImage TwoColours(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, left);
    return image;
}

bool Near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

bool HasColour(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

QString FullGrid()
{
    MotionGridRows all;
    all.fill(0x7FFF);
    return EncodeMotionGrid(all);
}

} // namespace

class MotionSettingTest : public QObject {
    Q_OBJECT
private slots:
    // A fresh per-user folder for every test.
    void init()
    {
        m_scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(m_scratch->isValid());
        m_user = m_scratch->path();
    }

    void LayoutAndCaptions()
    {
        CDlgMotionSetting dlg(2, QString(), m_user);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("SETGRID - ch 3"));
        QCOMPARE(dlg.Grid()->geometry(), QRect(0, 0, 720, 480));
        QCOMPARE(dlg.Grid()->objectName(), QStringLiteral("QVMotionRgn"));
        QCOMPARE(dlg.Grid()->channel, 2);
        QCOMPARE(dlg.size(), QSize(720, 544));
        // The buttons of the layout, left to right below the grid.
        const std::vector<std::pair<QPushButton*, QString>> buttons = {
            {dlg.SelectImageButton(), "SELECTIMAGE"}, {dlg.SelectAllButton(), "SELECTALL"},
            {dlg.UnSelectAllButton(), "UNSELECTALL"}, {dlg.OkButton(), "OK"}, {dlg.CancelButton(), "CANCEL"}};
        int left = 0;
        for (const auto& [button, text] : buttons) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->y(), 514);
            QCOMPARE(button->height(), 28);
            QVERIFY(button->x() > left);
            QVERIFY(button->geometry().right() < dlg.width());
            left = button->geometry().right();
        }
    }

    // The text is read at the first showing; OK writes the rows, Cancel leaves the text.
    void TextInAndOut()
    {
        {
            CDlgMotionSetting dlg(0, FullGrid(), m_user);
            dlg.show();
            QCOMPARE(dlg.Rows()[0], 0x7FFF);
            QCOMPARE(dlg.Rows()[11], 0x7FFF);
            dlg.OkButton()->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.GridText(), FullGrid());
        }
        {
            // Select all then OK: every high word 0x1FFF (bit 15 does not reach the text).
            CDlgMotionSetting dlg(0, QString(), m_user);
            dlg.show();
            QCOMPARE(dlg.Rows(), MotionGridRows{});
            dlg.SelectAllButton()->click();
            QCOMPARE(dlg.Rows()[4], 0xFFFF);
            dlg.OkButton()->click();
            QCOMPARE(dlg.GridText(), FullGrid());
            QVERIFY(dlg.GridText().contains(QStringLiteral("ffffffff,00001fff")));
        }
        {
            // A row whose pairs differ comes back with three equal pairs.
            QStringList words(72, QStringLiteral("00000000"));
            words[6] = QStringLiteral("00000007");
            words[8] = QStringLiteral("ffffffff");
            CDlgMotionSetting dlg(0, words.join(QLatin1Char(',')), m_user);
            dlg.show();
            dlg.OkButton()->click();
            words[8] = QStringLiteral("00000007");
            words[10] = QStringLiteral("00000007");
            QCOMPARE(dlg.GridText(), words.join(QLatin1Char(',')));
        }
        {
            // Edits, a second activation, then Cancel: the rows were read only once, and the
            // text is left.
            const QString text = QStringLiteral("00000007");
            CDlgMotionSetting dlg(0, text, m_user);
            dlg.show();
            QCOMPARE(dlg.Rows()[0], 0x0001);
            dlg.UnSelectAllButton()->click();
            dlg.hide();
            dlg.show();
            QCOMPARE(dlg.Rows()[0], 0);
            dlg.CancelButton()->click();
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QCOMPARE(dlg.GridText(), text);
        }
    }

    void MouseRules()
    {
        CDlgMotionSetting dlg(0, QString(), m_user);
        dlg.show();
        QWidget* grid = dlg.Grid();
        const MotionGridRows& rows = dlg.Rows();

        // Pressing edits nothing; releasing the left button without a drag selects.
        Mouse(grid, QEvent::MouseButtonPress, Centre(2, 5), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(rows[2], 0);
        Mouse(grid, QEvent::MouseButtonRelease, Centre(2, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(rows[2], 1 << 5);

        // A left drag across row 4 selects every cell passed; a right drag clears part of it.
        std::vector<QPoint> across;
        for (int c = 0; c < 15; ++c)
            across.push_back(Centre(4, c));
        DragOver(grid, Qt::LeftButton, across);
        QCOMPARE(rows[4], 0x7FFF);
        DragOver(grid, Qt::RightButton, {Centre(4, 14), Centre(4, 13), Centre(4, 12)});
        QCOMPARE(rows[4], 0x0FFF);
        // A moving pointer with no button held changes nothing.
        Mouse(grid, QEvent::MouseMove, Centre(6, 6), Qt::NoButton, Qt::NoButton);
        QCOMPARE(rows[6], 0);

        // The right release clears the cell under it.
        Mouse(grid, QEvent::MouseButtonRelease, Centre(2, 5), Qt::RightButton, Qt::NoButton);
        QCOMPARE(rows[2], 0);

        // Edges: right and bottom edges belong to the next cell.
        Mouse(grid, QEvent::MouseButtonRelease, {47, 39}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(rows[0], 0x0001);
        Mouse(grid, QEvent::MouseButtonRelease, {48, 40}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(rows[1], 0x0002);
        Mouse(grid, QEvent::MouseButtonRelease, {719, 479}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(rows[11], 0x4000);

        dlg.OkButton()->click();
        const MotionGridRows written = DecodeMotionGrid(dlg.GridText());
        QCOMPARE(written, rows);
    }

    void EnterAndEscapeDoNothing()
    {
        CDlgMotionSetting dlg(0, QString(), m_user);
        dlg.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        for (QWidget* target : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(dlg.OkButton()),
                                static_cast<QWidget*>(dlg.CancelButton())}) {
            target->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(target, key);
        }
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.GridText(), QString());
        dlg.CancelButton()->click();
        QVERIFY(!dlg.isVisible());
    }

    // Black without chNN.jpg; the image stretched over the grid once it exists; selected cells
    // show the orange check with the background between.
    void BackgroundImage()
    {
        CDlgMotionSetting dlg(2, QStringLiteral("00000007"), m_user);
        dlg.show();
        QImage shot = dlg.Grid()->grab().toImage();
        QCOMPARE(shot.pixelColor(360, 240), QColor(Qt::black));
        QVERIFY(HasColour(shot.copy(MotionCellRect({720, 480}, 0, 0)), kOrange));
        QVERIFY(HasColour(shot.copy(MotionCellRect({720, 480}, 0, 0)), QColor(Qt::black)));

        QDir().mkpath(m_user + QStringLiteral("/images"));
        // Another channel's image is not this one's.
        QVERIFY(TwoColours({64, 48}, Qt::red, Qt::blue).save(m_user + QStringLiteral("/images/ch00.jpg")));
        QCOMPARE(dlg.Grid()->grab().toImage().pixelColor(360, 240), QColor(Qt::black));

        QVERIFY(TwoColours({64, 48}, QColor(0, 160, 0), QColor(0, 0, 200)).save(m_user + QStringLiteral("/images/ch02.jpg")));
        shot = dlg.Grid()->grab().toImage();
        QVERIFY(Near(shot.pixelColor(100, 400), QColor(0, 160, 0)));
        QVERIFY(Near(shot.pixelColor(620, 400), QColor(0, 0, 200)));
        QVERIFY(HasColour(shot.copy(MotionCellRect({720, 480}, 0, 0)), kOrange));
    }

    void SelectImageCopiesTheChosenFile()
    {
        const QString chosen = m_scratch->filePath(QStringLiteral("picked.jpg"));
        QVERIFY(TwoColours({80, 60}, QColor(200, 200, 0), QColor(200, 200, 0)).save(chosen));
        const QString target = m_user + QStringLiteral("/images/ch01.jpg");
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(TwoColours({8, 8}, Qt::white, Qt::white).save(target));  // replaced by the choice

        CDlgMotionSetting dlg(1, QString(), m_user);
        dlg.show();
        QStringList filters;
        WhenModal<QFileDialog>([&](QFileDialog& files) {
            filters = files.nameFilters();
            // Typed into the name field: selectFile leaves a focused field alone.
            auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(chosen);
            static_cast<QDialog&>(files).accept();  // public in the base
        });
        dlg.SelectImageButton()->click();
        QCOMPARE(filters, QStringList{QStringLiteral("jpg File (*.jpg)")});
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile original(chosen);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
        QVERIFY(Near(dlg.Grid()->grab().toImage().pixelColor(360, 240), QColor(200, 200, 0)));

        // Cancelled: a message, and the image stays.
        QString shown;
        WhenModal<QFileDialog>([](QFileDialog& files) { files.reject(); });
        QTimer::singleShot(0, [&] {
            WhenModal<QMessageBox>([&](QMessageBox& box) {
                shown = box.text();
                box.accept();
            });
        });
        dlg.SelectImageButton()->click();
        QCOMPARE(shown, QStringLiteral("SELECTIMAGEFAIL"));
        QVERIFY(QFileInfo::exists(target));
    }

    // Bitmap 135 from the program folder: the orange and magenta check, magenta transparent.
    void CheckPatternBitmap()
    {
        const QImage bitmap(QDir(platform::ProgramFolder()).filePath(QStringLiteral("configurator_res/bitmap135.png")));
        QCOMPARE(bitmap.size(), QSize(50, 50));
        const QImage keyed = CQVMotionRgn::LoadPattern();
        QCOMPARE(keyed.size(), QSize(50, 50));
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                const bool orange = (x / 2 + y / 2) % 2 == 0;
                QCOMPARE(bitmap.pixel(x, y), orange ? qRgb(255, 128, 64) : qRgb(255, 0, 255));
                QCOMPARE(qAlpha(keyed.pixel(x, y)), orange ? 255 : 0);
            }
    }

    void Screenshot()
    {
        QDir().mkpath(m_user + QStringLiteral("/images"));
        QImage scene(352, 240, QImage::Format_RGB32);
        QPainter p(&scene);
        p.fillRect(scene.rect(), QColor(70, 110, 150));
        p.fillRect(QRect(0, 150, 352, 90), QColor(60, 60, 60));
        p.end();
        QVERIFY(scene.save(m_user + QStringLiteral("/images/ch00.jpg")));
        MotionGridRows rows{};
        for (int r = 6; r < 12; ++r)
            rows[r] = 0x07E0;
        // In English, as a user sees it.
        const QString before = ActiveLanguageFile();
        SetActiveLanguageFile(QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini")));
        CDlgMotionSetting dlg(0, EncodeMotionGrid(rows), m_user);
        dlg.show();
        const QImage shot = dlg.grab().toImage();
        SetActiveLanguageFile(before);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Motion grid - ch 1"));
        const QString folder = qEnvironmentVariable("RL_TEST_ARTIFACTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("configurator-motion-setting.png"))));
    }

private:
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_user;
};

QTEST_MAIN(MotionSettingTest)
#include "MotionSettingTest.moc"
