// The main frame's roads from a medium to a playing recording, through its commands and the
// real choosers on generated cards: loading a card or a folder, recording files and queued
// files, closing the data step by step, a card that goes away, and ejecting one.
#include "MediaFixture.h"
#include "common/CDlgFormatSD.h"
#include "common/CDlgPassword.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "tests/common/cardprep/FakeFormatSystem.h"
#include "common/CPathDialogSub.h"
#include "common/card/CardVersion.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVImageList.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/frame/CDlgProgress.h"
#include "roadlens/frame/CLongStep.h"
#include "roadlens/app/WindowPlacement.h"
#include "roadlens/frame/CPanelMain.h"
#include "roadlens/frame/CPanelToolMenu.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"
#include "roadlens/media/chooser/ScanRecordings.h"
#include "roadlens/media/lists/CDlgEventList.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/liveviews/CWndInfo.h"
#include "roadlens/playback/liveviews/CWndSensorInfo.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/RecordingPassword.h"
#include "platform/UserMessages.h"
#include "platform/PathPresence.h"
#include "platform/PrivateProfile.h"
#include "tools/cardgen/CCardGenerator.h"
#include "support/WithoutReadOverride.h"

#include <QApplication>
#include <QThread>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>

using namespace platform;
using namespace mediatest;

namespace {

const QString kNoFile = QStringLiteral("No recordings were found.");
const QString kRemoved = QStringLiteral("The card was removed; its recordings are closed.");

cardgen::Scenario SmallScenario()
{
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    s.gop = 5;
    s.audio = false;
    s.durationSeconds = 90;
    s.eventCount = 1;
    return s;
}

} // namespace

class MediaSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void titles();
    void loadingACard_data();
    void loadingACard();
    void aFolderOfTheCardThatCannotBeReadIsNamed_data();
    void aFolderOfTheCardThatCannotBeReadIsNamed();
    void cancelledChoosersKeepTheOpenRecording();
    void placeListWindows_data();
    void placeListWindows();
    void defaultLayoutTakesTheListPanelAlong_data();
    void defaultLayoutTakesTheListPanelAlong();
    void loadingFiles();
    void closingTheData();
    void closeDuringACardLoad();
    void removal();
    void aCardTakenOutWhileItIsReadOpensNothing_data();
    void aCardTakenOutWhileItIsReadOpensNothing();
    void theReadsAfterTheWalkLeaveTheWindowThreadFree();
    void eject();
    void initialisingACard();
    void thePasswordPromptShowsAboveTheProgressWindow();
    void aRecordingWithoutPicturesKeepsTheCard_data();
    void aRecordingWithoutPicturesKeepsTheCard();
    void filesThatAreNoRecordingsGetNoEntry_data();
    void filesThatAreNoRecordingsGetNoEntry();
    void aStubPickedInTheListKeepsTheCardAndTheRecordingShown();

private:
    testenv::ScratchDir m_data;
    QString m_card, m_eventsOnly, m_empty, m_files, m_protected, m_protectedCard, m_headersOnly, m_noPictures;
    QStringList m_fileNames;  // in m_files, mixed case
};

void MediaSourcesTest::initTestCase()
{
    QString why;
    cardgen::Scenario s = SmallScenario();
    s.titles.camera = QStringLiteral("Dock camera");
    s.titles.alarmIn[0] = QStringLiteral("Gate");
    s.titles.signal[2] = QStringLiteral("Stop");
    s.eventPreSeconds = 7;
    s.firmware = QStringLiteral("RQ5500_4.5.6");
    m_card = m_data.File(QStringLiteral("card"));
    QVERIFY2(cardgen::GenerateCard(s, m_card, &why), qPrintable(why));

    // Event recordings only.
    m_eventsOnly = m_data.File(QStringLiteral("events"));
    QVERIFY2(cardgen::GenerateCard(SmallScenario(), m_eventsOnly, &why), qPrintable(why));
    QVERIFY(QDir(m_eventsOnly + QStringLiteral("/media/normal")).removeRecursively());
    QVERIFY(ScanRecordings(m_eventsOnly, QStringLiteral("normal")).paths.isEmpty());
    QVERIFY(!ScanRecordings(m_eventsOnly, QStringLiteral("event")).paths.isEmpty());

    m_empty = m_data.File(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(m_empty));

    // Two loose recordings, one ".MDT" and one ".Mdt".
    cardgen::Scenario f = SmallScenario();
    f.durationSeconds = 100;
    f.splitMinutes = 1;
    f.eventCount = 0;
    f.layout = cardgen::Layout::Flat;
    f.variants.upperCaseExtensions = true;
    cardgen::CardManifest manifest;
    QVERIFY2(cardgen::GenerateCard(f, m_data.File(QStringLiteral("files")), &why, &manifest), qPrintable(why));
    QCOMPARE(manifest.recordings.size(), size_t(2));
    m_files = QFileInfo(manifest.recordings.front().dataPath).path();
    for (const cardgen::ManifestRecording& r : manifest.recordings)
        m_fileNames << QFileInfo(r.dataPath).fileName();
    m_fileNames.sort();
    const QString mixed = m_fileNames[1].chopped(4) + QStringLiteral(".Mdt");
    QVERIFY(QFile::rename(m_files + QLatin1Char('/') + m_fileNames[1], m_files + QLatin1Char('/') + mixed));
    m_fileNames[1] = mixed;

    cardgen::Scenario p = SmallScenario();
    p.password = 4321;
    p.eventCount = 0;
    p.durationSeconds = 30;
    p.layout = cardgen::Layout::Flat;
    cardgen::CardManifest protectedManifest;
    QVERIFY2(cardgen::GenerateCard(p, m_data.File(QStringLiteral("protected")), &why, &protectedManifest),
             qPrintable(why));
    m_protected = protectedManifest.recordings.front().dataPath;

    // A card of protected recordings, and a card whose recordings hold no record.
    cardgen::Scenario pc = SmallScenario();
    pc.password = 4321;
    pc.durationSeconds = 30;
    m_protectedCard = m_data.File(QStringLiteral("protected-card"));
    QVERIFY2(cardgen::GenerateCard(pc, m_protectedCard, &why), qPrintable(why));
    cardgen::Scenario h = SmallScenario();
    h.durationSeconds = 150;
    h.variants.headersOnly = true;
    m_headersOnly = m_data.File(QStringLiteral("headers-only"));
    QVERIFY2(cardgen::GenerateCard(h, m_headersOnly, &why), qPrintable(why));
    // A camera that failed: sound and positions, no picture.
    h.variants.headersOnly = false;
    h.variants.noPictures = true;
    m_noPictures = m_data.File(QStringLiteral("no-pictures"));
    QVERIFY2(cardgen::GenerateCard(h, m_noPictures, &why), qPrintable(why));
}

