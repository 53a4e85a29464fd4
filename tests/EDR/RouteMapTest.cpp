// The route map in a real web engine on the offscreen platform, without network: the host's
// rules against a fake page that records what it receives, then page 225 with a generated day,
// the day graph's cursor, the map command, and the script-page helper on a local page.
#include "EdaTestKit.h"
#include "GeneratedDay.h"
#include "common/core/PositionText.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/map/CMapModule.h"
#include "roadlens/map/CQVHtmlView2.h"
#include "roadlens/map/CWebPage.h"
#include "roadlens/EDR/CWndEDRMapInfo.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/frame/CAnalysisWindows.h"
#include "support/PageScript.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <cerrno>

using testenv::Evaluate;

namespace {

// Reads the page's window.calls list, which both the fake page and kRecorder fill with one
// name(arguments) entry per call.
QStringList Calls(QWebEngineView* view)
{
    return Evaluate(view->page(), QStringLiteral("window.calls")).toStringList();
}

// Wraps the page's route functions so that each call is recorded with its arguments.
const char* kRecorder = R"(
window.calls = [];
['clearRoute', 'addSingleRoute', 'drawRoute', 'doMoveCenter'].forEach(function (name) {
  var real = window[name];
  window[name] = function () {
    window.calls.push(name + '(' + Array.prototype.slice.call(arguments).join(',') + ')');
    return real.apply(this, arguments);
  };
});
true;
)";

// A page with the route functions that only record, and the ready report from initialize.
const char* kFakePage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
window.calls = [];
function record(name, args) { window.calls.push(name + '(' + Array.prototype.slice.call(args).join(',') + ')'); }
function initialize() {
  record('initialize', arguments);
  new QWebChannel(qt.webChannelTransport, function (c) { c.objects.host.CallHostFunc('Initialized'); });
}
function clearRoute() { record('clearRoute', arguments); }
function addSingleRoute() { record('addSingleRoute', arguments); }
function drawRoute() { record('drawRoute', arguments); }
function doMoveCenter() { record('doMoveCenter', arguments); }
function echo() { record('echo', arguments); }
</script></head><body></body></html>)";

// A host view that loads the page at fake in place of its own page URL.
class FakePageView : public CQVHtmlView2 {
public:
    FakePageView() : CQVHtmlView2(CMapModule::ProgramSettings()) {}
    QUrl fake;

protected:
    QUrl PageUrl() const override { return fake; }
};

// Gives each path point its own second of one fixed day.
SYSTEMTIME At(int second)
{
    SYSTEMTIME t;
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 14;
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

// Formats with six decimals, as the page's joined arguments show them: 37.5 becomes 37.500000.
QString Pair(double latitude, double longitude)
{
    return QString::asprintf("%f,%f", latitude, longitude);
}

} // namespace

class RouteMapTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CInfoSetting> m_settings;
    testenv::ScratchDir m_dir;

