// The analysis windows that need the map's web engine, through the main frame on a generated
// day: a route loaded before the map first shows is drawn once its page is ready, and closing
// the previews, the zoom graph and the map by Escape or their close boxes, in every order,
// leaves the analysis window shown, and command 180 shows it again after it was closed.
#include "tools/cardgen/CCardGenerator.h"
#include "ShellFixture.h"
#include "platform/UserMessages.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CQVHtmlView2.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/store/IRouteSink.h"

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>
#include <algorithm>
#include <array>

using namespace platform;

namespace {

QVariant Evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant value;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("page script did not answer");
    return value;
}

struct CountRoute : IRouteSink {
    int points = 0;
    void ClearRoute() override { points = 0; }
    void AddPathPoint(const SYSTEMTIME&, double, double) override { ++points; }
    void DrawRoute() override {}
};

bool OpenAndLoadAll(CMainFrame* frame, const QString& root)
{
    frame->Media().loadedRoot = root;
    PostMessage(frame->Handle(), WM_COMMAND, 180, 0);
    CDlgManual* window = frame->Analysis().Manual();
    if (!QTest::qWaitFor([&] { return window->isVisible(); }))
        return false;
    CWndList& list = *window->Panel()->List();
    list.OnCommand(CWndList::ID_SELECTALL);
    QTest::mouseClick(list.Button(CWndList::ID_LOAD), Qt::LeftButton);
    return frame->Analysis().Data().IsLoaded();
}

} // namespace

class EdaMapTest : public QObject {
    Q_OBJECT

    testenv::ScratchDir m_dir;

private slots:
    void initTestCase()
    {
        cardgen::Scenario s;
        s.logsOnly = s.driveLogs = true;
        QString error;
        QVERIFY2(cardgen::GenerateCard(s, m_dir.Path(), &error), qPrintable(error));
    }

    void RouteLoadedBeforeTheMapFirstShows()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CDlgMapInfo* map = frame->Analysis().MapInfo();
        QVERIFY(!map->IsViewCreated());
        QVERIFY(OpenAndLoadAll(frame, m_dir.Path()));
        CountRoute route;
        frame->Analysis().Data().SendRouteToMap(&route);
        QVERIFY(route.points >= 2);

        // The analysis strip's map button.
        PostMessage(frame->Handle(), WM_COMMAND, CMainFrame::kMapInfoCommand, 0);
        QTRY_VERIFY(map->isVisible());
        QVERIFY(map->IsViewCreated());
        CQVHtmlView2* view = map->MapView();
        QTRY_VERIFY_WITH_TIMEOUT(view->IsReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(view->page(), QStringLiteral("routePoints.length")).toInt(), route.points,
                                  10000);
        map->hide();
        frame->Analysis().Manual()->close();
    }

    void ClosingTheWindowsAroundTheAnalysisInEveryOrder()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        QVERIFY(OpenAndLoadAll(frame, m_dir.Path()));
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
