// The analysis windows that need the map's web engine, through the main frame on a generated
// day: a route loaded before the map first shows is drawn once its page is ready, and closing
// the previews, the zoom graph and the map by Escape or their close boxes, in every order,
// leaves the analysis window shown, and command 180 shows it again after it was closed. The map
// window's controls and its strip's texts fit at its first and smallest size.
#include "AnalysisFixture.h"
#include "EDR/EdaTestKit.h"
#include "EDR/GeneratedDay.h"
#include "ShellFixture.h"
#include "platform/UserMessages.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndEDRMapInfo.h"
#include "roadlens/map/CQVHtmlView2.h"
#include "roadlens/map/IMapView.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/EDR/EdrMapStripTexts.h"
#include "roadlens/map/LiveViewSupport.h"
#include "platform/Folders.h"
#include "support/LayoutAudit.h"
#include "support/PageScript.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWebEnginePage>
#include <algorithm>
#include <array>

using namespace platform;
using analysistest::OpenAndLoadAll;
using testenv::Evaluate;

// Each test starts its own shell on the one generated day, which initTestCase makes once for the
// whole class.
class EdaMapTest : public QObject {
    Q_OBJECT

    edakit::GeneratedDay m_day;

private slots:
    void initTestCase()
    {
        QString error;
        // If the day cannot be made, initTestCase fails, and QtTest then runs none of the tests.
        QVERIFY2(m_day.Make(error), qPrintable(error));
    }

    void RouteLoadedBeforeTheMapFirstShows()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CDlgMapInfo* map = frame->Analysis().MapInfo();
        // The web view must not exist yet, so the route is sent before the page does; the test
        // then shows that it still reaches the page.
        QVERIFY(!map->IsViewCreated());
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        QVERIFY(frame->Analysis().Data().IsLoaded());
        edakit::FakeRoute route;
        // The fake keeps the points it is sent, and their count becomes the length the page's
        // routePoints array must reach.
        frame->Analysis().Data().SendRouteToMap(&route);
        QVERIFY(route.points.size() >= 2);