void MediaSourcesTest::titles()
{
    Media m;
    m.shell.SetKey("GSENSORVISIBLE", 1);
    QVERIFY(m.Start());
    CInfoSetting& settings = m.shell.App().settings;
    CMainFrame* frame = m.Frame();

    // A configuration file of garbage: every default.
    const QString garbage = m_data.File(QStringLiteral("garbage"));
    QVERIFY(QDir().mkpath(garbage + QStringLiteral("/config")));
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += char((i * 7919) % 256);
    QVERIFY(testenv::WriteAll(garbage + QStringLiteral("/config/setting.ini"), bytes));
    frame->Choosers().ReadCardTitles(garbage);
    QCOMPARE(settings.cameraTitles[0], QStringLiteral("CAM1"));
    QCOMPARE(settings.alarmInTitles[0], QStringLiteral("Alarm1"));
    QCOMPARE(settings.signalTitles[2], QStringLiteral("Brake"));
    QCOMPARE(frame->Media().eventPreRecordSeconds, qint64(20));

    // Loaded through the chooser: the G-sensor strip shows the card's titles.
    CWndInfo* strip = frame->GsensorWindow()->Strip();
    QVERIFY(QTest::qWaitForWindowExposed(strip));
    m.LoadCard(m_card);
    QCOMPARE(settings.cameraTitles[0], QStringLiteral("Dock camera"));
    QCOMPARE(frame->Media().eventPreRecordSeconds, qint64(7));
    const SensorStripLabels labels = CWndInfo::Labels(settings);
    QCOMPARE(labels.boxes[2], QStringLiteral("Stop"));  // signal 2
    QCOMPARE(labels.boxes[8], QStringLiteral("Gate"));  // alarm input 0

    // A card whose configuration is a link off it: the file it leads to is not the card's. The
    // titles are the program's own, and the box names the link as the configuration tool does.
    cardgen::Scenario s = SmallScenario();
    s.durationSeconds = 20;
    s.eventCount = 0;
    const QString linked = m_data.File(QStringLiteral("linked-config"));
    QString why;
    QVERIFY2(cardgen::GenerateCard(s, linked, &why), qPrintable(why));
    const QString setting = linked + QStringLiteral("/config/setting.ini");
    const QString outside = m_data.File(QStringLiteral("outside-setting.ini"));
    QVERIFY(QFile::rename(setting, outside));
    QVERIFY(platform::WritePrivateProfileString(QStringLiteral("DEVICE"), QStringLiteral("CH0_TITLE"),
                                                QStringLiteral("Elsewhere"), outside));
    QVERIFY(QFile::link(outside, setting));
    m.shell.messages.clear();
    m.LoadCard(linked);
    QCOMPARE(m.SourceMode(), 2);
    QCOMPARE(settings.cameraTitles[0], QStringLiteral("CAM1"));
    QCOMPARE(frame->Media().eventPreRecordSeconds, qint64(20));
    QCOMPARE(m.shell.messages.size(), 1);
    QVERIFY2(m.shell.messages[0].endsWith(QLatin1Char('\n') + setting + QStringLiteral(": ") + platform::LinkWords()),
             qPrintable(m.shell.messages[0]));
}

void MediaSourcesTest::loadingACard_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("shown");  // the list shown; -1: none, the data closed
    QTest::newRow("normal and event recordings") << m_card << int(IRecordingLists::LIST_NORMAL);
    QTest::newRow("event recordings only") << m_eventsOnly << int(IRecordingLists::LIST_EVENT);
    QTest::newRow("no recordings") << m_empty << -1;
}

void MediaSourcesTest::loadingACard()
{
    QFETCH(QString, root);
    QFETCH(int, shown);
    Media m;
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    m.LoadCard(root);
    CDlgSDList* panel = frame->RecordingListPanel();
    if (shown < 0) {
        QCOMPARE(m.shell.messages, QStringList{kNoFile});
        QCOMPARE(m.shell.captions, QStringList{QStringLiteral("Open SD card")});
        QVERIFY(m.Open().loadedRoot.isEmpty() && m.Open().chosenRoot.isEmpty());
        QCOMPARE(m.SourceMode(), 0);
        QVERIFY(!m.DataButtonsOn());
        QVERIFY(!panel->isVisible());
        // Only the tool menu's, when the source became the card.
        QCOMPARE(m.searchRanges.size(), 1);
        return;
    }
    QVERIFY2(m.shell.messages.isEmpty(), qPrintable(m.shell.messages.join(QLatin1Char('|'))));
    QCOMPARE(m.Open().chosenRoot, root);
    QCOMPARE(m.Open().loadedRoot, root);
    QCOMPARE(m.SourceMode(), 2);
    QVERIFY(m.DataButtonsOn());
    for (int list : {int(IRecordingLists::LIST_NORMAL), int(IRecordingLists::LIST_EVENT)}) {
        QStringList listed = panel->Model().List(list);
        QStringList found = ScanRecordings(root, list == IRecordingLists::LIST_NORMAL ? QStringLiteral("normal")
                                                                                      : QStringLiteral("event")).paths;
        listed.sort();
        found.sort();
        QCOMPARE(listed, found);
    }
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->ShownList(), shown);
    // Beside the main window, or over its panes where it would cover the main window.
    const QRect f = frame->geometry();
    QCOMPARE(panel->geometry().top(), panel->x() < f.right() ? f.top() + CPanelMain::kToolMenuHeight : f.top());
    // The tool menu's when the source became the card, then the frame's with the lists shown.
    QCOMPARE(m.searchRanges.size(), 2);
    QCOMPARE(m.searchRanges.last(), shown);
    if (root == m_card)
        QCOMPARE(m.Open().recorderFirmware, QStringLiteral("4.5.6"));
}

void MediaSourcesTest::aFolderOfTheCardThatCannotBeReadIsNamed_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("listed"); // the other recordings are listed
    QTest::newRow("the rest listed") << m_card << true;
    QTest::newRow("nothing else") << m_eventsOnly << false;
}

// The card's event hour folder cannot be read: one box names it with the system's words, and
// whatever else the card holds is listed, the folder kept for the event search.
void MediaSourcesTest::aFolderOfTheCardThatCannotBeReadIsNamed()
{
    QFETCH(QString, root);
    QFETCH(bool, listed);
    const QStringList events = ScanRecordings(root, QStringLiteral("event")).paths;
    QVERIFY(!events.isEmpty());
    const QString hour = QFileInfo(events.front()).path();
    QCOMPARE(::chmod(QFile::encodeName(hour).constData(), 0), 0);
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(hour).constData(), 0755); });
    Media m;
    QVERIFY(m.Start());
    // The card's walk starts while the read override is lowered, and keeps it lowered.
    WithoutReadOverride lowered;
    if (!WithoutReadOverride::Unreadable(hour))
        QSKIP("folders without permission can be read here");
    m.LoadCard(root);
    const QString line = hour + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EACCES));
    CDlgSDList* panel = m.Frame()->RecordingListPanel();
    QCOMPARE(m.shell.messages.size(), 1);
    QCOMPARE(m.shell.captions, QStringList{QStringLiteral("Open SD card")});
    if (listed) {
        QCOMPARE(m.shell.messages.front(), GetLangString("Message", "CARDFOLDERSUNREAD", "") + QLatin1Char('\n') + line);
        QCOMPARE(panel->Model().List(IRecordingLists::LIST_NORMAL).size(),
                 ScanRecordings(root, QStringLiteral("normal")).paths.size());
        QVERIFY(panel->Model().List(IRecordingLists::LIST_EVENT).isEmpty());
        QCOMPARE(panel->Model().UnreadFolders(), (std::vector<UnreadFolder>{{hour, EACCES}}));
        QCOMPARE(m.SourceMode(), 2);
    } else {
        QCOMPARE(m.shell.messages.front(), GetLangString("Message", "CARDFOLDERSUNREADNONE", "") + QLatin1Char('\n') + line);
        QCOMPARE(m.SourceMode(), 0);
        QVERIFY(!panel->isVisible());
    }
}

