// The route map's strip as a window, the data search dialog and the script scanner, without a
// web page.
#include "common/core/Language.h"
#include "roadlens/EDR/CDlgSearchData.h"
#include "roadlens/EDR/CWndEDRMapInfo.h"
#ifdef RL_HAVE_WEBENGINE
#include "roadlens/EDR/CWebPage.h"
#endif
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

class SearchDialog : public CDlgSearchData {
public:
    QStringList messages;

protected:
    void ShowMessage(const QString& text) override { messages << text; }
};

} // namespace

class MapWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void stripKeepsTheLastRecordWhenTheCursorHasNone()
    {
        CWndEDRMapInfo strip;
        strip.resize(640, 20);
        DB_DRV_FrameInfo r;
        r.GpsValid = 1;
        r.GpsSpeed = 87;
        r.Latitude = 3723.1234;
        r.Longitude = 12707.5;
        strip.SetFrame(&r);
        QCOMPARE(strip.Record().GpsValid, quint8(1));
        strip.SetFrame(nullptr);
        QCOMPARE(strip.Record().GpsValid, quint8(0));
        QCOMPARE(strip.Record().GpsSpeed, quint16(87));
        QCOMPARE(strip.Record().Latitude, 3723.1234);
        // The strip's own background under the texts.
        const QImage image = strip.grab().toImage();
        QCOMPARE(image.pixelColor(630, 10), QColor(5, 18, 35));
    }

    void searchNeedsANameAndLogsInTheCurrentFolder()
    {
        testenv::ScratchDir dir;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.Path()));
        QFile log(QDir(dir.Path()).filePath(QStringLiteral("1_20240514_080000.drv")));

        struct Row {
            const char* name;
            const char* driver;
            bool logs;
            const char* message;  // null: closes with OK
        };
        const Row rows[] = {
            {"no name, no logs", "", false, "NOID"},
            {"no name, logs", "", true, "NOID"},
            {"name, no logs", "D1", false, "CANTFINDANYDATA"},
            {"name, logs", "D1", true, nullptr},
        };
        for (const Row& row : rows) {
            if (row.logs) {
                QVERIFY(log.open(QIODevice::WriteOnly));
                log.close();
            } else {
                QFile::remove(log.fileName());
            }
            SearchDialog dlg;
            dlg.show();
            dlg.NameBox()->setEditText(QString::fromLatin1(row.driver));
            QTest::mouseClick(dlg.SearchButton(), Qt::LeftButton);
            if (row.message) {
                QCOMPARE(dlg.messages, QStringList{GetLangString("Message", row.message, row.message)});
                QVERIFY2(dlg.isVisible(), row.name);
            } else {
                QVERIFY2(dlg.messages.isEmpty(), row.name);
                QCOMPARE(dlg.result(), int(QDialog::Accepted));
            }
        }
        SearchDialog closing;
        closing.show();
        closing.close();
        QVERIFY(closing.IsClosed());
        QCOMPARE(closing.result(), int(QDialog::Rejected));
        QVERIFY(QDir::setCurrent(before));
    }

#ifdef RL_HAVE_WEBENGINE
    void nextTokenCases()
    {
        struct Row {
            const char* text;
            const char* delim;
            bool trim, anyOf;
            const char* token;
            const char* rest;
        };
        const Row rows[] = {
            // One character is dropped after the token, whatever the delimiter's length.
            {"alpha, beta", ", ", false, false, "alpha", " beta"},
            {"alpha", ",", false, false, "alpha", ""},
            {"", ",", false, false, "", ""},
            {" a ;b", ";", true, false, "a", "b"},
            {"x\ty z", " \t", false, true, "x", "y z"},
            {"abc", " \t", false, true, "abc", ""},
            {",b", ",", false, false, "", "b"},
        };
        for (const Row& r : rows) {
            QString text = QString::fromLatin1(r.text);
            QCOMPARE(CWebPage::GetNextToken(text, QString::fromLatin1(r.delim), r.trim, r.anyOf),
                     QString::fromLatin1(r.token));
            QCOMPARE(text, QString::fromLatin1(r.rest));
        }
    }

    void scanFindsTheFirstFunctionOutsideComments()
    {
        struct Row {
            const char* code;
            const char* name;
            QStringList params;
        };
        const Row rows[] = {
            {"/* function hidden(a, b) */\nfunction drawRoute(evtLgIdx) {\n}", "drawRoute", {"evtLgIdx"}},
            {"var x = 1;\r\n\tfunction addSingleRoute(lat, lng, evtLgIdx, frmIdx, evtType) {}", "addSingleRoute",
             {"lat", "lng", "evtLgIdx", "frmIdx", "evtType"}},
            {"function start() {}", "start", {}},
            {"var Function = 1; /* function x() */", "", {}},
            {"", "", {}},
        };
        for (const Row& r : rows) {
            QStringList params{QStringLiteral("stale")};
            QCOMPARE(CWebPage::ScanJScript(QString::fromLatin1(r.code), params), QString::fromLatin1(r.name));
            QCOMPARE(params, r.params);
        }
    }
#endif
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    MapWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MapWindowsTest.moc"
