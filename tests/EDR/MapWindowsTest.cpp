// The route map's strip as a window, the route map window without its map module, the data
// search dialog and the script scanner, without a web page.
#include "common/core/Language.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CDlgSearchData.h"
#include "roadlens/EDR/IGraphCursorSink.h"
#include "roadlens/map/CMapModule.h"
#include "roadlens/EDR/CWndEDRMapInfo.h"
#ifdef RL_HAVE_WEBENGINE
#include "roadlens/map/CWebPage.h"
#endif
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

// Records each message text in place of showing it, so the search test can compare what the dialog
// would have said.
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
        // With no frame, the strip keeps the last record's speed and position but sets its
        // GpsValid to 0.
        strip.SetFrame(nullptr);
        QCOMPARE(strip.Record().GpsValid, quint8(0));
        QCOMPARE(strip.Record().GpsSpeed, quint16(87));
        QCOMPARE(strip.Record().Latitude, 3723.1234);
        // The strip's own background under the texts.
        const QImage image = strip.grab().toImage();
        // A point near the right end of the 640 by 20 strip is expected in the strip's background
        // colour.
        QCOMPARE(image.pixelColor(630, 10), QColor(5, 18, 35));
    }

    // A module file that is no library: the analysis map says so above its strip and takes no
    // route; the strip goes on.
    void mapWindowWithABrokenModule()
    {
        testenv::ScratchDir dir;
        const QString module = dir.File(QStringLiteral("libroadlens_map.so"));
        QVERIFY(testenv::WriteAll(module, "not a library"));
        // From here on the map module is taken from this text file, so loading has to fail when
        // the dialog first shows.
        CMapModule::UseModuleFile(module);
        QString language;
        SelectLanguageFile(language, 0, LangTable::Roadlens, QCoreApplication::applicationDirPath());
        CDlgMapInfo dlg;
        dlg.resize(600, 400);
        dlg.show();
        // Without a loaded module there is neither a map view nor a route sink, yet the message is
        // shown.
        QVERIFY(!dlg.MapView());
        QVERIFY(!dlg.RouteSink());
        QVERIFY(dlg.MapMessage()->isVisible());
        const QString text = dlg.MapMessage()->text();
        QVERIFY2(text.startsWith(QStringLiteral("The map cannot start: its module %1 could not be loaded (").arg(module)),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("). The rest of the program works as usual.")));
        // The message takes the whole area above the strip, and the strip keeps kStripHeight at
        // the bottom.
        QCOMPARE(dlg.MapMessage()->geometry(), QRect(0, 0, 600, 400 - CDlgMapInfo::kStripHeight));
        QCOMPARE(dlg.Strip()->geometry(), QRect(0, 400 - CDlgMapInfo::kStripHeight, 600, CDlgMapInfo::kStripHeight));
        DB_DRV_FrameInfo r;
        r.GpsValid = 1;
        r.Latitude = 3723.1234;
        r.Longitude = 12707.5;
        // The cursor sink still passes records to the strip when there is no map.
        dlg.CursorSink()->ShowCursorRecord(&r);
        QCOMPARE(dlg.Strip()->Record().Latitude, 3723.1234);
        // Shown again: still no view, the same message.
        dlg.hide();
        dlg.show();
        QVERIFY(!dlg.MapView());
        QCOMPARE(dlg.MapMessage()->text(), text);
        // Clears the language file chosen at the start, so later tests see none.
        SetActiveLanguageFile(QString());
    }

    void searchNeedsANameAndLogsInTheCurrentFolder()
    {
        testenv::ScratchDir dir;
        const QString before = QDir::currentPath();
        // The dialog looks for logs in the current folder, so the test moves into the scratch
        // folder and moves back at the end.
        QVERIFY(QDir::setCurrent(dir.Path()));
        // One empty .drv file is enough to count as logs, and each row creates or removes it
        // before its dialog.
        QFile log(QDir(dir.Path()).filePath(QStringLiteral("1_20240514_080000.drv")));

        struct Row {
            const char* name;
            const char* driver;
            bool logs;
            const char* message;  // null: closes with OK
        };
        // A missing name is reported first, even when logs exist. Only a name with logs closes the
        // dialog as accepted; every refusal leaves it open.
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
        // Closing without a search marks the dialog closed and its result rejected.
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
        // With trim, the spaces around the token and the rest are stripped. With anyOf, each
        // character of delim is a delimiter. With no delimiter, the whole text is the token and
        // the rest is empty.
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
            // GetNextToken returns the token and cuts text down to what follows it.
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
            // The list starts with a stale entry to show that scanning replaces it, also when no
            // function is found.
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