void MediaSourcesTest::cancelledChoosersKeepTheOpenRecording()
{
    Media m;
    QVERIFY(m.Start());
    m.LoadCard(m_card);
    const CInfoFrameIdx& index = m.Frame()->SearchPanel()->Manager().Index();
    QTRY_VERIFY(!index.GetFilePath().isEmpty());
    const QString playing = index.GetFilePath();
    const int closes = m.eventSearchCloses;
    // Cancel in either chooser: the card and its open recording stay as they were.
    for (const int command : {int(CCommandHandler::ID_LOADSD), int(CCommandHandler::ID_LOADFILE)}) {
        if (command == CCommandHandler::ID_LOADSD)
            WhenModal<CDlgOpenSD>([](CDlgOpenSD& chooser) { chooser.reject(); });
        else
            WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        Command(m.Frame(), command);
        QCOMPARE(m.SourceMode(), 2);
        QVERIFY(m.DataButtonsOn());
        QCOMPARE(m.Open().loadedRoot, m_card);
        QCOMPARE(m.Open().chosenRoot, m_card);
        QCOMPARE(index.GetFilePath(), playing);
        QVERIFY(index.Count() > 0);
        QVERIFY(m.Frame()->RecordingListPanel()->isVisible());
        QCOMPARE(m.eventSearchCloses, closes);
        QCOMPARE(m.searchRanges.size(), 2);  // of the first load only
        QVERIFY(m.shell.messages.isEmpty());
    }
}

void MediaSourcesTest::placeListWindows_data()
{
    // Monitor 0's work area spans x 200..1480 and y 100..1020, monitor 1 x 1480..2400 and y
    // 0..1200; the panel is 300 wide.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("panelX");
    QTest::addColumn<int>("eventX");
    QTest::addColumn<int>("place");  // 0 beside the main window, 1 below it, 2 over its panes only, above their corner texts
    QTest::newRow("room for both") << QRect(100, 150, 750, 500) << 850 << 1150 << 0;
    QTest::newRow("room for the panel only: the event list over it") << QRect(250, 150, 800, 500) << 1050 << 1050 << 0;
    QTest::newRow("no room beside: below it, flush with the edge") << QRect(380, 150, 1000, 500) << 1180 << 880 << 1;
    QTest::newRow("no room anywhere: over the panes") << QRect(380, 150, 1000, 800) << 1180 << 1180 << 2;
    QTest::newRow("on monitor 1") << QRect(1500, 100, 800, 1000) << 2100 << 2100 << 2;
}

void MediaSourcesTest::placeListWindows()
{
    QFETCH(QRect, frame);
    QFETCH(int, panelX);
    QFETCH(int, eventX);
    QFETCH(int, place);
    Media m;
    QVERIFY(m.Start());
    CMainFrame* main = m.Frame();
    main->setGeometry(frame);
    QCOMPARE(main->geometry(), frame);
    CDlgSDList* panel = main->RecordingListPanel();
    panel->resize(300, panel->height());
    main->ListWindows().Place(*main);
    const int strips = CPanelMain::kToolMenuHeight + CPanelMain::kSearchPanelHeight;
    int top = frame.top(), height = frame.height();
    if (place == 1) {
        top = frame.bottom() + 1;
        height = Shell::kWorkArea0.bottom - top;
    } else if (place == 2) {
        top = frame.top() + CPanelMain::kToolMenuHeight;
        height = frame.height() - strips - kPaneCornerTexts;
    }
    QCOMPARE(panel->geometry(), QRect(panelX, top, 300, height));
    QCOMPARE(main->EventListWindow()->geometry(), QRect(eventX, top, 300, height));
    QVERIFY(!main->EventListWindow()->isVisible());
    // The lists fill the panel less its bars.
    panel->show();
    QCOMPARE(panel->ListBox(IRecordingLists::LIST_NORMAL)->geometry(), QRect(4, 48, 292, height - 92));
}

void MediaSourcesTest::defaultLayoutTakesTheListPanelAlong_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<bool>("beside");  // room right of the main window; else below it, over the side windows
    QTest::newRow("1600x1000: main window over the whole width") << QRect(0, 0, 1600, 1000) << false;
    QTest::newRow("1280x800: side windows in a column") << QRect(0, 0, 1280, 800) << true;
}

void MediaSourcesTest::defaultLayoutTakesTheListPanelAlong()
{
    QFETCH(QRect, workArea);
    QFETCH(bool, beside);
    Media m;
    m.shell.SetKey("LAYOUTTYPE", 1);
    const RECT area = RECT::FromQRect(workArea);
    QVERIFY(m.Start([area](StartupOptions& o) {
        o.monitors = [area] { return QList<RECT>{area}; };
        o.workArea = [area] { return area; };
    }));
    CMainFrame* frame = m.Frame();
    // The card loaded while the main window stood in the middle: the panel beside it.
    frame->setGeometry(QRect(workArea.center() - QPoint(512, 300), QSize(1024, 600)));
    m.LoadCard(m_card);
    CDlgSDList* panel = frame->RecordingListPanel();
    QVERIFY(panel->isVisible());

    frame->ToolMenu()->Button(CPanelToolMenu::ID_DEFAULTFRAME)->click();
    const QRect f = frame->geometry();
    QCOMPARE(f, m.shell.App().settings.LoadDefaultLayout().app.ToQRect());
    const QRect p = panel->geometry();
    QVERIFY(panel->isVisible());
    QVERIFY2(workArea.contains(p), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(p.x()).arg(p.y()).arg(p.width()).arg(p.height())));
    // No strip of the main window covered: its buttons and time stay in reach.
    const QRect toolStrip(f.left(), f.top(), f.width(), CPanelMain::kToolMenuHeight);
    const QRect transport(f.left(), f.bottom() + 1 - CPanelMain::kSearchPanelHeight, f.width(), CPanelMain::kSearchPanelHeight);
    QVERIFY(!p.intersects(toolStrip));
    QVERIFY(!p.intersects(transport));
    // Nor the picture.
    QVERIFY(!p.intersects(f));
    if (beside)
        QCOMPARE(p, QRect(f.right() + 1, f.top(), p.width(), f.height()));
    else
        QCOMPARE(p, QRect(workArea.right() + 1 - p.width(), f.bottom() + 1, p.width(), workArea.bottom() - f.bottom()));

    // The list button shows it where it stands (in front: the window manager's test sees that).
    panel->hide();
    frame->ToolMenu()->Button(CPanelToolMenu::ID_FILELIST)->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), p);
}

