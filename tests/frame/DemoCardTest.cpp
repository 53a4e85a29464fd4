// The README's demo card on the load-card road, played with the map and G-sensor windows beside
// the main window; the map's web view puts it in its own program.
#include "MediaFixture.h"
#include "common/CPathDialogSub.h"
#include "roadlens/media/chooser/ScanRecordings.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/liveviews/CWndSensorInfo.h"
#include "support/TestEnv.h"

#include <QPainter>

using namespace mediatest;

class DemoCardTest : public QObject {
    Q_OBJECT
private slots:
    void demoCardThroughTheChooser();
};

// The README's demo card (made by the build), its folder chosen in the card chooser's folder
// browser, played from the list with the map and G-sensor windows beside the main window.
void DemoCardTest::demoCardThroughTheChooser()
{
    const QString demo = QStringLiteral(RL_DEMO_CARD);
    QVERIFY2(!ScanRecordings(demo, QStringLiteral("normal")).paths.isEmpty(), qPrintable(demo));

    Media m;
    m.volumes.Add(QStringLiteral("/"));  // the folder lies on a fixed disk
    m.shell.SetKey("APPLEFT", 210);
    m.shell.SetKey("APPTOP", 110);
    m.shell.SetKey("APPWIDTH", 900);
    m.shell.SetKey("APPHEIGHT", 560);
    m.shell.SetKey("MAPVISIBLE", 1);
    m.shell.SetKey("GSENSORVISIBLE", 1);
    m.shell.SetRect("GSENSORRECT", RECT{210, 670, 610, 1105});
    m.shell.SetRect("MAPRECT", RECT{610, 670, 1110, 1105});
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));

    WhenModal<CDlgOpenSD>([&](CDlgOpenSD& chooser) {
        WhenModal<CPathDialogSub>([&](CPathDialogSub& browser) {
            browser.Edit().setText(demo);
            browser.OkButton()->click();
        });
        chooser.FolderButton()->click();
    });
    Command(frame, CCommandHandler::ID_LOADSD);
    QVERIFY2(m.shell.messages.isEmpty(), qPrintable(m.shell.messages.join(QLatin1Char('|'))));
    QCOMPARE(QFileInfo(m.Open().loadedRoot).canonicalFilePath(), QFileInfo(demo).canonicalFilePath());
    CDlgSDList* panel = frame->RecordingListPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->ShownList(), int(IRecordingLists::LIST_NORMAL));
    QCOMPARE(panel->Model().List(IRecordingLists::LIST_NORMAL).size(), ScanRecordings(demo, QStringLiteral("normal")).paths.size());

    // The first recording from the list, played for a while.
    panel->OnSelChangeNormalList();
    CPanelSearch* search = frame->SearchPanel();
    QCOMPARE(search->Manager().Index().GetFilePath(), panel->Model().List(IRecordingLists::LIST_NORMAL).front());
    CWndSensorInfo* graph = frame->GsensorWindow()->Graph();
    QTRY_VERIFY(graph->SampleCount() > 0);
    search->OnPlayForward();
    QTest::qWait(2500);
    search->OnStop();
    QVERIFY(frame->MapWindow()->isVisible() && frame->GsensorWindow()->isVisible());

    // One picture of the desktop: the main window, the panel beside it, the side windows below.
    const QList<QWidget*> windows{frame, panel, frame->GsensorWindow(), frame->MapWindow()};
    QRect desk;
    for (QWidget* w : windows)
        desk |= w->frameGeometry();
    QImage shot(desk.size(), QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    for (QWidget* w : windows)
        painter.drawImage(w->geometry().topLeft() - desk.topLeft(), w->grab().toImage());
    painter.end();
    const QString file = testenv::ArtifactsFolder()
                         + QStringLiteral("/roadlens-demo-card-played-%1.png").arg(QGuiApplication::platformName());
    QVERIFY(shot.save(file));
    qInfo("screenshot: %s", qPrintable(file));
    Command(frame, CCommandHandler::ID_CLOSEDATA);
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setQuitOnLastWindowClosed(false);
    DemoCardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DemoCardTest.moc"
