// The main frame's members, its window-manager requests, the side-window interlock, screen
// recordings ended by a resize or a failure, the master volume on a real sound device, the
// close, media that go away, and long loads with the progress window.
#include "common/card/CardVersion.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/media/chooser/ScanRecordings.h"
#include "ShellFixture.h"
#include "FakeMountNotices.h"
#include "codec/FileSizeLimit.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/codec/CVolumeOutMaster.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVSlideBar.h"
#include "roadlens/frame/CDlgProgress.h"
#include "roadlens/frame/CPanelMain.h"
#include "roadlens/app/WindowPlacement.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CWndInfo.h"
#include "roadlens/playback/liveviews/SensorGraph.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "common/core/TimeBase.h"
#include "platform/UserMessages.h"
#include "tools/cardgen/CCardGenerator.h"

#include <QApplication>
#include <alsa/asoundlib.h>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>
#include <thread>

using namespace platform;

QString PulseProblem();

namespace {

// A short generated recording in `folder`; empty on failure (`why` says why).
QString GenerateRecording(const QString& folder, bool missingIndex, int password, QString& why, int externalType = 3)
{
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = 10;
    s.gop = 10;
    s.durationSeconds = 60;
    s.splitMinutes = 10;
    s.eventCount = 0;
    s.password = password;
    s.layout = cardgen::Layout::Flat;
    s.variants.missingIndex = missingIndex;
    s.externalType = externalType;
    cardgen::CardManifest manifest;
    if (!cardgen::GenerateCard(s, folder, &why, &manifest) || manifest.recordings.empty())
        return {};
    return manifest.recordings.front().dataPath;
}

qint64 PositionMs(CPanelSearch* search)
{
    return SystemTimeToMs(search->Playback().Position()).value_or(0);
}

// ALSA reads its configuration again on the next open after the server changed.
void SettleAlsaDefault()
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0)
        snd_pcm_close(pcm);
}

void OpenFiles(CMainFrame* frame, const QStringList& files)
{
    frame->QueueFilesToOpen(files);
    SendMessage(frame->Handle(), WM_USER_OPEN_FILES, WPARAM(files.size()), 0);
}

class NoVolumes : public IVolumeInfo {
public:
    std::optional<MountInfo> MountOf(const QString&) const override { return std::nullopt; }
    bool IsQueryable(const MountInfo&) const override { return false; }
};

// Paint times and bar positions of the progress window.
class PaintLog : public QObject {
public:
    explicit PaintLog(CDlgProgress* window) : m_window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            times.push_back(clock.elapsed());
            positions.push_back(m_window->Bar()->value());
        }
        return false;
    }
    qint64 LongestGap() const
    {
        qint64 gap = 0;
        for (size_t i = 1; i < times.size(); ++i)
            gap = std::max(gap, times[i] - times[i - 1]);
        return gap;
    }
    QString Gaps() const
    {
        QStringList out;
        for (size_t i = 1; i < times.size(); ++i)
            if (times[i] - times[i - 1] > 50)
                out << QStringLiteral("%1 ms before paint %2 at %3 (bar %4)")
                           .arg(times[i] - times[i - 1]).arg(i).arg(times[i]).arg(positions[i]);
        return out.join(QStringLiteral("; "));
    }
    QElapsedTimer clock;
    std::vector<qint64> times;
    std::vector<int> positions;

private:
    CDlgProgress* m_window;
};

// Counts the input that reaches a widget.
class InputCount : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
    int count = 0;
};

} // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void membersAndAnUnknownLayout();
    void windowManagerRequests();
    void interlock_data();
    void interlock();
    void screenRecordingEnds();
    void masterVolume();
    void closeWritesTheSensorBoxes();
    void removedCardClosesTheData();
    void loadingACardListsItsRecordings();
    void progressDuringARebuild();
    void refusedPasswordHidesTheProgress();
    void exitDuringALoad();
    void panesGoBeforeTheSearchPanel();
    void externalWindowFollowsTheRecording();
    void externalWindowKeepsItsPlaceAcrossRestarts();
    void firstStartLeavesThePaneTextsInSight_data();
    void firstStartLeavesThePaneTextsInSight();