void MediaSourcesTest::loadingFiles()
{
    Media m;
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    CPanelSearch* search = frame->SearchPanel();

    // Both names in the dialog, as typed; the filter shows both extensions.
    int listed = -1;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(m_files);
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QTRY_VERIFY(view && view->model()->rowCount(view->rootIndex()) > 0);
        listed = view->model()->rowCount(view->rootIndex());
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"%1\" \"%2\"").arg(m_fileNames[0], m_fileNames[1]));
        static_cast<QDialog&>(dialog).accept();
    });
    Command(frame, CCommandHandler::ID_LOADFILE);
    QCOMPARE(listed, 2);
    QVERIFY2(m.shell.messages.isEmpty(), qPrintable(m.shell.messages.join(QLatin1Char('|'))));
    const QStringList paths{m_files + QLatin1Char('/') + m_fileNames[0], m_files + QLatin1Char('/') + m_fileNames[1]};
    CDlgSDList* panel = frame->RecordingListPanel();
    QCOMPARE(panel->FileArray(), paths);
    QCOMPARE(panel->Model().List(IRecordingLists::LIST_FILES), paths);
    QCOMPARE(m.Open().recordingFolder, m_files);
    QVERIFY(m.Open().loadedRoot.isEmpty());
    QCOMPARE(m.SourceMode(), 2);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->ShownList(), int(IRecordingLists::LIST_FILES));
    QCOMPARE(search->Manager().Index().GetFilePath(), paths[0]);
    QCOMPARE(m.searchRanges.size(), 2);
    QCOMPARE(m.searchRanges.last(), int(IRecordingLists::LIST_FILES));

    // Queued from the command line or a drop: the second, in its own case, alone.
    frame->QueueFilesToOpen({paths[1]});
    SendMessage(frame->Handle(), WM_USER_OPEN_FILES, 1, 0);
    QVERIFY(m.shell.messages.isEmpty());
    QCOMPARE(search->Manager().Index().GetFilePath(), paths[1]);
    QCOMPARE(m.Open().recordingFolder, paths[1]);
    QCOMPARE(m.searchRanges.size(), 3);  // the tool menu's only

    // Nothing to list.
    frame->QueueFilesToOpen({});
    SendMessage(frame->Handle(), WM_USER_OPEN_FILES, 0, 0);
    QCOMPARE(m.shell.messages, QStringList{kNoFile});
    QCOMPARE(m.shell.captions, QStringList{QStringLiteral("Open recording files")});
    QCOMPARE(m.SourceMode(), 0);
    QVERIFY(!panel->isVisible());
}

void MediaSourcesTest::closingTheData()
{
    Media m;
    m.shell.SetKey("GSENSORVISIBLE", 1);
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    CPanelSearch* search = frame->SearchPanel();
    int prompts = 0;
    const auto answerPrompt = [&] {
        WhenModal<CDlgPassword>([&](CDlgPassword& prompt) {
            ++prompts;
            prompt.Field()->setText(QStringLiteral("4321"));
            prompt.accept();
        });
    };

    // A card, and a protected recording opened within it, its password given once.
    m.LoadCard(m_card);
    QCOMPARE(m.Open().recorderFirmware, QStringLiteral("4.5.6"));
    answerPrompt();
    QVERIFY(SendMessage(frame->Handle(), WM_USER_OPEN_RECORDING, reinterpret_cast<WPARAM>(&m_protected), 0));
    QCOMPARE(prompts, 1);
    QCOMPARE(search->Manager().Index().GetFilePath(), m_protected);
    QCOMPARE(LastAcceptedRecordingPassword(), 4321);
    QCOMPARE(m.Open().loadedRoot, m_card);
    CDlgSDList* panel = frame->RecordingListPanel();
    QVERIFY(panel->isVisible());
    CWndSensorInfo* graph = frame->GsensorWindow()->Graph();
    QTRY_VERIFY(graph->SampleCount() > 0);
    frame->EventListWindow()->show();
    auto* speedMenu = frame->findChild<CQVImageList*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(speedMenu);
    speedMenu->show();
    m.eventSearchCloses = 0;
    const qsizetype searchRanges = m.searchRanges.size();

    Command(frame, CCommandHandler::ID_CLOSEDATA);
    QVERIFY(m.Open().recorderFirmware.isEmpty());                    // 1
    QCOMPARE(search->Manager().Index().Count(), 0);                  // 2
    QCOMPARE(m.eventSearchCloses, 1);                                // 3
    QVERIFY(!speedMenu->isVisible());
    QVERIFY(!panel->isVisible() && !frame->EventListWindow()->isVisible());
    QCOMPARE(graph->SampleCount(), 0);                               // 4
    QVERIFY(m.Open().recordingFolder.isEmpty());                     // 5
    QVERIFY(m.Open().chosenRoot.isEmpty() && m.Open().loadedRoot.isEmpty());
    QCOMPARE(LastAcceptedRecordingPassword(), 0);
    QCOMPARE(m.SourceMode(), 0);                                     // 6
    QVERIFY(!m.DataButtonsOn());                                     // 7
    QVERIFY(!search->Button(CPanelSearch::ID_PLAY_FORWARD)->isEnabled());
    QCOMPARE(m.searchRanges.size(), searchRanges);
    QVERIFY(m.shell.messages.isEmpty());

    // The protected recording asks again.
    answerPrompt();
    frame->QueueFilesToOpen({m_protected});
    SendMessage(frame->Handle(), WM_USER_OPEN_FILES, 1, 0);
    QCOMPARE(prompts, 2);
    QCOMPARE(search->Manager().Index().GetFilePath(), m_protected);
    Command(frame, CCommandHandler::ID_CLOSEDATA);
}

// Open SD card, Select folder, a card's folder, Return, then the tool strip's Close at once: on a
// busy machine that click may still reach the folder browser (it stood over the tool strip), and
// the Close the load takes in waits for its end. Neither gives a box: the browser keeps what
// Return confirmed, and a load the user closed ends closed.
void MediaSourcesTest::closeDuringACardLoad()
{
    // Its recordings without index files: the load rebuilds them, long enough to press Close.
    cardgen::Scenario s = SmallScenario();
    s.variants.missingIndex = true;
    const QString card = m_data.File(QStringLiteral("unindexed-card"));
    QString why;
    QVERIFY2(cardgen::GenerateCard(s, card, &why), qPrintable(why));
    Media m;
    m.volumes.AddCard(card, QStringLiteral("VUDAR"));
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    WhenModal<CDlgOpenSD>([&](CDlgOpenSD& chooser) {
        WhenModal<CPathDialogSub>([&](CPathDialogSub& browser) {
            browser.Edit().setText(card);
            browser.OkButton()->click();
            // The click meant for the Close, on the browser's tree.
            browser.Tree().setCurrentIndex(browser.IndexOf(QDir::rootPath()));
        });
        chooser.FolderButton()->click();
    });
    // The Close while the card's first recording loads.
    CLongStep& step = frame->LongStep();
    bool closed = false;
    // A slow card until then: the step lets the window paint at its next report of work.
    step.onWorking = [&] {
        if (!closed)
            std::this_thread::sleep_for(std::chrono::milliseconds(CLongStep::kPaintEveryMs + 5));
    };
    step.onPass = [&] {
        if (!std::exchange(closed, true))
            frame->ToolMenu()->Button(CPanelToolMenu::ID_CLOSEDATA)->click();
    };
    Command(frame, CCommandHandler::ID_LOADSD);
    step.onWorking = nullptr;
    step.onPass = nullptr;
    QVERIFY2(m.shell.messages.isEmpty(), qPrintable(m.shell.messages.join(QLatin1Char('|'))));
    QVERIFY(closed);
    // The card was loaded, then closed.
    QCOMPARE(m.searchRanges.size(), 2);
    QTRY_COMPARE(m.SourceMode(), 0);
    QVERIFY(m.Open().recorderFirmware.isEmpty() && m.Open().loadedRoot.isEmpty());
    QCOMPARE(frame->SearchPanel()->Manager().Index().Count(), 0);
    QVERIFY(!frame->RecordingListPanel()->isVisible());
    QVERIFY(m.shell.messages.isEmpty());
}

