// The analysis windows that need the map's web engine, through the main frame on a generated
// day: a route loaded before the map first shows is drawn once its page is ready, and closing
// the previews, the zoom graph and the map by Escape or their close boxes, in every order,
// leaves the analysis window shown, and command 180 shows it again after it was closed.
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
#include "roadlens/map/CQVHtmlView2.h"
#include "roadlens/map/IMapView.h"
#include "roadlens/EDR/CWndList.h"
#include "support/PageScript.h"

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>
#include <algorithm>
#include <array>

using namespace platform;
using analysistest::OpenAndLoadAll;
using testenv::Evaluate;

class EdaMapTest : public QObject {
    Q_OBJECT

    edakit::GeneratedDay m_day;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_day.Make(error), qPrintable(error));
    }

    void RouteLoadedBeforeTheMapFirstShows()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CDlgMapInfo* map = frame->Analysis().MapInfo();
        QVERIFY(!map->IsViewCreated());
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        QVERIFY(frame->Analysis().Data().IsLoaded());
        edakit::FakeRoute route;
        frame->Analysis().Data().SendRouteToMap(&route);
        QVERIFY(route.points.size() >= 2);

        // The analysis strip's map button.
        PostMessage(frame->Handle(), WM_COMMAND, CMainFrame::kMapInfoCommand, 0);
        QTRY_VERIFY(map->isVisible());
        QVERIFY(map->IsViewCreated());
        auto* view = qobject_cast<CQVHtmlView2*>(map->MapView()->Widget());
        QTRY_VERIFY_WITH_TIMEOUT(view->IsReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(view->page(), QStringLiteral("routePoints.length")).toInt(), int(route.points.size()),
                                  10000);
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
        const std::array<QWidget*, 4> windows{analysis.PrintDaily(), analysis.PrintZoom(), analysis.ZoomGraph(),
                                              analysis.MapInfo()};
        const char* const names[] = {"daily preview", "zoom preview", "zoom graph", "map"};
        std::array<int, 4> order{0, 1, 2, 3};
        do {
            for (int way = 0; way < 2; ++way) {
                analysis.ShowPrintDaily();
                analysis.ShowZoomGraph();
                analysis.ZoomGraph()->Graph().OnPrint();
                analysis.ShowMap();
                for (QWidget* w : windows)
                    QVERIFY(w->isVisible());
                for (size_t i = 0; i < order.size(); ++i) {
                    QWidget* w = windows[size_t(order[i])];
                    const bool escape = (int(i) + way) % 2 == 0;
                    const QByteArray what = QByteArray(names[order[i]]) + (escape ? " by Escape" : " by its close box");
                    if (escape) {
                        w->raise();
                        w->activateWindow();
                        QVERIFY2(QTest::qWaitForWindowActive(w), what.constData());
                        QWidget* focus = QApplication::focusWidget();
                        QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Escape);
                    } else {
                        w->close();
                    }
                    QTRY_VERIFY2(!w->isVisible(), what.constData());
                    QVERIFY2(window->isVisible(), what.constData());
                }
                QVERIFY(analysis.Data().IsLoaded());
            }
        } while (std::next_permutation(order.begin(), order.end()));

        // Closed by its close box and by Escape, and shown again by command 180 each time.
        for (int i = 0; i < 2; ++i) {
            if (i == 0) {
                window->close();
            } else {
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                QTest::keyClick(window, Qt::Key_Escape);
            }
            QVERIFY(!window->isVisible());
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
    QApplication::setQuitOnLastWindowClosed(false);
    EdaMapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EdaMapTest.moc"