private:
    testenv::ScratchDir m_data;
    QString m_plain, m_noIndex, m_protected, m_noExternal;
};

void MainFrameTest::initTestCase()
{
    QString why;
    m_plain = GenerateRecording(m_data.File(QStringLiteral("plain")), false, 0, why);
    QVERIFY2(!m_plain.isEmpty(), qPrintable(why));
    m_noIndex = GenerateRecording(m_data.File(QStringLiteral("noindex")), true, 0, why);
    QVERIFY2(!m_noIndex.isEmpty(), qPrintable(why));
    m_protected = GenerateRecording(m_data.File(QStringLiteral("protected")), true, 4321, why);
    QVERIFY2(!m_protected.isEmpty(), qPrintable(why));
    m_noExternal = GenerateRecording(m_data.File(QStringLiteral("noexternal")), false, 0, why, 0);
    QVERIFY2(!m_noExternal.isEmpty(), qPrintable(why));
}

// The external data window comes up while the loaded recording holds tachograph records, after
// its first picture, beside the main window, and stays where the user leaves it for the run.
void MainFrameTest::externalWindowFollowsTheRecording()
{
    Shell shell;
    // Room below the main window on monitor 0's work area, (200, 100) to (1480, 1020).
    shell.SetMainWindow(200, 100, 800, 500);
    QVERIFY(shell.Start());
    QVERIFY(shell.WaitForSideWindows());
    CMainFrame* frame = shell.Frame();
    QWidget* window = frame->ExternalWindow();
    QVERIFY(window && !window->isVisible());

    OpenFiles(frame, {m_plain});
    QVERIFY(!window->isVisible());
    QTRY_VERIFY(window->isVisible());
    QVERIFY(frame->PanePanel()->Pane(0)->PictureDrawn());
    // The keyboard stays with the main window (the offscreen platform activates every window
    // it shows: the window asks for none).
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!window->geometry().intersects(frame->geometry()));
    QVERIFY(!window->geometry().intersects(frame->RecordingListPanel()->geometry()));
    QVERIFY(QRect(200, 100, 1280, 920).contains(window->geometry()));

    // Moved by the user: a recording without the records hides it, the next with them brings it
    // back there.
    window->move(window->pos() + QPoint(40, 30));
    const QRect moved = window->geometry();
    OpenFiles(frame, {m_noExternal});
    QVERIFY(!frame->SearchPanel()->Manager().Index().GetFilePath().isEmpty());
    QVERIFY(!window->isVisible());
    OpenFiles(frame, {m_plain});
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->geometry(), moved);

    // Closed by the user, it stays closed while the recordings played next hold the records too;
    // closing the data takes it away.
    window->close();
    const auto play = [frame](const QString& path) {
        QVERIFY(SendMessage(frame->Handle(), WM_USER_OPEN_RECORDING, WPARAM(&path), 0) != 0);
    };
    play(m_noIndex);
    QVERIFY(!window->isVisible());
    play(m_noExternal);
    play(m_plain);
    QTRY_VERIFY(window->isVisible());
    frame->OnCloseData();
    QVERIFY(!window->isVisible());
}