void MediaSourcesTest::removal()
{
    Media m;
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    const QString other = m_data.File(QStringLiteral("other"));
    m.volumes.AddCard(other, QStringLiteral("VUDAR"));

    // Another mount goes: traced, nothing more.
    m.LoadCard(m_card);
    QCOMPARE(m.SourceMode(), 2);
    m.notices.Unmount(other);
    QCOMPARE(m.traces, (QStringList{QStringLiteral("Device Changed"), QStringLiteral("Removed : ") + other}));
    QCOMPARE(m.Open().loadedRoot, m_card);
    // An event without a path, as a removal or a drive gone.
    m.notices.Unmount(QString());
    frame->Choosers().OnShellNotify(CMediaChoosers::kDriveRemoved, QString());
    QCOMPARE(m.Open().loadedRoot, m_card);
    QVERIFY(m.shell.messages.isEmpty());
    // A mount comes.
    m.traces.clear();
    m.notices.Mount(other);
    frame->Choosers().OnShellNotify(CMediaChoosers::kDriveAdded, other);
    QCOMPARE(m.traces, (QStringList{QStringLiteral("Device Changed"), QStringLiteral("Media Inserted"),
                                    QStringLiteral("Drive Added")}));
    QCOMPARE(m.Open().loadedRoot, m_card);

    // The card goes: the data closes, its lists are emptied and the user is told.
    m.notices.Unmount(m_card);
    QVERIFY(m.Open().loadedRoot.isEmpty() && m.Open().chosenRoot.isEmpty());
    QCOMPARE(m.SourceMode(), 0);
    QVERIFY(!frame->RecordingListPanel()->isVisible());
    QVERIFY(frame->RecordingListPanel()->Model().List(IRecordingLists::LIST_NORMAL).isEmpty());
    QCOMPARE(m.shell.messages, QStringList{kRemoved});
    QCOMPARE(m.shell.captions, QStringList{QString()});

    // With files loaded, no root is chosen: nothing matches, not even an event without a path.
    m.shell.messages.clear();
    frame->QueueFilesToOpen({m_files + QLatin1Char('/') + m_fileNames[0]});
    SendMessage(frame->Handle(), WM_USER_OPEN_FILES, 1, 0);
    QCOMPARE(m.SourceMode(), 2);
    m.notices.Unmount(m_files);
    m.notices.Unmount(QString());
    QVERIFY(!frame->Choosers().CheckRemovedDrive(QStringLiteral("/")));
    QCOMPARE(m.SourceMode(), 2);
    QVERIFY(m.shell.messages.isEmpty());

    // The card goes while the eject chooser is open: the data is already closed.
    m.LoadCard(m_card);
    QCOMPARE(m.SourceMode(), 2);
    bool closedBefore = false;
    WhenModal<CDlgDisconnect>([&](CDlgDisconnect&) {
        closedBefore = m.Open().chosenRoot.isEmpty() && m.SourceMode() == 0;
        m.notices.Unmount(m_card);
    });
    Command(frame, CCommandHandler::ID_REMOVEDRIVE);
    QVERIFY(closedBefore);
    QVERIFY(m.shell.messages.isEmpty());
    QVERIFY(m.volumes.ejected.isEmpty());
}

void MediaSourcesTest::aCardTakenOutWhileItIsReadOpensNothing_data()
{
    QTest::addColumn<QString>("open");  // open before: none, "same" card or "other" card
    QTest::addColumn<bool>("notice");   // the removal notice comes while the card is read
    QTest::addColumn<bool>("afterWalk"); // held in the reads after the walk, not in its first folder
    QTest::newRow("nothing open, unmounted") << QString() << true << false;
    QTest::newRow("nothing open, its device gone, the mount left") << QString() << false << false;
    QTest::newRow("the same card open") << QStringLiteral("same") << true << false;
    QTest::newRow("another card open, unmounted") << QStringLiteral("other") << true << false;
    QTest::newRow("another card open, its device gone") << QStringLiteral("other") << false << false;
    QTest::newRow("after the walk, unmounted") << QString() << true << true;
    QTest::newRow("after the walk, its device gone") << QStringLiteral("other") << false << true;
}

// The card taken out while the chooser's walk is held in its first folder, or in the reads of
// the card's configuration and first recording that follow it: whatever is read after, nothing
// of the card is listed or opened and the removal box comes, once. What was open stays unless
// it was on that card.
void MediaSourcesTest::aCardTakenOutWhileItIsReadOpensNothing()
{
    QFETCH(QString, open);
    QFETCH(bool, notice);
    QFETCH(bool, afterWalk);
    Media m;
    QVERIFY(m.Start());
    const QString device = m.volumes.AddCard(m_card, QStringLiteral("VUDAR")).device;
    m.volumes.fileSystemIds[device] = QStringLiteral("AAAA-AAAA");
    const QString before = open == QLatin1String("same") ? m_card : open.isEmpty() ? QString() : m_eventsOnly;
    if (!before.isEmpty())
        m.LoadCard(before);
    QVERIFY(m.shell.messages.isEmpty());
    m.traces.clear();

    CDlgOpenSD* chooser = m.Frame()->Choosers().CardChooser();
    // The walk is dropped at the removal and ends after this test: what it touches is its own.
    std::promise<void> letGo;
    const std::shared_future<void> release = letGo.get_future().share();
    const auto held = std::make_shared<std::atomic<bool>>(false);
    bool pulled = false, letGone = false;
    const auto guard = qScopeGuard([&] {
        if (!letGone)
            letGo.set_value();
        chooser->scanHook = nullptr;
    });
    if (!afterWalk)
        chooser->scanHook = [held, release, first = true](const QString&) mutable {
            if (std::exchange(first, false)) {
                *held = true;
                release.wait();
            }
        };
    WhenModal<CDlgOpenSD>([&](CDlgOpenSD& c) {
        if (afterWalk)
            c.readAfterWalk = [held, release, read = c.readAfterWalk](const QString& root, const CardScanResult& walked,
                                                                       const std::atomic<bool>& cancel) {
                *held = true;
                release.wait();
                return read(root, walked, cancel);
            };
        QTimer::singleShot(0, &c, [&] {
            if (!QTest::qWaitFor([&] { return held->load(); }, 30000)) {
                // Not held: let the walk go rather than wait for it for ever.
                letGone = true;
                letGo.set_value();
                QFAIL("the walk did not reach its first folder");
            }
            if (notice) {
                std::erase_if(m.volumes.mounts, [&](const platform::MountInfo& mount) { return mount.mountPoint == m_card; });
                m.notices.Unmount(m_card);
            } else {
                m.volumes.fileSystemIds.remove(device);
            }
            pulled = letGone = true;
            letGo.set_value();
        });
        for (int i = 0; i < 4; ++i)
            if (c.CardBox(i)->text().startsWith(m_card + QLatin1Char(' ')))
                c.CardBox(i)->click();
        c.OpenButton()->click();
    });
    Command(m.Frame(), CCommandHandler::ID_LOADSD);
    QVERIFY(pulled);
    QCOMPARE(m.shell.messages, QStringList{kRemoved});
    QCOMPARE(m.traces.contains(QStringLiteral("Removed : ") + m_card), notice);
    CDlgSDList* panel = m.Frame()->RecordingListPanel();
    for (int list : {int(IRecordingLists::LIST_NORMAL), int(IRecordingLists::LIST_EVENT), int(IRecordingLists::LIST_FILES)})
        for (const QString& path : panel->Model().List(list))
            QVERIFY2(!path.startsWith(m_card + QLatin1Char('/')), qPrintable(path));
    if (open == QLatin1String("other")) {
        QCOMPARE(m.Open().chosenRoot, m_eventsOnly);
        QCOMPARE(m.Open().loadedRoot, m_eventsOnly);
        QCOMPARE(m.SourceMode(), 2);
    } else {
        QVERIFY(m.Open().chosenRoot.isEmpty() && m.Open().loadedRoot.isEmpty());
        QCOMPARE(m.SourceMode(), 0);
        QVERIFY(!panel->isVisible());
    }
}

