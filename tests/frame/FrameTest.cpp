// The main frame's own work: opening a recording with its privacy mask, the shared progress
// window, the border bands of the borderless window and the side-window interlock.
#include "ShellFixture.h"
#include "roadlens/app/ShowProgress.h"
#include "roadlens/frame/CDlgProgress.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "platform/PrivateProfile.h"
#include "platform/UserMessages.h"
#include "roadlens/store/RecordingPassword.h"

#include <QDir>
#include <QProgressBar>
#include <QTest>
#include <thread>

using namespace platform;

class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void openingARecording_data();
    void openingARecording();
    void progressFromAWorker();
    void borderBands_data();
    void borderBands();
    void interlockPullsSideWindowsUp();
};

void FrameTest::openingARecording_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("withMask");        // lParam of the open request
    QTest::addColumn<QString>("companion");   // file beside the recording; empty: none
    QTest::addColumn<int>("companionFlag");   // after the request
    QTest::addColumn<bool>("maskFromFile");

    QTest::newRow("backup with its mask file") << true << 0 << QStringLiteral("0007_20240301_101500_memo.INI") << 1 << true;
    QTest::newRow("no mask file") << true << 0 << QString() << 0 << false;
    QTest::newRow("unrelated .ini") << true << 0 << QStringLiteral("0008_20240301_101500.ini") << 0 << false;
    QTest::newRow("mask loaded by the sender") << true << 1 << QStringLiteral("0007_20240301_101500.ini") << 7 << false;
    QTest::newRow("cannot be opened") << false << 0 << QStringLiteral("0007_20240301_101500.ini") << 7 << false;
}

void FrameTest::openingARecording()
{
    QFETCH(bool, opens);
    QFETCH(int, withMask);
    QFETCH(QString, companion);
    QFETCH(int, companionFlag);
    QFETCH(bool, maskFromFile);

    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    COpenMedia& media = frame->Media();
    CInfoSetting& settings = shell.App().settings;

    const QString folder = shell.Folder() + QStringLiteral("/Card [1]");
    QVERIFY(QDir().mkpath(folder));
    const QString recording = folder + QStringLiteral("/0007_20240301_101500.mdt");
    std::array<uint8_t, 1024> fileMask{};
    fileMask[5] = 0x81;
    fileMask[1023] = 0x40;
    if (!companion.isEmpty())
        QVERIFY(WritePrivateProfileStruct(QStringLiteral("GUI"), QStringLiteral("MOSAIC"), fileMask.data(), fileMask.size(),
                                          folder + QLatin1Char('/') + companion));

    QStringList asked;
    frame->RecordingList().openRecording = [&](const QString& path) {
        asked << path;
        return opens;
    };
    media.companionMask = 7;  // left from an earlier recording
    media.deviceKind = 4;
    media.recordingFolder = folder;
    SetLastAcceptedRecordingPassword(1234);
    settings.backupMosaic.fill(0xEE);

    SendMessage(frame->Handle(), WM_USER_OPEN_RECORDING, reinterpret_cast<WPARAM>(&recording), withMask);

    QCOMPARE(asked, QStringList{recording});
    QCOMPARE(media.deviceKind, uint8_t(0));
    QCOMPARE(media.openWithMask, withMask);
    QCOMPARE(media.companionMask, companionFlag);
    QCOMPARE(media.UseBackupMask(), withMask != 0 || companionFlag != 0);
    if (maskFromFile)
        QVERIFY(settings.backupMosaic == fileMask);
    else if (opens && withMask == 0)
        QCOMPARE(settings.backupMosaic[5], uint8_t(0xEE));
    // A recording that cannot be opened leaves the data it came from open.
    QCOMPARE(media.recordingFolder, folder);
    QCOMPARE(LastAcceptedRecordingPassword(), 1234);
    SetLastAcceptedRecordingPassword(0);
}

void FrameTest::progressFromAWorker()
{
    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    CDlgProgress* progress = frame->ProgressWindow();
    QVERIFY(progress && !progress->isVisible());

    std::thread([] {
        ShowProgress(1);
        SetProgressPos(40);
        SetProgressPos(150);
    }).join();
    QTRY_VERIFY(progress->isVisible());
    QTRY_COMPARE(progress->Bar()->value(), 100);
    QCOMPARE(progress->windowTitle(), QStringLiteral("Loading..."));
    // Centred on the main window, give or take the decorations.
    QVERIFY((progress->geometry().center() - frame->geometry().center()).manhattanLength() <= 8);

    // Enter and Esc do not close it; only the work does.
    QTest::keyClick(progress, Qt::Key_Escape);
    QTest::keyClick(progress, Qt::Key_Return);
    QVERIFY(progress->isVisible());

    std::thread([] { ShowProgress(0); }).join();
    QTRY_VERIFY(!progress->isVisible());

    // Shown again: its own text, the bar from the start.
    ShowProgress(1, QStringLiteral("Rebuilding the index"));
    QTRY_VERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Rebuilding the index"));
    QCOMPARE(progress->Bar()->value(), 0);
    ShowProgress(0);
    QTRY_VERIFY(!progress->isVisible());
}

void FrameTest::borderBands_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("band");

    // Client rectangle 0..1023 x 0..599; bands 5 pixels wide, corners their own.
    QTest::newRow("left") << QPoint(0, 300) << false << 3;
    QTest::newRow("left, inner edge") << QPoint(4, 5) << false << 3;
    QTest::newRow("just inside") << QPoint(5, 300) << false << 0;
    QTest::newRow("right") << QPoint(1023, 300) << false << 4;
    QTest::newRow("top") << QPoint(500, 4) << false << 5;
    QTest::newRow("bottom") << QPoint(500, 595) << false << 6;
    QTest::newRow("top-left") << QPoint(4, 4) << false << 7;
    QTest::newRow("top-right") << QPoint(1019, 0) << false << 8;
    QTest::newRow("bottom-left") << QPoint(0, 599) << false << 9;
    QTest::newRow("bottom-right") << QPoint(1023, 599) << false << 10;
    QTest::newRow("middle") << QPoint(500, 300) << false << 0;
    QTest::newRow("outside") << QPoint(1024, 300) << false << 0;
    QTest::newRow("maximised") << QPoint(0, 300) << true << 0;
}

void FrameTest::borderBands()
{
    QFETCH(QPoint, point);
    QFETCH(bool, maximised);
    QFETCH(int, band);
    QCOMPARE(CMainFrame::HitTestBorder(QRect(0, 0, 1024, 600), point, maximised), band);
}

void FrameTest::interlockPullsSideWindowsUp()
{
    Shell shell;
    shell.SetKey("LAYOUTINTERLOCK", 1);
    shell.SetKey("MAPVISIBLE", 1);
    shell.SetKey("GSENSORVISIBLE", 1);
    // On the second monitor, (1480, 0) to (2400, 1200); the main window's bottom edge will be
    // at 680.
    shell.SetRect("MAPRECT", RECT{2100, 300, 2400, 650});
    shell.SetRect("GSENSORRECT", RECT{1500, 500, 1900, 1200});  // reaches further down: pulled up to it
    shell.SetMainWindow(1500, 100, 900, 580);
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    QVERIFY(shell.WaitForSideWindows());
    QCOMPARE(frame->GsensorWindow()->geometry(), QRect(1500, 680, 400, 520));
    // The G-sensor window's change of size brings the map window to its right, top and
    // bottom alike; the map window's far edge stays.
    QCOMPARE(frame->MapWindow()->geometry(), QRect(1900, 680, 500, 520));
}

int RunFrameTests(int argc, char** argv)
{
    FrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FrameTest.moc"