// Where the user leaves the external data window, shown or hidden by then, is where it comes up
// at the next start, kept on a work area that exists.
void MainFrameTest::externalWindowKeepsItsPlaceAcrossRestarts()
{
    Shell shell;
    shell.SetMainWindow(200, 100, 800, 500);
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    OpenFiles(frame, {m_plain});
    QTRY_VERIFY(frame->ExternalWindow()->isVisible());
    // Moved and made larger, then gone with the data before the program closes.
    const QRect placed(1000, 640, 420, 260);
    frame->ExternalWindow()->setGeometry(placed);
    frame->OnCloseData();
    QVERIFY(!frame->ExternalWindow()->isVisible());
    QVERIFY(frame->close());
    QCOMPARE(shell.Rect("EXTERNALRECT"), RECT::FromQRect(placed));

    // A run that never shows it keeps the place.
    shell.Restart();
    QVERIFY(shell.Start());
    QVERIFY(shell.Frame()->close());
    QCOMPARE(shell.Rect("EXTERNALRECT"), RECT::FromQRect(placed));

    shell.Restart();
    QVERIFY(shell.Start());
    frame = shell.Frame();
    OpenFiles(frame, {m_plain});
    QTRY_VERIFY(frame->ExternalWindow()->isVisible());
    QCOMPARE(frame->ExternalWindow()->geometry(), placed);
    QVERIFY(frame->close());

    // Left on a screen that is gone: back whole on one there is, and stored so.
    shell.SetRect("EXTERNALRECT", RECT{3000, 1500, 3420, 1760});
    shell.Restart();
    QVERIFY(shell.Start());
    frame = shell.Frame();
    OpenFiles(frame, {m_plain});
    QTRY_VERIFY(frame->ExternalWindow()->isVisible());
    const QRect back = frame->ExternalWindow()->geometry();
    const QList<QRect> areas = shell.App().WorkAreas();
    QVERIFY(std::any_of(areas.begin(), areas.end(), [&](const QRect& a) { return a.contains(back); }));
    QCOMPARE(back.size(), placed.size());
    QVERIFY(frame->close());
    QCOMPARE(shell.Rect("EXTERNALRECT"), RECT::FromQRect(back));
}

void MainFrameTest::firstStartLeavesThePaneTextsInSight_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("beside");  // the screen has room for the external data window beside the main window
    QTest::newRow("1920 x 1080 at scale 2") << QRect(0, 0, 960, 540) << false;
    QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 768) << true;
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << true;
    QTest::newRow("1920 x 1080 at scale 1.5") << QRect(0, 0, 1280, 720) << true;
}

// A first start with a recording of tachograph records: the main window whole on the work area,
// and the external data window beside it where the screen has room, else over the picture but
// clear of the speed and picture counter, as the list panel is, and of the list panel.
void MainFrameTest::firstStartLeavesThePaneTextsInSight()
{
    QFETCH(QRect, area);
    QFETCH(bool, beside);
    Shell shell;
    StartupOptions options = shell.Options({m_plain});
    const RECT work = RECT::FromQRect(area);
    options.monitors = [work] { return QList<RECT>{work}; };
    options.workArea = [work] { return work; };
    QVERIFY(shell.Start(options));
    CMainFrame* frame = shell.Frame();
    const QRect main = frame->geometry();
    QVERIFY2(area.contains(main), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(main.x()).arg(main.y())
                                                 .arg(main.width()).arg(main.height())));

    QWidget* external = frame->ExternalWindow();
    QTRY_VERIFY_WITH_TIMEOUT(external->isVisible(), 20000);
    const QRect r = external->geometry();
    QVERIFY(area.contains(r));
    const QRect panes(main.left(), main.top() + CPanelMain::kToolMenuHeight, main.width(),
                      main.height() - CPanelMain::kToolMenuHeight - CPanelMain::kSearchPanelHeight);
    const QRect cornerTexts(panes.left(), panes.bottom() + 1 - kPaneCornerTexts, panes.width(), kPaneCornerTexts);
    QVERIFY(!r.intersects(cornerTexts));
    const QWidget* panel = frame->RecordingListPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(!panel->geometry().intersects(cornerTexts));
    QVERIFY(!r.intersects(panel->geometry()));
    if (beside)
        QVERIFY(!r.intersects(main));
}