private slots:
    void init()
    {
        // Each test gets freshly loaded settings, with the program folder set to the test binary's
        // folder, and makes them current.
        m_settings = std::make_unique<CInfoSetting>();
        m_settings->Load();
        m_settings->programFolder = QCoreApplication::applicationDirPath();
        CInfoSetting::SetCurrent(m_settings.get());
    }
    void cleanup()
    {
        // The current settings are cleared before they are destroyed, so the current pointer is
        // never left pointing at freed settings.
        CInfoSetting::SetCurrent(nullptr);
        m_settings.reset();
    }

    void hostRulesAgainstAFakePage()
    {
        // The fake page is written to the scratch folder and loaded as a local file.
        QFile page(QDir(m_dir.Path()).filePath(QStringLiteral("fake.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(kFakePage);
        page.close();

        QWidget parent;
        parent.resize(300, 200);
        FakePageView view;
        view.fake = QUrl::fromLocalFile(page.fileName());

        // Before the page: the points stay, only an exact report makes the view ready.
        view.AddPathPoint(At(0), 37.5, 127.25);
        // Before the page exists, drawing returns 1 and keeps the point to send later.
        QCOMPARE(view.OnDrawRoute(), platform::LRESULT(1));
        QCOMPARE(view.PointCount(), 1);
        // A report spelled differently from the page's Initialized does not make the view ready.
        // While the view is not ready, calls into the page are refused.
        view.CallHostFunc(QStringLiteral("initialized"));
        QVERIFY(!view.IsReady());
        QVERIFY(!view.CallScriptFunc0(QStringLiteral("clearRoute")));
        // A clear empties them even so.
        view.ClearRoute();
        QCOMPARE(view.PointCount(), 0);
        // A route that came before the page is drawn once the page reports ready.
        view.AddPathPoint(At(0), 37.5, 127.25);
        QCOMPARE(view.OnDrawRoute(), platform::LRESULT(1));
        // The route waits as pending until the page reports ready.
        QVERIFY(view.IsPending());

        // Only now are the web view created and the page loaded. The fake page's initialize
        // answers through the web channel, and that report makes the view ready.
        QVERIFY(view.CreateView(&parent, QRect(0, 0, 300, 200)));
        parent.show();
        view.OnInitialUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(view.IsReady(), 30000);
        QVERIFY(!view.IsPending());
        QCOMPARE(view.PointCount(), 0);
        const QStringList init = Calls(&view);
        // The first call is initialize, whose first argument is the page's folder. Then the
        // pending point is added, drawn and centred on, and the view keeps no points afterwards.
        QCOMPARE(init.size(), 4);
        QCOMPARE(init.mid(1), (QStringList{"addSingleRoute(37.500000,127.250000)", "drawRoute()",
                                           "doMoveCenter(37.500000,127.250000)"}));
        QVERIFY2(init[0].startsWith(QStringLiteral("initialize(") + QFileInfo(view.PagePath()).absolutePath()),
                 qPrintable(init[0]));
        // Emptied between steps, so each comparison sees only the calls of its own step.
        Evaluate(view.page(), QStringLiteral("window.calls = []"));

        // Ready without points: 0 and nothing called.
        QCOMPARE(view.OnDrawRoute(), platform::LRESULT(0));
        QVERIFY(Calls(&view).isEmpty());

        // A zero coordinate is not sent; the first point centres the map.
        view.AddPathPoint(At(1), 37.5, 127.25);
        view.AddPathPoint(At(2), 0.0, 127.3);
        view.AddPathPoint(At(3), 37.6, 0.0);
        view.AddPathPoint(At(4), -33.875, -70.5);
        // Of the four points, the two with a zero latitude or longitude are left out. The other
        // two are sent in order before drawRoute, and the first point is the centre.
        QCOMPARE(view.OnDrawRoute(), platform::LRESULT(1));
        QCOMPARE(view.PointCount(), 0);
        QCOMPARE(Calls(&view), (QStringList{"addSingleRoute(37.500000,127.250000)",
                                            "addSingleRoute(-33.875000,-70.500000)", "drawRoute()",
                                            "doMoveCenter(37.500000,127.250000)"}));
        // A first point without a position draws the rest but does not centre.
        Evaluate(view.page(), QStringLiteral("window.calls = []"));
        view.AddPathPoint(At(5), 0.0, 127.25);
        view.AddPathPoint(At(6), 37.5, 127.25);
        view.OnDrawRoute();
        QCOMPARE(Calls(&view), (QStringList{"addSingleRoute(37.500000,127.250000)", "drawRoute()"}));

        // The fixed-count calls; text passes as it stands; a missing function is refused.
        Evaluate(view.page(), QStringLiteral("window.calls = []"));
        // The quote characters reach the page unchanged.
        QVERIFY(view.CallScriptFunc1(QStringLiteral("echo"), QStringLiteral("a'b\"c")));
        QVERIFY(view.CallScriptFunc3(QStringLiteral("echo"), "1", "2", "3"));
        QVERIFY(view.CallScriptFunc5(QStringLiteral("echo"), "1", "2", "3", "4", "5"));
        // A function the page lacks makes the call return false, and nothing is recorded.
        QVERIFY(!view.CallScriptFunc0(QStringLiteral("noSuchFunction")));
        QCOMPARE(Calls(&view), (QStringList{"echo(a'b\"c)", "echo(1,2,3)", "echo(1,2,3,4,5)"}));
        // Since the view is ready, this clears the page's route.
        view.ClearRouteIfReady();
        QCOMPARE(Calls(&view).back(), QStringLiteral("clearRoute()"));

        // FormatSystemError gives the system's text for a known errno and a fixed fallback text
        // for an unknown number.
        QCOMPARE(CQVHtmlView2::FormatSystemError(ENOENT), QStringLiteral("No such file or directory"));
        QCOMPARE(CQVHtmlView2::FormatSystemError(99999), QStringLiteral("FormatMessage Netive Error"));
    }

    void generatedDayOnPage225AndTheCursor()
    {
        // Make builds a generated day of drive logs; on failure, error says why.
        edakit::GeneratedDay day;
        QString error;
        QVERIFY2(day.Make(error), qPrintable(error));

        QWidget frame;
        CAnalysisWindows windows;
        windows.Create(frame);
        CDlgMapInfo& dlg = *windows.MapInfo();
        QCOMPARE(dlg.minimumSize(), QSize(260, 220));
        QVERIFY(!dlg.RouteSink());  // no view before the window first shows
        frame.show();
        // The map command.
        windows.ShowMap();
        QVERIFY(dlg.isVisible());
        QTRY_VERIFY(dlg.isActiveWindow());
        dlg.resize(700, 420);
        QVERIFY(dlg.IsViewCreated());
        auto* view = qobject_cast<CQVHtmlView2*>(dlg.MapView()->Widget());
        QTRY_VERIFY_WITH_TIMEOUT(view->IsReady(), 30000);
        // The view fills the window above the 20-pixel strip: 420 - 20 = 400.
        QCOMPARE(view->geometry(), QRect(0, 0, 700, 400));
        QCOMPARE(dlg.Strip()->geometry(), QRect(0, 400, 700, 20));
        // Wraps the real page's route functions so that each call is recorded while it still runs.
        QVERIFY(Evaluate(view->page(), QString::fromLatin1(kRecorder)).toBool());

        // The day's load, as the loading thread ends it.
        CEDAData& data = windows.Data();
        const int logs = int(day.manifest.driveLogs.files.size());
        // Loads every log of the day with the map's route sink; the count returned must equal the
        // number of logs.
        QCOMPARE(edakit::LoadDay(data, day.manifest.driveLogs.files, dlg.RouteSink()), logs);
        edakit::FakeRoute route;
        // Sending the route into a FakeRoute collects the points the map is expected to get, at
        // least two here.
        data.SendRouteToMap(&route);
        QVERIFY(route.points.size() >= 2);
        QTRY_VERIFY_WITH_TIMEOUT(Calls(view).contains(QStringLiteral("drawRoute()")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Calls(view).back().startsWith(QStringLiteral("doMoveCenter(")), 5000);
        // The page is expected to clear the old route, add each point in order, draw, and then
        // centre on the first point.
        QStringList expected{QStringLiteral("clearRoute()")};
        for (const auto& p : route.points)
            expected << QStringLiteral("addSingleRoute(%1)").arg(Pair(p.lat, p.lon));
        expected << QStringLiteral("drawRoute()")
                 << QStringLiteral("doMoveCenter(%1)").arg(Pair(route.points[0].lat, route.points[0].lon));
        QCOMPARE(Calls(view), expected);
        // Once the route is sent the view holds no points. The page's own route has one point per
        // call, and its line and marker exist.
        QCOMPARE(view->PointCount(), 0);
        QCOMPARE(Evaluate(view->page(), QStringLiteral("routePoints.length")).toInt(), int(route.points.size()));
        QVERIFY(Evaluate(view->page(), QStringLiteral("routeLine !== null && positionMarker !== null")).toBool());

        // A cursor click in the day graph centres the map on the record's position.
        CWndGraph graph(&data);
        // The graph's cursor goes only to the map window's sink; the first sink is null.
        graph.SetCursorSinks(nullptr, dlg.CursorSink());
        graph.resize(1000, 600);
        graph.show();
        graph.ResetCursor();
        const int before = int(Calls(view).size());
        int pixel = 0;
        // Moves the cursor three pixels at a time until a record with a fix and a nonzero latitude
        // reaches the strip.
        for (; pixel < 1000; pixel += 3) {
            graph.OnGraphCursor(pixel);
            if (dlg.Strip()->Record().GpsValid == 1 && dlg.Strip()->Record().Latitude != 0)
                break;
        }
        QVERIFY2(pixel < 1000, "no cursor second with a position");
        double lat = dlg.Strip()->Record().Latitude, lon = dlg.Strip()->Record().Longitude;
        // The strip keeps the record's degrees-and-minutes values, and NmeaToDegrees turns them
        // into the decimal degrees the page is sent.
        NmeaToDegrees(lat, lon);
        // The map moves only after the cursor does, so the test waits for a new call and checks
        // that it centres on that position.
        QTRY_VERIFY_WITH_TIMEOUT(Calls(view).size() > before, 5000);
        QCOMPARE(Calls(view).back(), QStringLiteral("doMoveCenter(%1)").arg(Pair(lat, lon)));

        // A short wait lets the page paint before the window is saved as an artefact.
        QTest::qWait(300);
        QVERIFY(dlg.grab().save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("route-map.png"))));
    }

    void webPageCallsOnALocalPage()
    {
        // A bare web page loaded from text, not through the host view. join returns its argument
        // count and its arguments joined with |, and it keeps the joined text in window.last.
        QWebEnginePage page;
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml(QStringLiteral(
            "<html><head><script>\n/* helpers */\nfunction join(a, b, c, d, e) { window.last = "
            "Array.prototype.slice.call(arguments).join('|'); return arguments.length + ':' + window.last; }\n"
            "function fails() { throw new Error('no'); }\n</script></head><body></body></html>"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);

        CWebPage web;
        // With no page held a call fails, and a null page is refused.
        QVERIFY(!web.CallJScript(QStringLiteral("join")));  // no page held
        QVERIFY(!web.SetDocument(nullptr));
        QVERIFY(web.SetDocument(&page));

        const QStringList args{"a", "b", "c", "d", "e"};
        // From zero to five arguments, the call that asks for a result gets the answer back in
        // result.
        for (int n = 0; n <= 5; ++n) {
            QVariant result;
            QVERIFY(web.CallJScript(QStringLiteral("join"), args.mid(0, n), &result));
            QCOMPARE(result.toString(), QStringLiteral("%1:%2").arg(n).arg(args.mid(0, n).join('|')));
        }
        // The wrappers wait for nothing; the page has the arguments afterwards.
        const auto last = [&] { return Evaluate(&page, QStringLiteral("window.last")).toString(); };
        QVERIFY(web.CallJScript(QStringLiteral("join")));
        QCOMPARE(last(), QString());
        QVERIFY(web.CallJScript(QStringLiteral("join"), "1"));
        QCOMPARE(last(), QStringLiteral("1"));
        QVERIFY(web.CallJScript(QStringLiteral("join"), "1", "2"));
        QCOMPARE(last(), QStringLiteral("1|2"));
        QVERIFY(web.CallJScript(QStringLiteral("join"), "1", "2", "3"));
        QCOMPARE(last(), QStringLiteral("1|2|3"));
        QVERIFY(web.CallJScript(QStringLiteral("join"), "1", "2", "3", "4"));
        QCOMPARE(last(), QStringLiteral("1|2|3|4"));
        // Quotes inside an argument arrive as they stand.
        QVERIFY(web.CallJScript(QStringLiteral("join"), "1", "2", "3", "4", "\"5\""));
        QCOMPARE(last(), QStringLiteral("1|2|3|4|\"5\""));

        QVariant result;
        // A missing function and one that throws both make the call return false.
        QVERIFY(!web.CallJScript(QStringLiteral("missing"), {}, &result));
        QVERIFY(!web.CallJScript(QStringLiteral("fails"), {}, &result));

        QStringList scripts;
        // GetJScripts collects the page's script blocks, one here. Scanning skips the leading
        // comment and finds join with its five parameters.
        QVERIFY(web.GetJScripts(scripts));
        QCOMPARE(scripts.size(), 1);
        QStringList params;
        QCOMPARE(CWebPage::ScanJScript(scripts[0], params), QStringLiteral("join"));
        QCOMPARE(params, (QStringList{"a", "b", "c", "d", "e"}));
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    RouteMapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RouteMapTest.moc"
