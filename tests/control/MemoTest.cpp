// The memo panel: loading a memo file, keeping the last memo when a file cannot be read, and
// the title and rows it draws.
#include "ControlTestSupport.h"
#include "roadlens/control/CQVMemo.h"

#include "support/TestEnv.h"

#include <QTest>

using namespace controltest;

namespace {

QByteArray Utf16Le(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Pixel rows that hold some of the memo's orange (edges of the letters blend with the ground).
int OrangeRows(const QImage& image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb p = image.pixel(x, y); qRed(p) > 160 && qGreen(p) > 80 && qBlue(p) < 60) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

class MemoTest : public QObject {
    Q_OBJECT
private slots:
    void LoadsAndKeepsTheLastMemo()
    {
        ScopedLanguage lang(QStringLiteral("[GUI]\nMEMOTITLE=Memo\n"));
        testenv::ScratchDir dir;
        const QString path = dir.File(QStringLiteral("0001.txt"));
        QVERIFY(testenv::WriteAll(path, Utf16Le(QStringLiteral("Trip home\r\nScratch on the bumper\r\nDriver: K.\r\n"))));
        CQVMemo memo;
        QVERIFY(memo.LoadMemoFile(path));
        QCOMPARE(memo.Memo().title, QStringLiteral("Trip home"));
        QCOMPARE(memo.Memo().lines, (QStringList{"Scratch on the bumper", "Driver: K."}));
        QCOMPARE(memo.TitleLine(), QStringLiteral("Memo : Trip home"));

        QVERIFY(!memo.LoadMemoFile(dir.File(QStringLiteral("missing.txt"))));
        QCOMPARE(memo.Memo().title, QStringLiteral("Trip home"));

        QVERIFY(testenv::WriteAll(path, QByteArray("\xFF\xFE", 2)));
        QVERIFY(memo.LoadMemoFile(path));
        QCOMPARE(memo.TitleLine(), QStringLiteral("Memo : "));  // the word and the colon stay
        QVERIFY(memo.Rows().isEmpty());
    }

    void LongLinesWrapAndSixRowsShow()
    {
        testenv::ScratchDir dir;
        const QString path = dir.File(QStringLiteral("memo.txt"));
        const QString longLine = QStringLiteral("The car in front braked hard at the crossing and we stopped just in time");
        QVERIFY(testenv::WriteAll(path, Utf16Le(QStringLiteral("T\r\n") + longLine + QStringLiteral("\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"))));
        CQVMemo memo;
        memo.resize(200, 120);
        QVERIFY(memo.LoadMemoFile(path));
        const QStringList rows = memo.Rows();
        QCOMPARE(rows.size(), 6);
        QVERIFY(rows[0].size() < longLine.size());
        QVERIFY(longLine.startsWith(rows[0] + rows[1]));
        QCOMPARE(rows.last().size(), 1);  // the short lines follow the wrapped one
        QVERIFY(!rows.contains(QStringLiteral("7")));

        // At its preferred height all six rows show, each in the memo colour, under the title.
        memo.resize(260, memo.PreferredHeight());
        const QImage image = Render(&memo);
        SaveArtifact(image, QStringLiteral("memo.png"));
        const QImage picture = image.copy(4, 20, image.width() - 4, image.height() - 20);
        QVERIFY(HasColour(picture, QColor(50, 50, 50)));
        QVERIFY(OrangeRows(picture) > 7 * 6);  // title and six rows
        QCOMPARE(OrangeRows(image.copy(0, 0, image.width(), 20)), 0);
    }
};

RL_REGISTER_QTEST(MemoTest)
#include "MemoTest.moc"