// The panes' decoder workers read the index the search panel holds: a search panel gone first
// left a worker reading freed memory while the frame closed.
void MainFrameTest::panesGoBeforeTheSearchPanel()
{
    auto* search = new QWidget;
    auto* panes = new QWidget;
    auto* tools = new QWidget;
    QStringList gone;
    QObject::connect(search, &QObject::destroyed, [&] { gone << QStringLiteral("search"); });
    QObject::connect(panes, &QObject::destroyed, [&] { gone << QStringLiteral("panes"); });
    delete new CPanelMain(nullptr, search, panes, tools);
    QCOMPARE(gone, (QStringList{QStringLiteral("panes"), QStringLiteral("search")}));
}

void MainFrameTest::membersAndAnUnknownLayout()
{
    Shell shell;
    shell.SetKey("LAYOUTTYPE", 7);
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();

    // Made once, owned by the frame, hidden.
    const QList<QWidget*> members{frame->Choosers().CardChooser(), frame->Choosers().EjectChooser(),
                                  frame->Analysis().PrintZoom(),   frame->Analysis().Manual(),
                                  frame->Analysis().MapInfo(),     frame->Analysis().ZoomGraph(),
                                  frame->Analysis().PrintDaily()};
    for (QWidget* w : members) {
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), frame);
        QVERIFY(w->isHidden());
    }
    // No side windows with a layout the program does not know.
    QVERIFY(!frame->MapWindow() && !frame->GsensorWindow() && !frame->ExternalWindow());

    // A recording still opens and plays.
    OpenFiles(frame, {m_plain});
    QVERIFY(shell.messages.isEmpty());
    CPanelSearch* search = frame->SearchPanel();
    const qint64 start = PositionMs(search);
    QVERIFY(start > 0);
    search->OnPlayForward();
    QTRY_VERIFY(PositionMs(search) > start + 300);
    search->OnStop();
}

void MainFrameTest::windowManagerRequests()
{
    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    frame->setGeometry(100, 100, 1024, 600);
    QList<Qt::Edges> resizes;
    int moves = 0;
    frame->Mouse().startSystemResize = [&](Qt::Edges e) { resizes << e; };
    frame->Mouse().startSystemMove = [&] { ++moves; };
    CPanelMain* panel = frame->MainPanel();
    QWidget* tools = panel->ToolMenu();
    QWidget* panes = panel->PanePanel();

    auto drag = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, tools->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tools, &move);
    };
    // Pane panel from y 76: its (0, 224) is the frame's (0, 300), the left band.
    QTest::mousePress(panes, Qt::LeftButton, {}, QPoint(0, 224));
    QTest::mousePress(tools, Qt::LeftButton, {}, QPoint(1021, 2));
    QTest::mousePress(panes, Qt::LeftButton, {}, QPoint(500, 200));  // no band
    drag(QPoint(400, 20));  // the press was not on the tool strip
    QCOMPARE(resizes, (QList<Qt::Edges>{Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge}));
    QCOMPARE(moves, 0);

    // One move of the window per press, however many moves the drag brings before the window
    // manager takes the pointer.
    QTest::mousePress(tools, Qt::LeftButton, {}, QPoint(400, 10));
    drag(QPoint(420, 12));
    drag(QPoint(450, 14));
    QCOMPARE(moves, 1);
    QTest::mouseRelease(tools, Qt::LeftButton, {}, QPoint(550, 14));
    drag(QPoint(560, 14));
    QCOMPARE(moves, 1);
    // A quick drag whose release comes before its moves are read: the moves still say the button
    // is held, and the window stays.
    QTest::mousePress(tools, Qt::LeftButton, {}, QPoint(400, 10));
    QTest::mouseRelease(tools, Qt::LeftButton, {}, QPoint(400, 10));
    drag(QPoint(550, 14));
    QCOMPARE(moves, 1);
    // The next press moves it again.
    QTest::mousePress(tools, Qt::LeftButton, {}, QPoint(400, 10));
    drag(QPoint(420, 12));
    QCOMPARE(moves, 2);

    frame->showMaximized();
    QTRY_VERIFY(frame->isMaximized());
    resizes.clear();
    QTest::mousePress(panes, Qt::LeftButton, {}, QPoint(0, 224));
    QTest::mousePress(tools, Qt::LeftButton, {}, QPoint(400, 10));
    drag(QPoint(420, 12));
    QVERIFY(resizes.isEmpty());
    QCOMPARE(moves, 2);
}