// What the load reads of the card after its walk (titles, firmware, the first recording, the
// event search's range) is read on the walk's worker: held there, the window thread goes on
// handling its events; let go, the load shows what was read.
void MediaSourcesTest::theReadsAfterTheWalkLeaveTheWindowThreadFree()
{
    Media m;
    QVERIFY(m.Start());
    m.volumes.AddCard(m_card, QStringLiteral("VUDAR"));
    std::promise<void> letGo;
    const std::shared_future<void> release = letGo.get_future().share();
    const auto held = std::make_shared<std::atomic<bool>>(false);
    const auto readOnWindowThread = std::make_shared<std::atomic<bool>>(true);
    bool let = false, turned = false;
    const auto guard = qScopeGuard([&] {
        if (!let)
            letGo.set_value();
    });
    QThread* window = QThread::currentThread();
    WhenModal<CDlgOpenSD>([&](CDlgOpenSD& c) {
        c.readAfterWalk = [held, release, readOnWindowThread, window, read = c.readAfterWalk](
                              const QString& root, const CardScanResult& walked, const std::atomic<bool>& cancel) {
            *readOnWindowThread = QThread::currentThread() == window;
            *held = true;
            release.wait();
            return read(root, walked, cancel);
        };
        QTimer::singleShot(0, &c, [&] {
            const bool reached = QTest::qWaitFor([&] { return held->load(); }, 30000);
            // The window's own events go on while the reads are held.
            QMetaObject::invokeMethod(&c, [&] { turned = true; }, Qt::QueuedConnection);
            QTest::qWaitFor([&] { return turned; }, 5000);
            let = true;
            letGo.set_value();
            QVERIFY2(reached, "the reads after the walk were not reached");
        });
        for (int i = 0; i < 4; ++i)
            if (c.CardBox(i)->text().startsWith(m_card + QLatin1Char(' ')))
                c.CardBox(i)->click();
        c.OpenButton()->click();
    });
    Command(m.Frame(), CCommandHandler::ID_LOADSD);
    QVERIFY(turned);
    QVERIFY(!readOnWindowThread->load());
    QVERIFY(m.shell.messages.isEmpty());
    QCOMPARE(m.SourceMode(), 2);
    QCOMPARE(m.shell.App().settings.cameraTitles[0], QStringLiteral("Dock camera"));
    QCOMPARE(m.Open().recorderFirmware, QStringLiteral("4.5.6"));
    QVERIFY(!m.Frame()->SearchPanel()->Manager().ShownPath().isEmpty());
    QCOMPARE(m.appliedRanges.size(), 1);
    QVERIFY(m.appliedRanges[0].fromSeconds > 0 && m.appliedRanges[0].toMs > m.appliedRanges[0].fromSeconds * 1000);
}

void MediaSourcesTest::eject()
{
    struct Case {
        const char* what;
        bool busy;
        bool noUDisks;
        QString text;
    };
    const Case cases[] = {
        {"ejected", false, false, kRemoved + QLatin1Char(' ')},
        {"busy", true, false, QStringLiteral("could not be ejected. Close the programs that use it and try again. ")},
        {"no udisks2", false, true,
         QStringLiteral("could not be ejected: ejecting needs the udisks2 service, which is not running. The card is "
                        "still mounted. \nudisks2 is not available on the system bus")},
    };
    for (const Case& c : cases) {
        Media m;
        QVERIFY(m.Start());
        m.LoadCard(m_card);
        QCOMPARE(m.SourceMode(), 2);
        if (c.busy)
            m.volumes.busy << m_card;
        m.volumes.noUDisks = c.noUDisks;
        bool closedBefore = false;
        WhenModal<CDlgDisconnect>([&](CDlgDisconnect& chooser) {
            closedBefore = m.Open().chosenRoot.isEmpty() && m.SourceMode() == 0;
            chooser.DriveButton(0)->click();
        });
        Command(m.Frame(), CCommandHandler::ID_REMOVEDRIVE);
        QVERIFY2(closedBefore, c.what);
        QCOMPARE(m.volumes.ejected, QStringList{m_card});
        QCOMPARE(m.shell.messages, QStringList{m_card + QLatin1Char(' ') + c.text});
        QCOMPARE(m.shell.captions, QStringList{QStringLiteral("Eject SD card")});
        QCOMPARE(m.SourceMode(), 0);
    }
}

int RunMediaSourcesTests(int argc, char** argv)
{
    MediaSourcesTest test;
    return QTest::qExec(&test, argc, argv);
}

