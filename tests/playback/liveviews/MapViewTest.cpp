// The map view with its real page in a web engine on the offscreen platform. No network is
// needed: the map library comes from the local installation and missing tiles leave an empty
// background. The page's functions are wrapped to record the arguments they receive.
#include "roadlens/map/CMapModule.h"
#include "roadlens/map/CQVHtmlView.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "platform/MessageWindow.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Runs a script in the page and waits for its value.
QVariant Evaluate(CQVHtmlView* view, const QString& script)
{
    QVariant value;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("page script did not answer");
    return value;
}

const char* kRecorder = R"(
window.calls = [];
['clearRoute', 'addSingleRoute', 'doMoveCenter'].forEach(function (name) {
  var real = window[name];
  window[name] = function () {
    window.calls.push(name + '(' + Array.prototype.slice.call(arguments).join(',') + ')');
    return real.apply(this, arguments);
  };
});
window.buttons = [];
document.addEventListener('mousedown', function (e) { window.buttons.push(e.button); }, true);
document.addEventListener('contextmenu', function (e) { window.buttons.push('menu'); }, true);
true;
)";

SYSTEMTIME At(int second)
{
    SYSTEMTIME t;
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 1;
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

QStringList Calls(CQVHtmlView* view)
{
    return Evaluate(view, QStringLiteral("window.calls")).toStringList();
}

} // namespace

class MapViewTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_settings = std::make_unique<CInfoSetting>();
        m_settings->Load();
        m_settings->programFolder = QCoreApplication::applicationDirPath();
        CInfoSetting::SetCurrent(m_settings.get());
    }
    void cleanup()
    {
        CInfoSetting::SetCurrent(nullptr);
        m_settings.reset();
    }

    void routeRequestedBeforeTheDocumentIsDrawnOnceReady()
    {
        CDlgInfo dlg;
        dlg.resize(500, 400);
        // A load before the window (and its view) exists: the route is kept.
        dlg.ClearRoute();
        dlg.AddPathPoint(At(0), 37.5, 127.25);
        dlg.AddPathPoint(At(1), 37.5001, 127.2502);
        dlg.DrawRoute();
        dlg.show();
        auto* view = qobject_cast<CQVHtmlView*>(dlg.MapView() ? dlg.MapView()->Widget() : nullptr);
        QVERIFY(view);
        QVERIFY(!view->IsReady());
        // "Initialized" comes from the page once the map library has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(view->IsReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(view->PointCount(), 0, 5000);
        QVERIFY(!view->IsPending());
        QCOMPARE(Evaluate(view, QStringLiteral("routePoints.length")).toInt(), 2);
        QCOMPARE(Evaluate(view, QStringLiteral("positionMarker !== null")).toBool(), true);

        // From now on the arguments are recorded.
        QVERIFY(Evaluate(view, QString::fromLatin1(kRecorder)).toBool());
        view->ClearRoute();
        view->AddPathPoint(At(2), 37.25, -122.5);
        view->AddPathPoint(At(3), 0.0, -122.5);  // no fix: not sent
        view->DrawRoute();
        QTRY_COMPARE_WITH_TIMEOUT(Calls(view).size(), 3, 5000);
        QCOMPARE(Calls(view), (QStringList{"clearRoute()", "addSingleRoute(37.250000,-122.500000)",
                                           "doMoveCenter(37.250000,-122.500000)"}));
        // A second draw with nothing collected sends nothing.
        QCOMPARE(view->OnDrawRoute(), platform::LRESULT(0));

        // Position updates: a valid fix moves the marker, converted from NMEA.
        QV_FrameIdx record;
        record.header.gpsState = 1;
        record.header.latitude = 3733.5;
        record.header.longitude = 12701.25;
        dlg.OnInfoUpdate(record);
        QCOMPARE(dlg.CenterLatitude(), 37.558333333333333);
        QTRY_COMPARE_WITH_TIMEOUT(Calls(view).size(), 4, 5000);
        QCOMPARE(Calls(view).back(), QStringLiteral("doMoveCenter(37.558333,127.020833)"));
        record.header.gpsState = 2;
        dlg.OnInfoUpdate(record);
        QCOMPARE(dlg.Strip()->Record().header.gpsState, quint8(2));

        // Only the exact report makes a view ready; a missing page function is refused.
        QVERIFY(!view->CallScriptFunc0(QStringLiteral("noSuchFunction")));
        QVERIFY(view->CallScriptFunc0(QStringLiteral("noData")));

        // Right clicks never reach the page; left clicks do.
        QWidget* input = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(input, Qt::RightButton, {}, QPoint(100, 100));
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(120, 120));
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(view, QStringLiteral("window.buttons.join(',')")).toString(),
                                  QStringLiteral("0"), 5000);

        QVERIFY(dlg.grab().save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("map-window.png"))));
    }

    void hostReportIsCaseSensitiveAndPendingWaitsForReadiness()
    {
        CQVHtmlView view(CMapModule::ProgramSettings());
        view.CallHostFunc(QStringLiteral("initialized"));
        QVERIFY(!view.IsReady());
        view.AddPathPoint(At(0), 37.5, 127.25);
        QCOMPARE(view.OnDrawRoute(), platform::LRESULT(1));
        QVERIFY(view.IsPending());
        QCOMPARE(view.PointCount(), 1);
        // Not created: no page, no calls.
        QVERIFY(!view.CallScriptFunc0(QStringLiteral("clearRoute")));
    }

private:
    std::unique_ptr<CInfoSetting> m_settings;
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    MapViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MapViewTest.moc"
