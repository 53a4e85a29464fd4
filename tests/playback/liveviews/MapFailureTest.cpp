// The map window when its page cannot be shown: a page file that is missing, and a renderer
// process that dies under a loaded page. Either way the window says so in plain words where
// the map was, and keeps following the played record.
#include "ViewerSettingsScope.h"
#include "common/core/Language.h"
#include "roadlens/map/CQVHtmlView.h"
#include "roadlens/map/IMapView.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/app/CInfoSetting.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <optional>
#include <csignal>
#include <memory>

class MapFailureTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_scope.emplace(); }
    void cleanup() { m_scope.reset(); }
    void missingPageShowsAMessage();
    void deadRendererShowsAMessage();

private:
    std::optional<ViewerSettingsScope> m_scope;
};

namespace {

// The window still takes the played record after the failure.
void StillFollowsTheRecord(CDlgInfo& dialog)
{
    QV_FrameIdx record{};
    record.header.gpsState = 1;
    record.header.latitude = 3733.5;
    record.header.longitude = 12658.25;
    dialog.OnInfoUpdate(record);
    QCOMPARE(dialog.Strip()->Record().header.latitude, 3733.5);
    QVERIFY(dialog.CenterLatitude() > 37.5);
}

} // namespace

void MapFailureTest::missingPageShowsAMessage()
{
    testenv::ScratchDir empty;
    m_scope->settings.programFolder = empty.Path();
    CDlgInfo dialog;
    dialog.resize(600, 400);
    dialog.show();
    QVERIFY(dialog.MapView());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.MapMessage()->isVisible(), 20000);
    QCOMPARE(dialog.MapMessage()->text(), QStringLiteral("The map page could not be loaded. The rest of the program works as usual."));
    QCOMPARE(dialog.MapMessage()->geometry(), QRect(0, 0, 600, 400 - CDlgInfo::kStripHeight));
    StillFollowsTheRecord(dialog);
    if (const QString shots = testenv::ArtifactsFolder(); !shots.isEmpty())
        dialog.grab().save(shots + QStringLiteral("/map-page-missing.png"));
}

void MapFailureTest::deadRendererShowsAMessage()
{
    CDlgInfo dialog;
    dialog.resize(600, 400);
    dialog.show();
    auto* view = qobject_cast<CQVHtmlView*>(dialog.MapView() ? dialog.MapView()->Widget() : nullptr);
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->HasDocument(), 20000);
    QVERIFY(!dialog.MapMessage()->isVisible());
    const qint64 pid = view->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.MapMessage()->isVisible(), 20000);
    QCOMPARE(dialog.MapMessage()->text(), QStringLiteral("The map stopped working. The rest of the program works as usual."));
    QVERIFY(!view->IsReady());
    StillFollowsTheRecord(dialog);
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    MapFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MapFailureTest.moc"