// Command 212 closes the loaded card, then prepares the chosen card with the older flow: its
// format dialog (Backup and Copy setup file only), six files kept, five folders, Setting captions.
void MediaSourcesTest::initialisingACard()
{
    Media m;
    const QString target = m_data.File(QStringLiteral("blank"));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/config")));
    const QStringList kept{QStringLiteral("config/setting.ini"), QStringLiteral("config/sdid.ini"),
                           QStringLiteral("config/vehicleid.ini"), QStringLiteral("config/version.ini"),
                           QStringLiteral("config/selfadj.ini"), QStringLiteral("driver.inf")};
    for (const QString& file : kept + QStringList{QStringLiteral("config/time.ini")})
        QVERIFY(testenv::WriteAll(target + QLatin1Char('/') + file, "card " + file.toUtf8()));
    FakeFormatSystem formats(target);
    m.formats = &formats;
    QVERIFY(m.Start());
    m.volumes.AddCard(target, QStringLiteral("OLD"));
    m.volumes.deviceBytes[m.volumes.MountOf(target)->device] = quint64(16) << 30;
    m.LoadCard(m_card);
    QCOMPARE(m.Open().loadedRoot, m_card);
    m.shell.messages.clear();
    m.shell.captions.clear();

    bool olderForm = false;
    WhenModal<CPathDialogSub>([&](CPathDialogSub& chooser) {
        // Playback closed before the choice.
        QCOMPARE(m.SourceMode(), 0);
        QVERIFY(m.Open().loadedRoot.isEmpty());
        WhenModal<CDlgFormatSD>([&](CDlgFormatSD& format) {
            olderForm = format.m_backup->isChecked() && !format.m_copyPlayer->isChecked()
                        && format.m_noConfig->isHidden() && format.m_copyTool->isHidden();
            format.m_start->click();
            QTRY_VERIFY_WITH_TIMEOUT(!format.IsFormatting(), 10000);
        });
        chooser.Edit().setText(target);
        chooser.OkButton()->click();
    });
    Command(m.Frame(), CCommandHandler::ID_INITSD);
    QVERIFY(olderForm);
    QCOMPARE(m.shell.messages, QStringList{GetLangString(QStringLiteral("Message"), QStringLiteral("INITSDCARDOK"), QString())});
    QCOMPARE(m.shell.captions, QStringList{QStringLiteral("Setting")});
    for (const QString& file : kept)
        QCOMPARE(testenv::ReadAll(target + QLatin1Char('/') + file), "card " + file.toUtf8());
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/config/time.ini")));
    QStringList folders;
    for (QDirIterator it(target, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
        folders << QDir(target).relativeFilePath(it.next());
    folders.sort();
    QCOMPARE(folders, (QStringList{"config", "driving", "media", "media/event", "media/normal"}));
    const QString device = m.volumes.MountOf(target)->device;
    QCOMPARE(formats.Calls(), (QStringList{"Unmount " + device, "Format " + device + " VUDAR erase", "Mount " + device}));
}

void MediaSourcesTest::thePasswordPromptShowsAboveTheProgressWindow()
{
    SetLastAcceptedRecordingPassword(0);
    Media m;
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    CDlgProgress* progress = frame->ProgressWindow();
    m.volumes.AddCard(m_protectedCard, QStringLiteral("VUDAR"));
    int prompts = 0;
    bool progressHidden = false, wanted = false, focused = false;
    WhenModal<CDlgOpenSD>([&](CDlgOpenSD& chooser) {
        for (int i = 0; i < 4; ++i)
            if (chooser.CardBox(i)->text().startsWith(m_protectedCard + QLatin1Char(' ')))
                chooser.CardBox(i)->click();
        // The prompt comes while the card loads, with the progress window up.
        WhenModal<CDlgPassword>([&](CDlgPassword& prompt) {
            ++prompts;
            // The load's progress window shows meanwhile (its show is queued): it stays beneath.
            wanted = QTest::qWaitFor([&] { return progress->Wanted(); }, 5000);
            progressHidden = !progress->isVisible();
            focused = prompt.focusWidget() == prompt.Field();
            QTest::keyClicks(prompt.Field(), QStringLiteral("4321"));
            prompt.accept();
        });
        chooser.OpenButton()->click();
    });
    Command(frame, CCommandHandler::ID_LOADSD);
    QCOMPARE(prompts, 1);
    QVERIFY2(wanted, "the card loaded with the progress window");
    QVERIFY2(progressHidden, "the progress window stepped aside for the prompt");
    QVERIFY(focused);
    QCOMPARE(LastAcceptedRecordingPassword(), 4321);
    QCOMPARE(m.SourceMode(), 2);
    QVERIFY(frame->SearchPanel()->Manager().Index().Count() > 0);
    // The load ended: the window is gone and stays gone.
    QTRY_VERIFY(!progress->Wanted());
    QVERIFY(!progress->isVisible());
    SetLastAcceptedRecordingPassword(0);
}

void MediaSourcesTest::aRecordingWithoutPicturesKeepsTheCard_data()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("headers only") << m_headersOnly;
    QTest::newRow("sound and positions only") << m_noPictures;
}

void MediaSourcesTest::aRecordingWithoutPicturesKeepsTheCard()
{
    QFETCH(QString, root);
    Media m;
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    // While the message stands, the list shown is the one whose recording it is about: its
    // button selected and its list box the one visible.
    QStringList seen;
    m.shell.onMessage = [&](const QString&) {
        CDlgSDList* panel = frame->RecordingListPanel();
        for (int list : {int(IRecordingLists::LIST_NORMAL), int(IRecordingLists::LIST_EVENT)}) {
            const int button = list == IRecordingLists::LIST_NORMAL ? CDlgSDList::ID_NORMAL : CDlgSDList::ID_EVENT;
            seen << QStringLiteral("%1: shown %2, selected %3, visible %4")
                        .arg(list)
                        .arg(panel->ShownList() == list)
                        .arg(panel->Button(button)->IsSelected())
                        .arg(panel->ListBox(list)->isVisible());
        }
    };
    m.LoadCard(root);
    QCOMPARE(seen, (QStringList{QStringLiteral("1: shown 1, selected 1, visible 1"),
                                QStringLiteral("2: shown 0, selected 0, visible 0")}));
    m.shell.onMessage = nullptr;
    // The first recording says why it cannot play; the card and its lists stay.
    QCOMPARE(m.shell.messages.size(), 1);
    QVERIFY2(m.shell.messages.front().contains(QLatin1String("holds no pictures")), qPrintable(m.shell.messages.front()));
    QCOMPARE(m.SourceMode(), 2);
    QCOMPARE(m.Open().loadedRoot, root);
    CDlgSDList* panel = frame->RecordingListPanel();
    QVERIFY(panel->isVisible());
    const int rows = int(panel->Model().Items(IRecordingLists::LIST_NORMAL).size());
    QVERIFY(rows >= 2);
    QVERIFY(m.DataButtonsOn());
    // Another recording can be picked: it says the same, and the lists still stay.
    m.shell.messages.clear();
    panel->Model().Select(IRecordingLists::LIST_NORMAL, 1);
    QCOMPARE(m.shell.messages.size(), 1);
    QCOMPARE(int(panel->Model().Items(IRecordingLists::LIST_NORMAL).size()), rows);
    QCOMPARE(m.SourceMode(), 2);
    QVERIFY(panel->isVisible());
    // Play does nothing on a recording that could not be loaded.
    CPanelSearch* search = frame->SearchPanel();
    QTest::mouseClick(search->Button(CPanelSearch::ID_PLAY_FORWARD), Qt::LeftButton);
    QTRY_COMPARE(search->Playback().Mode(), int(CMgrPlayback::PLAY_STOP));
}

void MediaSourcesTest::filesThatAreNoRecordingsGetNoEntry_data()
{
    QTest::addColumn<QStringList>("files");     // named on the command line (one) or dropped
    QTest::addColumn<QStringList>("listed");    // the file list's entries after the start
    QTest::addColumn<QString>("message");       // what the one message says
    const QString noise = m_data.File(QStringLiteral("notes.mdt"));
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += char((i * 7919 + 13) % 251);
    QVERIFY(testenv::WriteAll(noise, bytes));
    const QString missing = m_data.File(QStringLiteral("gone/0000000001_20240514_085730_1.mdt"));
    const QString good = m_files + QLatin1Char('/') + m_fileNames[0];
    QStringList noPictures = ScanRecordings(m_noPictures, QStringLiteral("normal")).paths;
    QVERIFY(!noPictures.isEmpty());

    QTest::newRow("not a recording") << QStringList{noise} << QStringList{}
                                     << noise + QStringLiteral(" is not a recording.");
    QTest::newRow("missing") << QStringList{missing} << QStringList{}
                             << QStringLiteral("The recording %1 does not exist.").arg(missing);
    QTest::newRow("no pictures") << QStringList{noPictures.front()} << QStringList{noPictures.front()}
                                 << QStringLiteral("The recording %1 holds no pictures.").arg(noPictures.front());
    // A recording that could not be read is named as one, with the system's words.
    const QString unreadable = m_data.File(QStringLiteral("0000000002_20240514_085800_1.mdt"));
    QVERIFY(QFile::exists(unreadable) || QFile::copy(good, unreadable));
    QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    QTest::newRow("without permission")
        << QStringList{unreadable} << QStringList{}
        << QStringLiteral("The recording %1 cannot be read.\nCannot open %1: %2").arg(unreadable, SystemWords(EACCES));
    QTest::newRow("a recording and two that are none")
        << QStringList{noise, good, missing} << QStringList{good}
        << QStringLiteral("%1 is not a recording.\nThe recording %2 does not exist.").arg(noise, missing);
}

void MediaSourcesTest::filesThatAreNoRecordingsGetNoEntry()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    // Root would read the file without permission.
    const WithoutReadOverride lowered;
    Media m;
    // While the message stands, the file list holds only what can be listed. A file named on
    // the command line may be opened while the start still waits for the first picture.
    QStringList entries;
    m.shell.onMessage = [&](const QString&) {
        const CRecordingLists& lists = m.Frame()->RecordingListPanel()->Model();
        for (const CRecordingLists::Item& item : lists.Items(IRecordingLists::LIST_FILES))
            entries << lists.List(IRecordingLists::LIST_FILES).value(item.value);
    };
    QVERIFY(m.Start([&](StartupOptions& o) {
        if (files.size() == 1)
            o.arguments = files;
    }));
    CMainFrame* frame = m.Frame();
    CDlgSDList* panel = frame->RecordingListPanel();
    if (files.size() > 1) {
        frame->QueueFilesToOpen(files);
        PostMessage(frame->Handle(), WM_USER_OPEN_FILES, WPARAM(files.size()), 0);
    }
    QTRY_COMPARE(m.shell.messages.size(), 1);
    m.shell.onMessage = nullptr;
    QCOMPARE(m.shell.messages.front(), message);
    QCOMPARE(entries, listed);
    QCOMPARE(panel->ListBox(IRecordingLists::LIST_FILES)->count(), int(listed.size()));
    QCOMPARE(panel->Model().List(IRecordingLists::LIST_FILES), listed);
    // A list that is left stays with its source; nothing left closes the data.
    QCOMPARE(panel->isVisible(), !listed.isEmpty());
    QCOMPARE(m.SourceMode(), listed.isEmpty() ? 0 : 2);
    if (files.size() > 1)
        QCOMPARE(frame->SearchPanel()->Manager().Index().GetFilePath(), listed.front());
    QCoreApplication::processEvents();
    QCOMPARE(m.shell.messages.size(), 1);
}