void MainFrameTest::interlock_data()
{
    // B is the main window's bottom edge; the G-sensor window is at least 435 high.
    QTest::addColumn<int>("top");      // relative to B
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("newTop");   // relative to B
    QTest::addColumn<int>("newHeight");
    QTest::newRow("bottom at B - 30 stays") << -465 << 435 << -465 << 435;
    QTest::newRow("bottom at B - 29: moved whole") << -464 << 435 << 0 << 435;
    QTest::newRow("100 below B: moved whole") << -335 << 435 << 0 << 435;
    QTest::newRow("600 below B: top to B, bottom kept") << -100 << 700 << 0 << 600;
    QTest::newRow("top at B already") << 0 << 500 << 0 << 500;
}

void MainFrameTest::interlock()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, newTop);
    QFETCH(int, newHeight);
    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    frame->setGeometry(100, 100, 900, 580);
    const int b = shell.App().settings.mainWindowRect.bottom;
    QCOMPARE(b, 680);
    CDlgGsensor* g = frame->GsensorWindow();
    g->show();
    g->setGeometry(100, b + top, 400, height);
    QCOMPARE(g->geometry(), QRect(100, b + top, 400, height));
    shell.App().settings.layoutInterlock = 1;
    frame->SideWindows().Snap();
    QCOMPARE(g->geometry(), QRect(100, b + newTop, 400, newHeight));
}

void MainFrameTest::screenRecordingEnds()
{
    Shell shell;
    QVERIFY(shell.Start());
    shell.App().settings.saveAviFolder = shell.Folder() + QStringLiteral("/avi");
    CMainFrame* frame = shell.Frame();
    OpenFiles(frame, {m_plain});
    CPanelSearch* search = frame->SearchPanel();
    CPanelPane* panes = frame->PanePanel();
    QWidget* record = search->Button(CPanelSearch::ID_RECORD_START);
    QWidget* stop = search->Button(CPanelSearch::ID_RECORD_STOP);
    search->OnPlayForward();

    // Ended by a resize.
    search->OnRecordStart();
    QVERIFY(panes->IsRecording());
    QVERIFY(record->isHidden() && !stop->isHidden());
    frame->resize(frame->width() - 20, frame->height());
    QVERIFY(!panes->IsRecording());
    QVERIFY(!record->isHidden() && stop->isHidden());

    // Ended by a failure: the disk is full.
    {
        FileSizeLimit full(64 * 1024);
        search->OnRecordStart();
        QVERIFY(record->isHidden());
        QTRY_VERIFY(!panes->IsRecording());
    }
    QTRY_VERIFY(!record->isHidden() && stop->isHidden());
    QVERIFY(!shell.messages.isEmpty());
    search->OnStop();
}