        // The analysis strip's map button.
        PostMessage(frame->Handle(), WM_COMMAND, CMainFrame::kMapInfoCommand, 0);
        QTRY_VERIFY(map->isVisible());
        QVERIFY(map->IsViewCreated());
        auto* view = qobject_cast<CQVHtmlView2*>(map->MapView()->Widget());
        // Starting the web engine and loading the page can be slow, hence the long wait.
        QTRY_VERIFY_WITH_TIMEOUT(view->IsReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(view->page(), QStringLiteral("routePoints.length")).toInt(), int(route.points.size()),
                                  10000);
        // Hides the map and closes the analysis window before the shell goes out of scope.
        map->hide();
        frame->Analysis().Manual()->close();
    }

    // The map window with its map shown, at its first size and at its smallest: its controls
    // inside it and apart, its title whole, and the strip's texts for the day's fastest second
    // in km/h and in miles inside the strip and apart (at the first size every one of them).
    void MapWindowFitsItsTexts()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        CDlgMapInfo* map = frame->Analysis().MapInfo();
        PostMessage(frame->Handle(), WM_COMMAND, CMainFrame::kMapInfoCommand, 0);
        QTRY_VERIFY(map->isVisible());
        QVERIFY(map->IsViewCreated());

        const auto records = frame->Analysis().Data().Records();
        const DB_DRV_FrameInfo* fastest = nullptr;
        // Keeps the first record with the greatest speed among those with a valid fix, since only
        // a strictly greater speed replaces it.
        for (const DB_DRV_FrameInfo& r : records)
            if (r.GpsValid == 1 && (!fastest || r.GpsSpeed > fastest->GpsSpeed))
                fastest = &r;
        QVERIFY(fastest);
        // A copy is edited, so the loaded records stay as they were.
        DB_DRV_FrameInfo record = *fastest;
        // Its widest: the metre value's largest, far south and west.
        record.Metres = 32767;
        record.Latitude = -5448.1146;
        record.Longitude = -16818.3072;
        map->Strip()->SetFrame(&record);

        layoutaudit::Options options;
        options.languageKeys =
            layoutaudit::LanguageKeys(QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini")));
        // Also checks that the window title is shown whole.
        options.titleFits = true;
        QList<layoutaudit::Finding> findings;
        // The font the strip's texts are fitted and measured in.
        const QFont font = LiveViewFont(13, false, FontFace::ShellDlg);
        auto* view = qobject_cast<CQVHtmlView2*>(map->MapView()->Widget());
        QTRY_VERIFY_WITH_TIMEOUT(view->IsReady(), 30000);
        // The first size is taken before any resize, so the loop audits it first and the minimum
        // size second.
        const QSize first = map->size();
        for (const QSize size : {first, map->minimumSize()}) {
            map->resize(size);
            // Lets the resize and its layout take effect before the window is audited.
            QApplication::processEvents();
            // For example " [800x600]", added to each finding's problem so the report names the
            // size.
            const QString when = QStringLiteral(" [%1x%2]").arg(size.width()).arg(size.height());
            QList<layoutaudit::Finding> found = layoutaudit::AuditWindow(map, options);
            // The map's own scale bar and attribution, inside the page and apart.
            QTRY_COMPARE(Evaluate(view->page(), QStringLiteral("window.innerWidth")).toInt(), view->width());
            // One entry per control: its text, then its left, top, width and height in page
            // pixels.
            const QVariantList boxes = Evaluate(view->page(), QStringLiteral(
                "['.leaflet-control-scale', '.leaflet-control-attribution'].map(function (c) {"
                "  var r = document.querySelector(c).getBoundingClientRect();"
                "  return [document.querySelector(c).innerText, r.left, r.top, r.width, r.height]; })")).toList();
            QList<layoutaudit::TextBox> controls;
            for (const QVariant& b : boxes) {
                const QVariantList v = b.toList();
                QCOMPARE(v.size(), 5);
                // toAlignedRect rounds outward, so a box at left 10.4 with width 20.2 becomes x 10
                // and width 21.
                controls.append({v[0].toString().simplified(),
                                 QRectF(v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble()).toAlignedRect()});
            }
            // Both controls must have been found in the page.
            QCOMPARE(controls.size(), 2);
            found += layoutaudit::AuditTextBoxes(QStringLiteral("map page"), controls, QRect(QPoint(0, 0), view->size()), options);
            // The strip's own coordinates, starting at its top-left corner.
            const QRect strip(QPoint(0, 0), map->Strip()->size());
            QCOMPARE(strip.width(), map->width());
            for (int mile : {0, 1}) {
                const EdrMapStripTexts texts = MakeEdrMapStripTexts(map->Strip()->Record(), mile);
                // Only the texts that fit the width come back, each with its box, so their count
                // shows how many were dropped.
                const QList<FittedText> placed = FitEdrMapStrip(texts, strip.width(), font);
                QList<layoutaudit::TextBox> boxes;
                for (const FittedText& t : placed)
                    boxes.append({t.text, t.box});
                found += layoutaudit::AuditTextBoxes(QStringLiteral("map window strip"), boxes, strip, options);
                // At the smallest size texts may be dropped, but at the first size all six must be
                // shown.
                if (size == first && placed.size() != 6)
                    found.append({QStringLiteral("map window strip"), texts.longitude,
                                  QStringLiteral("%1 of 6 texts shown").arg(placed.size())});
            }
            for (layoutaudit::Finding& f : found)
                f.problem += when;
            findings += found;
        }
        // Findings from both sizes and both units are reported together.
        QVERIFY2(findings.isEmpty(), qPrintable(layoutaudit::Report(findings)));
        map->hide();
        frame->Analysis().Manual()->close();
    }

    void ClosingTheWindowsAroundTheAnalysisInEveryOrder()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        QVERIFY(frame->Analysis().Data().IsLoaded());
        CAnalysisWindows& analysis = frame->Analysis();
        CDlgManual* window = analysis.Manual();
        // In the same order as the names below, which the order array indexes.
        const std::array<QWidget*, 4> windows{analysis.PrintDaily(), analysis.PrintZoom(), analysis.ZoomGraph(),
                                              analysis.MapInfo()};
        const char* const names[] = {"daily preview", "zoom preview", "zoom graph", "map"};
        // Starts sorted, so next_permutation walks all 24 orders before returning false; with two
        // ways that makes 48 rounds.
        std::array<int, 4> order{0, 1, 2, 3};
        do {
            for (int way = 0; way < 2; ++way) {
                analysis.ShowPrintDaily();
                analysis.ShowZoomGraph();
                // The zoom preview is reached through the zoom graph's print; all four windows
                // must be shown before any is closed.
                analysis.ZoomGraph()->Graph().OnPrint();
                analysis.ShowMap();
                for (QWidget* w : windows)
                    QVERIFY(w->isVisible());
                for (size_t i = 0; i < order.size(); ++i) {
                    QWidget* w = windows[size_t(order[i])];
                    // Escape goes to the even positions when way is 0 and to the odd ones when it
                    // is 1, so each window is closed both ways in each position.
                    const bool escape = (int(i) + way) % 2 == 0;
                    const QByteArray what = QByteArray(names[order[i]]) + (escape ? " by Escape" : " by its close box");
                    if (escape) {
                        // The window must be active before the key is sent, or Escape would go to
                        // another window.
                        w->raise();
                        w->activateWindow();
                        QVERIFY2(QTest::qWaitForWindowActive(w), what.constData());
                        QWidget* focus = QApplication::focusWidget();
                        // Escape goes to the focused widget when it lies inside the window, as a
                        // user's key would, and otherwise to the window itself.
                        QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Escape);
                    } else {
                        w->close();
                    }
                    // Polled, since a window may hide only after its events are handled.
                    QTRY_VERIFY2(!w->isVisible(), what.constData());
                    // The analysis window must stay shown after each single close.
                    QVERIFY2(window->isVisible(), what.constData());
                }
                QVERIFY(analysis.Data().IsLoaded());
            }
        } while (std::next_permutation(order.begin(), order.end()));

        // Closed by its close box and by Escape, and shown again by command 180 each time.
        for (int i = 0; i < 2; ++i) {
            // The first pass uses the close box, the second Escape.
            if (i == 0) {
                window->close();
            } else {
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                QTest::keyClick(window, Qt::Key_Escape);
            }
            QVERIFY(!window->isVisible());
            // The command is posted, not sent, so the window comes back only through the event
            // loop and is polled for.
            PostMessage(frame->Handle(), WM_COMMAND, 180, 0);
            QTRY_VERIFY(window->isVisible());
        }
        window->close();
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    // The tests close every window in turn, and the application must not quit when the last one
    // closes.
    QApplication::setQuitOnLastWindowClosed(false);
    EdaMapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EdaMapTest.moc"