// A stub a power loss left under a recording's name, picked in the list: its message, and the
// card, its lists and the recording shown before all stay, the list pointing at that one.
void MediaSourcesTest::aStubPickedInTheListKeepsTheCardAndTheRecordingShown()
{
    cardgen::Scenario s = SmallScenario();
    s.durationSeconds = 150;
    s.splitMinutes = 1;
    s.eventCount = 0;
    const QString card = m_data.File(QStringLiteral("stub-card"));
    QString why;
    cardgen::CardManifest manifest;
    QVERIFY2(cardgen::GenerateCard(s, card, &why, &manifest), qPrintable(why));
    QVERIFY(manifest.recordings.size() >= 2);
    const QString stub = QFileInfo(manifest.recordings.back().dataPath).path() + QStringLiteral("/0000000099_20240514_235959_001.mdt");
    QVERIFY(testenv::WriteAll(stub, QByteArray(79, '\0')));

    Media m;
    QVERIFY(m.Start());
    CMainFrame* frame = m.Frame();
    m.LoadCard(card);
    QCOMPARE(m.shell.messages, QStringList{});
    CRecordingLists& lists = frame->RecordingListPanel()->Model();
    const QStringList paths = lists.List(IRecordingLists::LIST_NORMAL);
    auto rowOf = [&](const QString& path) {
        const auto& items = lists.Items(IRecordingLists::LIST_NORMAL);
        for (size_t i = 0; i < items.size(); ++i)
            if (paths.value(items[i].value) == path)
                return int(i);
        return -1;
    };
    const int stubRow = rowOf(stub), shownRow = rowOf(manifest.recordings[1].dataPath);
    QVERIFY(stubRow >= 0 && shownRow >= 0);
    QVERIFY(lists.Select(IRecordingLists::LIST_NORMAL, shownRow));
    CPanelSearch* search = frame->SearchPanel();
    CMgrLocalSearch& manager = search->Manager();
    const QString shown = manager.Index().GetFilePath();
    QCOMPARE(shown, manifest.recordings[1].dataPath);
    const qint64 position = SystemTimeToMs(search->Playback().Position()).value_or(0);
    const qint64 rangeStart = search->RangeStart();
    CPaneVideo* pane = frame->PanePanel()->Pane(0);
    QTRY_VERIFY(pane->CurrentRecord().header.seconds != 0);
    const quint32 picture = pane->CurrentRecord().header.seconds;
    QCOMPARE(m.Open().deviceKind, s.deviceType);

    // Picked with the mouse: the press that picks it is handled around the open.
    CQVListBox* box = frame->RecordingListPanel()->ListBox(IRecordingLists::LIST_NORMAL);
    box->scrollToItem(box->item(stubRow));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(stubRow)).center());
    QCOMPARE(m.shell.messages, QStringList{stub + QStringLiteral(" is not a recording.")});
    QTRY_COMPARE(box->selectedItems(), QList<QListWidgetItem*>{box->item(shownRow)});
    QCOMPARE(box->currentRow(), shownRow);
    QCOMPARE(m.SourceMode(), 2);
    QCOMPARE(m.Open().loadedRoot, card);
    QVERIFY(frame->RecordingListPanel()->isVisible());
    QVERIFY(m.DataButtonsOn());
    QCOMPARE(manager.Index().GetFilePath(), shown);
    QCOMPARE(manager.ListPath(), shown);
    QCOMPARE(lists.Selected(IRecordingLists::LIST_NORMAL), shownRow);
    QCOMPARE(SystemTimeToMs(search->Playback().Position()).value_or(0), position);
    QTRY_COMPARE(search->RangeStart(), rangeStart);
    QCOMPARE(pane->CurrentRecord().header.seconds, picture);
    // Its recorder's type too: the event kinds keep their names.
    QCOMPARE(m.Open().deviceKind, s.deviceType);
}

#include "MediaSourcesTest.moc"