void MainFrameTest::masterVolume()
{
    const QString why = PulseProblem();
    if (why.isEmpty()) {
        CVolumeOutMaster elsewhere;
        QVERIFY(elsewhere.IsAvailable());
        {
            Shell shell;
            QVERIFY(shell.Start());
            // The mixer opens beside the window's start.
            QTRY_VERIFY(shell.Frame()->MasterVolume());
            CPanelSearch* search = shell.Frame()->SearchPanel();
            CQVSlideBar* bar = search->VolumeBar();
            QVERIFY(bar->isEnabled());
            QVERIFY(search->SoundBox()->GetCheck());

            // Changes made by another program.
            elsewhere.SetVolumePercent(30);
            QTRY_COMPARE(bar->GetPos(), std::clamp(elsewhere.GetVolumePercent(), bar->minimum, bar->maximum));
            elsewhere.DisableLine();
            QTRY_VERIFY(!search->SoundBox()->GetCheck());
            elsewhere.EnableLine();
            QTRY_VERIFY(search->SoundBox()->GetCheck());
            elsewhere.DisableLine();
            QTest::qWait(100);
        }
        {
            // Muted at start: the speaker state says so once the mixer is open.
            Shell shell;
            QVERIFY(shell.Start());
            QTRY_VERIFY(shell.Frame()->MasterVolume());
            QVERIFY(!shell.Frame()->SearchPanel()->SoundBox()->GetCheck());
        }
        elsewhere.EnableLine();
        elsewhere.SetVolumePercent(100);
    } else {
        qWarning("no PulseAudio null sink here (%s): only the case without a device runs", qPrintable(why));
    }

    // Without a sound device.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    {
        Shell shell;
        QVERIFY(shell.Start());
        QTRY_VERIFY(shell.Frame()->MasterVolume());
        CPanelSearch* search = shell.Frame()->SearchPanel();
        QVERIFY(!search->VolumeBar()->isEnabled());
        QVERIFY(!search->SoundBox()->GetCheck());
    }
    qputenv("PULSE_SERVER", saved);
    SettleAlsaDefault();
}

void MainFrameTest::closeWritesTheSensorBoxes()
{
    Shell shell;
    shell.SetMainWindow(100, 100, 900, 580);
    shell.SetKey("GSENSORVISIBLE", 1);
    shell.SetRect("GSENSORRECT", RECT{100, 700, 500, 1200});
    QVERIFY(shell.Start());
    QVERIFY(shell.WaitForSideWindows());
    CMainFrame* frame = shell.Frame();
    CDlgGsensor* g = frame->GsensorWindow();
    QVERIFY(g->isVisible());
    SensorBoxes boxes = g->Strip()->Boxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = i % 2 == 0;
    g->Strip()->TickBoxes(boxes);
    boxes = g->Strip()->Boxes();
    QVERIFY(CheckFlagsFromBoxes(boxes) != uint32_t(shell.App().settings.gsensorCheck));
    g->setGeometry(120, 710, 420, 480);

    QVERIFY(frame->close());
    QCOMPARE(shell.Key("GSENSORCHECK").toUInt(), CheckFlagsFromBoxes(boxes));
    QCOMPARE(shell.Rect("GSENSORRECT"), (RECT{120, 710, 540, 1190}));
    // Closing destroyed the main panel and released the master volume.
    QVERIFY(!frame->MainPanel());
    QVERIFY(!frame->MasterVolume());
}

void MainFrameTest::removedCardClosesTheData()
{
    NoVolumes volumes;
    FakeMountNotices notices;
    {
        Shell shell;
        StartupOptions options = shell.Options();
        options.createMainFrame = [&](CRoadlensApp& app) -> std::unique_ptr<IMainFrame> {
            return std::make_unique<CMainFrame>(app, CMainFrame::Platform{&volumes, &notices});
        };
        QVERIFY(shell.Start(options));
        QVERIFY(notices.subscribed);
        COpenMedia& media = shell.Frame()->Media();

        struct Case {
            const char* chosen;
            const char* removed;
            bool closes;
        };
        const Case cases[] = {
            {"/media/me/VUDAR", "/media/me/VUDAR", true},
            {"/media/me/VUDAR/", "/media/me/VUDAR", true},
            {"/media/me/VUDAR/copy", "/media/me/VUDAR", true},
            {"/media/me/VUDAR", "/media/me/VUDAR1", false},  // same first letters
            {"/media/me/VUDAR1", "/media/me/VUDAR", false},
            {"/media/me/VUDAR", "/media/you/VUDAR", false},
            {"", "/media/me/VUDAR", false},
        };
        for (const Case& c : cases) {
            media.chosenRoot = QString::fromUtf8(c.chosen);
            media.loadedRoot = media.chosenRoot;
            shell.messages.clear();
            notices.Unmount(QString::fromUtf8(c.removed));
            QVERIFY2(media.chosenRoot.isEmpty() == (c.closes || !*c.chosen), c.chosen);
            QCOMPARE(media.loadedRoot.isEmpty(), c.closes || !*c.chosen);
            QCOMPARE(shell.messages,
                     c.closes ? QStringList{QStringLiteral("The card was removed; its recordings are closed.")}
                              : QStringList{});
        }
    }
    QVERIFY(!notices.subscribed);
}

// What the card chooser hands over when it ends with OK: the root and its recordings.
void MainFrameTest::loadingACardListsItsRecordings()
{
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    s.gop = 5;
    s.audio = false;
    s.durationSeconds = 90;
    s.eventCount = 1;
    const QString root = m_data.File(QStringLiteral("card"));
    QString error;
    QVERIFY2(cardgen::GenerateCard(s, root, &error), qPrintable(error));
    const QStringList normal = ScanRecordings(root, QStringLiteral("normal")).paths;
    const QStringList event = ScanRecordings(root, QStringLiteral("event")).paths;
    QVERIFY(!normal.isEmpty() && !event.isEmpty());

    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    CPlaybackHandler& playback = frame->Playback();
    playback.BeginLoad();
    frame->Choosers().ReadCardTitles(root);
    playback.LoadCard(root, ReadCardFirmware(root), normal, event);
    QVERIFY(shell.messages.isEmpty());
    QCOMPARE(frame->Media().loadedRoot, root);
    QCOMPARE(frame->Media().recorderFirmware, QStringLiteral("V2.31.07"));
    QCOMPARE(frame->SearchPanel()->Manager().SourceMode(), 2);
    CDlgSDList* panel = frame->RecordingListPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->ShownList(), int(IRecordingLists::LIST_NORMAL));
    QCOMPARE(panel->Model().List(IRecordingLists::LIST_NORMAL).size(), normal.size());

    // A source without recordings closes the data again and says so.
    playback.BeginLoad();
    playback.LoadCard(root, QString(), {}, {});
    QCOMPARE(shell.messages, QStringList{QStringLiteral("No recordings were found.")});
    QVERIFY(frame->Media().loadedRoot.isEmpty());
    QCOMPARE(frame->SearchPanel()->Manager().SourceMode(), 0);
}

void MainFrameTest::progressDuringARebuild()
{
    Shell shell;
    shell.SetKey("MAPVISIBLE", 1);
    shell.SetKey("GSENSORVISIBLE", 1);
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    CDlgProgress* progress = frame->ProgressWindow();
    PaintLog paints(progress);
    InputCount input;
    frame->MainPanel()->ToolMenu()->installEventFilter(&input);
    frame->installEventFilter(&input);

    // The rebuild of about two thousand records, each a millisecond, as from a slow card.
    CLongStep& step = frame->LongStep();
    int works = 0;
    qint64 lastWork = 0;
    step.onWorking = [&] {
        ++works;
        lastWork = paints.clock.elapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    QImage shot;
    int passes = 0, unpainted = 0;
    size_t paintsBefore = 0;
    step.onPass = [&] {
        // Each pass while the window shows has painted it.
        if (progress->isVisible() && paints.times.size() == paintsBefore)
            ++unpainted;
        paintsBefore = paints.times.size();
        // Input meanwhile goes nowhere.
        if (++passes <= 5) {
            QCoreApplication::postEvent(frame->MainPanel()->ToolMenu(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
            QCoreApplication::postEvent(frame, new QMouseEvent(QEvent::MouseButtonPress, QPointF(300, 300),
                                                               QPointF(300, 300), Qt::LeftButton, Qt::LeftButton,
                                                               Qt::NoModifier));
        }
        if (shot.isNull() && progress->isVisible() && progress->Bar()->value() >= 40) {
            shot = frame->grab().toImage();
            QPainter p(&shot);
            p.drawImage(progress->geometry().topLeft() - frame->geometry().topLeft(), progress->grab().toImage());
        }
    };
    paints.clock.start();
    OpenFiles(frame, {m_noIndex});
    const qint64 ended = paints.clock.elapsed();
    qInfo("load %lld ms, %d passes, %zu paints, longest gap %lld ms %s", ended, passes, paints.times.size(),
          paints.LongestGap(), qPrintable(paints.Gaps()));
    step.onWorking = nullptr;
    step.onPass = nullptr;

    QVERIFY(shell.messages.isEmpty());
    QVERIFY2(ended >= 1000, qPrintable(QString::number(ended)));
    QVERIFY(works > 1000);
    QVERIFY(passes > 10);
    // Painted from the start to the end, at every pass, following the positions.
    QVERIFY(!paints.times.empty());
    QVERIFY(paints.times.front() < lastWork);
    QCOMPARE(unpainted, 0);
    // The rebuild's positions, then the reading of the rebuilt index from 0 again.
    int drops = 0;
    for (size_t i = 1; i < paints.positions.size(); ++i)
        drops += paints.positions[i] < paints.positions[i - 1];
    QVERIFY(drops <= 1);
    QVERIFY(*std::max_element(paints.positions.begin(), paints.positions.end()) >= 90);
    QVERIFY(std::set<int>(paints.positions.begin(), paints.positions.end()).size() >= 10);
    QCOMPARE(input.count, 0);

    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(testenv::ArtifactsFolder() + QStringLiteral("/roadlens-progress-over-main-window-%1.png")
                                                        .arg(QGuiApplication::platformName())));
    // Hidden at the end; the recording is open.
    QTRY_VERIFY(!progress->isVisible());
    QVERIFY(PositionMs(frame->SearchPanel()) > 0);
    QCOMPARE(input.count, 0);
}

void MainFrameTest::refusedPasswordHidesTheProgress()
{
    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    CDlgProgress* progress = frame->ProgressWindow();
    bool shownBeforePrompt = false, hiddenForPrompt = true;
    int prompts = 0;
    QTimer refuse;
    QObject::connect(&refuse, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The load showed its progress window, which steps aside for the prompt.
            shownBeforePrompt = shownBeforePrompt || progress->Wanted();
            hiddenForPrompt = hiddenForPrompt && !progress->isVisible();
            ++prompts;
            static_cast<QDialog*>(modal)->reject();
        }
    });
    refuse.start(20);
    OpenFiles(frame, {m_protected});
    refuse.stop();
    QCOMPARE(prompts, 1);
    QVERIFY(shownBeforePrompt);
    QVERIFY(hiddenForPrompt);
    QTRY_VERIFY(!progress->Wanted());
    QVERIFY(!progress->isVisible());
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.front().contains(QStringLiteral("password")), qPrintable(shell.messages.front()));
}

void MainFrameTest::exitDuringALoad()
{
    // Asked to close in the middle of a load: the frame closes once the load has ended.
    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    CLongStep& step = frame->LongStep();
    bool posted = false, openAtEnd = false;
    step.onWorking = [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
    step.onPass = [&] {
        if (!posted)
            posted = PostMessage(frame->Handle(), WM_CLOSE);
        openAtEnd = frame->isVisible() && frame->MainPanel();
    };
    OpenFiles(frame, {m_noIndex});
    step.onWorking = nullptr;
    step.onPass = nullptr;
    QVERIFY(posted && openAtEnd);
    QTRY_VERIFY(!frame->isVisible());
    QVERIFY(!frame->MainPanel());
}

int RunMainFrameTests(int argc, char** argv)
{
    MainFrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainFrameTest.moc"
